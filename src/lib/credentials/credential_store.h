#pragma once
// The system credential store behind one small interface: entries are
// addressed by service and account and hold one secret text. The Linux
// backend (Secret Service) lives with the platform code; tests use a scripted
// fake. A missing entry is its own outcome, never an error.
#include <optional>
#include <string>
#include <utility>

#include "result.h"

namespace tamsel::credentials {

// Every entry of this application lives under this service.
inline constexpr const char* kService = "com.tamsel.writer";

struct CredentialRead {
  enum class Kind { kFound, kMissing, kFailed };
  Kind kind = Kind::kMissing;
  std::string text;  // the secret when found, the store's error text when failed

  static CredentialRead found(std::string secret) { return {Kind::kFound, std::move(secret)}; }
  static CredentialRead missing() { return {Kind::kMissing, {}}; }
  static CredentialRead failed(std::string error) { return {Kind::kFailed, std::move(error)}; }
};

struct CredentialRemoval {
  enum class Kind { kRemoved, kMissing, kFailed };
  Kind kind = Kind::kRemoved;
  std::string error;  // the store's error text when failed
};

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;

  // Makes the store ready for the entry (on Linux: reaches the Secret
  // Service). An error here means the store cannot be used at all.
  virtual Result<void> open(const std::string& service, const std::string& account) = 0;
  virtual CredentialRead read(const std::string& service, const std::string& account) = 0;
  // Creates or replaces the entry.
  // A failure's message is the store's own error text.
  virtual Result<void> write(const std::string& service, const std::string& account, const std::string& secret) = 0;
  virtual CredentialRemoval remove(const std::string& service, const std::string& account) = 0;
};

// One opened entry of this application's service.
class CredentialEntry {
 public:
  CredentialEntry(CredentialStore& store, std::string account) : store_(&store), account_(std::move(account)) {}

  CredentialRead read() const { return store_->read(kService, account_); }
  Result<void> write(const std::string& secret) const { return store_->write(kService, account_, secret); }
  CredentialRemoval remove() const { return store_->remove(kService, account_); }

 private:
  CredentialStore* store_;
  std::string account_;
};

// The prefix of every "cannot reach the store" message.
inline constexpr const char* kStoreUnreachablePrefix = "无法访问系统凭据库：";

// Opens the entry of this application's service and the given account; a
// failure's message is "无法访问系统凭据库：" + the store's text.
Result<CredentialEntry> open_credential_entry(CredentialStore& store, const std::string& account);

// A store that cannot be opened, for hosts that were given none.
CredentialStore& unavailable_credential_store();

}  // namespace tamsel::credentials
