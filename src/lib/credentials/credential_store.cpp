#include "credential_store.h"

namespace tamsel::credentials {

OpenedEntry open_credential_entry(CredentialStore& store, const std::string& account) {
  if (StoreError error = store.open(kService, account))
    return {std::nullopt, std::string(kStoreUnreachablePrefix) + *error};
  return {CredentialEntry(store, account), {}};
}

}  // namespace tamsel::credentials
