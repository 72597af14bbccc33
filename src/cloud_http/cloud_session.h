#pragma once
// The cloud session token: a process-wide cache in front of one credential
// store entry, so that a sign-in survives a restart while requests need not
// read the store each time. Nothing here fails towards its caller: store
// failures go to the diagnostic sink as one line and are otherwise ignored.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "credentials/credential_store.h"

namespace tamsel::cloud {

inline constexpr const char* kCloudSessionAccount = "cloud-session";

// Receives one whole diagnostic line, without its line break.
using DiagnosticSink = std::function<void(const std::string& line)>;
DiagnosticSink standard_error_sink();

class CloudSessionStore {
 public:
  CloudSessionStore(credentials::CredentialStore& store, DiagnosticSink diagnostics)
      : store_(store), diagnostics_(std::move(diagnostics)) {}

  // The token, from the cache or else from the credential store.
  std::optional<std::string> load();
  // Cache first, then the credential store.
  void save(const std::string& token);
  void clear();
  void set_cached(std::optional<std::string> token);

 private:
  void report(const char* code, const std::string& error) const;
  // Puts a token read from the store into the cache unless a save or clear
  // ran since the read began; answers what the cache holds afterwards.
  std::optional<std::string> adopt_read(std::uint64_t generation_at_start, const std::string& token);

  credentials::CredentialStore& store_;
  DiagnosticSink diagnostics_;
  // Saves and clears reach the credential store in the order they changed
  // the cache, so that after a restart the store holds the latest of them.
  std::mutex store_order_;
  std::mutex mutex_;  // guards the two members below, never held across a store call
  std::optional<std::string> cached_;
  std::uint64_t generation_ = 0;  // counts saves and clears
};

}  // namespace tamsel::cloud
