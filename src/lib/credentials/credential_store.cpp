/*
 * Supplies the fallback store, whose operations all fail with one fixed text, and the step that
 * opens a store before handing out an entry bound to it. An entry is returned only after open has
 * succeeded, so its later calls go to a store that was made ready.
 */
#include "credential_store.h"

namespace tamsel::credentials {

namespace {

class UnavailableStore final : public CredentialStore {
 public:
  Result<void> open(const std::string&, const std::string&) override { return fail(kWhy); }
  CredentialRead read(const std::string&, const std::string&) override { return CredentialRead::failed(kWhy); }
  Result<void> write(const std::string&, const std::string&, const std::string&) override { return fail(kWhy); }
  CredentialRemoval remove(const std::string&, const std::string&) override {
    return {CredentialRemoval::Kind::kFailed, kWhy};
  }

 private:
  static constexpr const char* kWhy = "no credential store is set up";
};

}  // namespace

CredentialStore& unavailable_credential_store() {
  // One instance, built on first use and kept until exit, so its address can be stored, as the
  // default in CommandServices does.
  static UnavailableStore store;
  return store;
}

Result<CredentialEntry> open_credential_entry(CredentialStore& store, const std::string& account) {
  // With the fallback store the message is the prefix followed by "no credential store is set up".
  if (auto opened = store.open(kService, account); !opened)
    return fail(std::string(kStoreUnreachablePrefix) + opened.error().message);
  return CredentialEntry(store, account);
}

}  // namespace tamsel::credentials
