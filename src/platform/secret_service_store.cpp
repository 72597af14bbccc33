/*
 * Keeps credentials in the desktop's secret service through libsecret's synchronous password
 * calls, which block until the service answers. open connects to the session bus and the service
 * and stores a reference to each; read, write and remove do not use those members but go through
 * libsecret's shared service. GErrors come back as text in each method's own result type.
 */
#include "secret_service_store.h"

#include <gio/gio.h>
#include <libsecret/secret.h>

#include <string>

namespace tamsel::platform {

namespace {

using credentials::CredentialRead;
using credentials::CredentialRemoval;

// One entry per service and account.
const SecretSchema* credential_schema() {
  // Built once and kept for the whole process, so the pointer handed to libsecret stays valid.
  static const SecretSchema schema = [] {
    // Zeroed first: libsecret stops at the first attribute without a name, here the third.
    SecretSchema s{};
    s.name = "com.tamsel.writer.Credential";
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &schema;
}

// Takes the GError's text and frees it.
std::string take_message(GError* error) {
  std::string text = error && error->message ? error->message : "unknown error";
  if (error) g_error_free(error);
  return text;
}

}  // namespace

SecretServiceStore::~SecretServiceStore() {
  if (service_) g_object_unref(service_);
  if (bus_) g_object_unref(bus_);
}

// Neither argument is used: one connection serves all entries.
Result<void> SecretServiceStore::open(const std::string&, const std::string&) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) return fail(take_message(error));
  // The shared session connection would otherwise end the whole process
  // when the bus goes away; a lost bus is only a failed store call.
  g_dbus_connection_set_exit_on_close(bus, FALSE);
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
  if (!service) {
    // The members are not yet touched, so a failed open keeps whatever an earlier one stored.
    g_object_unref(bus);
    return fail(take_message(error));
  }
  // Taken only after the blocking calls, so the lock covers just the swap. A repeated open
  // releases the earlier references before storing the new ones.
  std::lock_guard lock(mutex_);
  if (service_) g_object_unref(service_);
  if (bus_) g_object_unref(bus_);
  service_ = service;
  bus_ = bus;
  return {};
}

CredentialRead SecretServiceStore::read(const std::string& service, const std::string& account) {
  GError* error = nullptr;
  gchar* secret = secret_password_lookup_sync(credential_schema(), nullptr, &error, "service", service.c_str(),
                                              "account", account.c_str(), nullptr);
  // A null secret comes back both on failure and when no entry matches, so the error is checked
  // first.
  if (error) return CredentialRead::failed(take_message(error));
  if (!secret) return CredentialRead::missing();
  std::string text = secret;
  // libsecret's own free function, which also clears the memory; the text was copied out above.
  secret_password_free(secret);
  return CredentialRead::found(std::move(text));
}

Result<void> SecretServiceStore::write(const std::string& service, const std::string& account,
                                       const std::string& secret) {
  GError* error = nullptr;
  const std::string label = "塔姆塞 " + service + " / " + account;
  // An entry with the same service and account is replaced. The label is only what a keyring
  // program displays and plays no part in lookups.
  const gboolean stored =
      secret_password_store_sync(credential_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr,
                                 &error, "service", service.c_str(), "account", account.c_str(), nullptr);
  if (!stored) return fail(take_message(error));
  return {};
}

CredentialRemoval SecretServiceStore::remove(const std::string& service, const std::string& account) {
  GError* error = nullptr;
  const gboolean removed = secret_password_clear_sync(credential_schema(), nullptr, &error, "service", service.c_str(),
                                                      "account", account.c_str(), nullptr);
  // FALSE alone can mean that nothing matched, so only a set error counts as failure.
  if (error) return {CredentialRemoval::Kind::kFailed, take_message(error)};
  return {removed ? CredentialRemoval::Kind::kRemoved : CredentialRemoval::Kind::kMissing, {}};
}

}  // namespace tamsel::platform
