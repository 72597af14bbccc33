/*
 * Finds, saves, reports and deletes the AI key, which may sit under two store accounts or in two
 * environment variables. Lookup and deletion walk the same account list, while saving writes to
 * the current account alone. A store failure ends a lookup with its message instead of falling
 * through to the environment, so a broken store is not mistaken for a missing key.
 */
#include "ai_key_store.h"

#include "utf8_text.h"

namespace tamsel::ai {

namespace {

using credentials::CredentialRead;
using credentials::CredentialRemoval;
using credentials::open_credential_entry;

// The order matters: a usable key under the current account hides one under the older account.
const char* const kAccountsInLookupOrder[] = {kAiKeyAccount, kOlderAiKeyAccount};

bool is_usable(const std::string& key) { return !trim_white_space(key).empty(); }

}  // namespace

KeyLookup read_stored_ai_api_key(credentials::CredentialStore& store) {
  for (const char* account : kAccountsInLookupOrder) {
    auto opened = open_credential_entry(store, account);
    // A failure stops the walk at once; the older account is not tried, since its key might be
    // outdated.
    if (!opened) return {std::nullopt, opened.error().message};
    CredentialRead read = opened->read();
    switch (read.kind) {
      case CredentialRead::Kind::kFound:
        if (is_usable(read.text)) return {read.text, std::nullopt};
        break;  // a blank secret counts as none: try the older account
      case CredentialRead::Kind::kMissing: break;
      case CredentialRead::Kind::kFailed: return {std::nullopt, "无法读取系统安全存储：" + read.text};
    }
  }
  // Neither key nor error: the store answered and holds nothing usable.
  return {};
}

std::optional<std::string> environment_ai_api_key(const EnvironmentLookup& environment) {
  // Falls back when the first variable is unset or not valid UTF-8. With the first set to two
  // spaces, the second is not consulted and the answer is none.
  std::optional<std::string> value = environment("TAMSEL_AI_API_KEY");
  // A set but blank TAMSEL_AI_API_KEY is still the value read: it hides the older variable.
  if (!value || !is_valid_utf8(*value)) value = environment("DEEPSEEK_API_KEY");
  if (value && is_valid_utf8(*value) && is_usable(*value)) return value;
  return std::nullopt;
}

KeyLookup resolve_ai_api_key(credentials::CredentialStore& store, const EnvironmentLookup& environment) {
  KeyLookup stored = read_stored_ai_api_key(store);
  // The environment is asked only when the store gave neither a key nor an error.
  if (stored.error || stored.key) return stored;
  return {environment_ai_api_key(environment), std::nullopt};
}

Outcome save_ai_api_key_command(credentials::CredentialStore& store, const std::string& api_key) {
  // Stored without surrounding white space; lookups return the stored text as it is.
  const std::string trimmed(trim_white_space(api_key));
  if (trimmed.empty()) return Outcome::failure_message("API Key 不能为空");
  auto opened = open_credential_entry(store, kAiKeyAccount);
  if (!opened) return Outcome::failure_message(opened.error().message);
  if (auto written = opened->write(trimmed); !written)
    return Outcome::failure_message("保存到系统安全存储失败：" + written.error().message);
  return Outcome::success();
}

Outcome ai_api_key_status_command(credentials::CredentialStore& store, const EnvironmentLookup& environment) {
  KeyLookup stored = read_stored_ai_api_key(store);
  if (stored.error) return Outcome::failure_message(*stored.error);
  // Names where the key comes from, in the same order as resolve_ai_api_key, and does not put the
  // key itself in the answer.
  const char* source = stored.key ? "keychain" : environment_ai_api_key(environment) ? "environment" : "none";
  return Outcome::success(Json{{"configured", std::string(source) != "none"}, {"source", source}});
}

Outcome delete_ai_api_key_command(credentials::CredentialStore& store) {
  // Both accounts must go: if only the current one were removed, the next lookup would find the
  // older key again. A missing entry does not stop the loop.
  for (const char* account : kAccountsInLookupOrder) {
    auto opened = open_credential_entry(store, account);
    if (!opened) return Outcome::failure_message(opened.error().message);
    CredentialRemoval removal = opened->remove();
    if (removal.kind == CredentialRemoval::Kind::kFailed)
      return Outcome::failure_message("从系统安全存储删除失败：" + removal.error);
  }
  return Outcome::success();
}

}  // namespace tamsel::ai
