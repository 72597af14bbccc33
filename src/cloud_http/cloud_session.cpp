/*
 * Keeps the session token in memory and mirrors it to one credential store entry. A load answers
 * from the cache when it can; otherwise it reads the store without holding mutex_ and lets
 * adopt_read decide whether the result is still current. Saves and clears change the cache and
 * generation_ together under mutex_, then go on to the store while store_order_ is held
 * throughout. Take store_order_ before mutex_, as both writers do.
 */
#include "cloud_session.h"

#include <iostream>

#include "utf8_text.h"

namespace tamsel::cloud {

using credentials::CredentialRead;
using credentials::CredentialRemoval;
using credentials::open_credential_entry;

DiagnosticSink standard_error_sink() {
  return [](const std::string& line) { std::cerr << line << '\n' << std::flush; };
}

void CloudSessionStore::report(const char* code, const std::string& error) const {
  diagnostics_(std::string(code) + ": " + error);
}

std::optional<std::string> CloudSessionStore::load() {
  std::uint64_t generation_at_start;
  {
    std::lock_guard lock(mutex_);
    // An empty cache does not mean signed out: the store is asked again on the next load.
    if (cached_) return cached_;
    generation_at_start = generation_;
  }
  auto opened = open_credential_entry(store_, kCloudSessionAccount);
  if (!opened) {
    report("cloud_session_keychain_open_failed", opened.error().message);
    return std::nullopt;
  }
  CredentialRead read = opened->read();
  switch (read.kind) {
    case CredentialRead::Kind::kFound:
      // A blank secret counts as no session and is not cached.
      if (trim_white_space(read.text).empty()) return std::nullopt;
      return adopt_read(generation_at_start, read.text);
    case CredentialRead::Kind::kMissing: return std::nullopt;
    case CredentialRead::Kind::kFailed: report("cloud_session_keychain_read_failed", read.text); return std::nullopt;
  }
  return std::nullopt;
}

// Example: a load starts at generation 3 and a clear raises it to 4 during the read. The numbers
// differ, so the old token is dropped and the load answers none.
std::optional<std::string> CloudSessionStore::adopt_read(std::uint64_t generation_at_start, const std::string& token) {
  std::lock_guard lock(mutex_);
  // A save or clear that ran while the store was being read is newer than
  // what was read: keep it, and answer it.
  if (generation_ != generation_at_start) return cached_;
  cached_ = token;
  return cached_;
}

void CloudSessionStore::save(const std::string& token) {
  // Held until the store call ends, so a second save cannot overtake this one between cache and
  // store.
  std::lock_guard order(store_order_);
  {
    std::lock_guard lock(mutex_);
    cached_ = token;
    ++generation_;
  }
  auto opened = open_credential_entry(store_, kCloudSessionAccount);
  // The cache already holds the token here, so the session goes on in this process even if the
  // store refuses it.
  if (!opened) {
    report("cloud_session_keychain_open_failed", opened.error().message);
    return;
  }
  if (auto written = opened->write(token); !written)
    report("cloud_session_keychain_write_failed", written.error().message);
}

void CloudSessionStore::clear() {
  std::lock_guard order(store_order_);
  {
    std::lock_guard lock(mutex_);
    cached_.reset();
    ++generation_;
  }
  auto opened = open_credential_entry(store_, kCloudSessionAccount);
  if (!opened) {
    report("cloud_session_keychain_open_failed", opened.error().message);
    return;
  }
  CredentialRemoval removal = opened->remove();
  // Only kFailed is reported; an entry that was already absent is no error for a clear.
  if (removal.kind == CredentialRemoval::Kind::kFailed) report("cloud_session_keychain_delete_failed", removal.error);
}

void CloudSessionStore::set_cached(std::optional<std::string> token) {
  std::lock_guard lock(mutex_);
  cached_ = std::move(token);
}

}  // namespace tamsel::cloud
