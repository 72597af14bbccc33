#include "credential_store.h"

namespace tamsel::credentials {

namespace {

class UnavailableStore final : public CredentialStore {
 public:
  StoreError open(const std::string&, const std::string&) override { return kWhy; }
  CredentialRead read(const std::string&, const std::string&) override { return CredentialRead::failed(kWhy); }
  StoreError write(const std::string&, const std::string&, const std::string&) override { return kWhy; }
  CredentialRemoval remove(const std::string&, const std::string&) override {
    return {CredentialRemoval::Kind::failed, kWhy};
  }

 private:
  static constexpr const char* kWhy = "no credential store is set up";
};

}  // namespace

CredentialStore& unavailable_credential_store() {
  static UnavailableStore store;
  return store;
}

OpenedEntry open_credential_entry(CredentialStore& store, const std::string& account) {
  if (StoreError error = store.open(kService, account))
    return {std::nullopt, std::string(kStoreUnreachablePrefix) + *error};
  return {CredentialEntry(store, account), {}};
}

}  // namespace tamsel::credentials
