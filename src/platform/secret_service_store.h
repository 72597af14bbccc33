#pragma once
// The credential store on Linux: the desktop's Secret Service (GNOME
// Keyring, KWallet…) through libsecret. No file is ever used instead.
#include <mutex>

#include "credentials/credential_store.h"

namespace tamsel::platform {

class SecretServiceStore final : public credentials::CredentialStore {
 public:
  SecretServiceStore() = default;
  ~SecretServiceStore() override;
  SecretServiceStore(const SecretServiceStore&) = delete;
  SecretServiceStore& operator=(const SecretServiceStore&) = delete;

  Result<void> open(const std::string& service, const std::string& account) override;
  credentials::CredentialRead read(const std::string& service, const std::string& account) override;
  Result<void> write(const std::string& service, const std::string& account, const std::string& secret) override;
  credentials::CredentialRemoval remove(const std::string& service, const std::string& account) override;

 private:
  std::mutex mutex_;
  // Held so that libsecret keeps its connection and session between calls.
  void* bus_ = nullptr;      // GDBusConnection*
  void* service_ = nullptr;  // SecretService*
};

}  // namespace tamsel::platform
