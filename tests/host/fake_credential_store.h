#pragma once
// A scripted credential store: entries in memory, failures set per account,
// and a log of every call, so tests see which entries were touched in which
// order. Safe to use from several threads.
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "credentials/credential_store.h"

namespace tamsel::testing_support {

class FakeCredentialStore : public credentials::CredentialStore {
 public:
  // Scripted state; set before the code under test runs.
  std::map<std::string, std::string> secrets;                                   // by account
  std::optional<std::string> open_error;                                        // every open fails with this text
  std::map<std::string, std::string> read_errors, write_errors, remove_errors;  // by account
  // Runs inside read(), after the secret was taken and before it is answered.
  std::function<void(const std::string& account)> during_read;

  Result<void> open(const std::string& service, const std::string& account) override {
    log("open " + service + " " + account);
    std::lock_guard lock(mutex_);
    if (open_error) return fail(*open_error);
    return {};
  }

  credentials::CredentialRead read(const std::string& service, const std::string& account) override {
    log("read " + service + " " + account);
    credentials::CredentialRead answer;
    {
      std::lock_guard lock(mutex_);
      if (auto e = read_errors.find(account); e != read_errors.end())
        answer = credentials::CredentialRead::failed(e->second);
      else if (auto s = secrets.find(account); s != secrets.end())
        answer = credentials::CredentialRead::found(s->second);
      else
        answer = credentials::CredentialRead::missing();
    }
    if (during_read) during_read(account);
    return answer;
  }

  Result<void> write(const std::string& service, const std::string& account, const std::string& secret) override {
    log("write " + service + " " + account);
    std::lock_guard lock(mutex_);
    if (auto e = write_errors.find(account); e != write_errors.end()) return fail(e->second);
    secrets[account] = secret;
    return {};
  }

  credentials::CredentialRemoval remove(const std::string& service, const std::string& account) override {
    log("remove " + service + " " + account);
    std::lock_guard lock(mutex_);
    if (auto e = remove_errors.find(account); e != remove_errors.end())
      return {credentials::CredentialRemoval::Kind::kFailed, e->second};
    const bool existed = secrets.erase(account) > 0;
    return {existed ? credentials::CredentialRemoval::Kind::kRemoved : credentials::CredentialRemoval::Kind::kMissing,
            {}};
  }

  std::optional<std::string> secret(const std::string& account) {
    std::lock_guard lock(mutex_);
    auto found = secrets.find(account);
    if (found == secrets.end()) return std::nullopt;
    return found->second;
  }

  std::vector<std::string> calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  void log(const std::string& call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(call);
  }

  std::mutex mutex_;
  std::vector<std::string> calls_;
};

}  // namespace tamsel::testing_support
