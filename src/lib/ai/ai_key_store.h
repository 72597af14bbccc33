#pragma once
// The AI provider's key: kept only in the system credential store (or given
// by the writer's environment), read again for every status request and
// every AI call; the host keeps no copy.
#include <optional>
#include <string>

#include "credentials/credential_store.h"
#include "environment.h"
#include "outcome.h"

namespace tamsel::ai {

inline constexpr const char* kAiKeyAccount = "ai-api-key";
inline constexpr const char* kOlderAiKeyAccount = "deepseek-api-key";

// A key, none, or the message that ends the lookup.
struct KeyLookup {
  std::optional<std::string> key;
  std::optional<std::string> error;
};

// A usable key from the store (current account first, then the older one).
KeyLookup read_stored_ai_api_key(credentials::CredentialStore& store);

// The key from TAMSEL_AI_API_KEY, else DEEPSEEK_API_KEY, when usable.
std::optional<std::string> environment_ai_api_key(const EnvironmentLookup& environment);

// The key for one AI call: the store first, then the environment.
KeyLookup resolve_ai_api_key(credentials::CredentialStore& store, const EnvironmentLookup& environment);

// The three commands.
Outcome save_ai_api_key_command(credentials::CredentialStore& store, const std::string& api_key);
Outcome ai_api_key_status_command(credentials::CredentialStore& store, const EnvironmentLookup& environment);
Outcome delete_ai_api_key_command(credentials::CredentialStore& store);

}  // namespace tamsel::ai
