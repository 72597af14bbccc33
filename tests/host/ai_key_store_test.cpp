/*
 * Pins down where the AI key comes from and what saving and deleting do to it. Each test fills a
 * FakeCredentialStore with secrets or planned errors, runs the commands on it, and checks the
 * answer and often the calls that reached the store. Lookup goes from the current account to the
 * older one, then to TAMSEL_AI_API_KEY and DEEPSEEK_API_KEY. Saving touches the current account
 * alone, while deleting clears both accounts.
 */
#include "ai/ai_key_store.h"

#include <gtest/gtest.h>

#include <map>

#include "fake_credential_store.h"
#include "test_support.h"

namespace tamsel::ai {
namespace {

using testing_support::environment_of;
using testing_support::FakeCredentialStore;

// One starting state with both views of it: the status shown and the key used must agree on the
// same input.
struct KeyRow {
  const char* name;
  std::map<std::string, std::string> stored;
  std::map<std::string, std::string> environment;
  Json status;                     // the status answer
  std::optional<std::string> key;  // what an AI call is given
};

TEST(AiKeyStore, StatusAndResolvedKeyFollowStoreThenEnvironment) {
  const std::vector<KeyRow> rows = {
      {"nothing anywhere", {}, {}, {{"configured", false}, {"source", "none"}}, std::nullopt},
      {"current account", {{"ai-api-key", "sk-new"}}, {}, {{"configured", true}, {"source", "keychain"}}, "sk-new"},
      {"only the older account",
       {{"deepseek-api-key", "sk-old"}},
       {},
       {{"configured", true}, {"source", "keychain"}},
       "sk-old"},
      {"blank current account falls through to the older one",
       {{"ai-api-key", "  \u3000"}, {"deepseek-api-key", "sk-old"}},
       {},
       {{"configured", true}, {"source", "keychain"}},
       "sk-old"},
      {"a stored key keeps its spaces",
       {{"ai-api-key", " sk-spaced "}},
       {},
       {{"configured", true}, {"source", "keychain"}},
       " sk-spaced "},
      {"store wins over the environment",
       {{"ai-api-key", "sk-store"}},
       {{"TAMSEL_AI_API_KEY", "sk-env"}},
       {{"configured", true}, {"source", "keychain"}},
       "sk-store"},
      {"environment variable",
       {},
       {{"TAMSEL_AI_API_KEY", "sk-env"}},
       {{"configured", true}, {"source", "environment"}},
       "sk-env"},
      {"older environment variable",
       {},
       {{"DEEPSEEK_API_KEY", "sk-ds"}},
       {{"configured", true}, {"source", "environment"}},
       "sk-ds"},
      {"a blank TAMSEL_AI_API_KEY hides DEEPSEEK_API_KEY",
       {},
       {{"TAMSEL_AI_API_KEY", "   "}, {"DEEPSEEK_API_KEY", "sk-ds"}},
       {{"configured", false}, {"source", "none"}},
       std::nullopt},
      {"TAMSEL_AI_API_KEY that is not UTF-8 counts as unset",
       {},
       {{"TAMSEL_AI_API_KEY", "\xff\xfe"}, {"DEEPSEEK_API_KEY", "sk-ds"}},
       {{"configured", true}, {"source", "environment"}},
       "sk-ds"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    FakeCredentialStore store;
    store.secrets = row.stored;
    const auto environment = environment_of(row.environment);
    Outcome status = ai_api_key_status_command(store, environment);
    ASSERT_TRUE(status.ok);
    EXPECT_EQ(status.value.dump(), row.status.dump());  // key order included
    KeyLookup resolved = resolve_ai_api_key(store, environment);
    // Finding no key is not an error: both the error and the key are then empty.
    EXPECT_FALSE(resolved.error);
    EXPECT_EQ(resolved.key, row.key);
  }
}

// A failing store is not the same as an empty one. The environment holds a usable key in the first
// block, yet the lookup ends with the store's error.
TEST(AiKeyStore, StoreFailuresStopTheLookupWithTheirPrefix) {
  {
    FakeCredentialStore store;
    store.open_error = "Cannot autolaunch D-Bus without X11 $DISPLAY";
    Outcome status = ai_api_key_status_command(store, environment_of({{"TAMSEL_AI_API_KEY", "sk"}}));
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.value, "无法访问系统凭据库：Cannot autolaunch D-Bus without X11 $DISPLAY");
    EXPECT_EQ(store.calls().size(), 1u);  // the older account is not tried
  }
  {
    FakeCredentialStore store;
    // The older account holds "sk-old", but a locked current account must not quietly switch the
    // writer to it.
    store.read_errors["ai-api-key"] = "locked";
    store.secrets["deepseek-api-key"] = "sk-old";
    KeyLookup resolved = resolve_ai_api_key(store, environment_of({}));
    EXPECT_EQ(resolved.error, "无法读取系统安全存储：locked");
    EXPECT_FALSE(resolved.key);
  }
  {
    FakeCredentialStore store;  // the older account fails after the current one was missing
    store.read_errors["deepseek-api-key"] = "denied";
    EXPECT_EQ(resolve_ai_api_key(store, environment_of({})).error, "无法读取系统安全存储：denied");
  }
}

TEST(AiKeyStore, SaveTrimsAndWritesOnlyTheCurrentAccount) {
  FakeCredentialStore store;
  store.secrets["deepseek-api-key"] = "sk-old";
  // Trimming covers the tab, the newline and the ideographic space, so "sk-new" is what gets
  // stored.
  EXPECT_TRUE(save_ai_api_key_command(store, " \tsk-new\u3000\n").ok);
  EXPECT_EQ(store.secret("ai-api-key"), "sk-new");
  EXPECT_EQ(store.secret("deepseek-api-key"), "sk-old");
  EXPECT_EQ(store.calls(),
            (std::vector<std::string>{"open com.tamsel.writer ai-api-key", "write com.tamsel.writer ai-api-key"}));

  // Only white space is left to trim, so the save is refused before the store is opened and the
  // call count stays at 2.
  Outcome blank = save_ai_api_key_command(store, " \u3000 ");
  EXPECT_EQ(blank.value, "API Key 不能为空");
  EXPECT_EQ(store.calls().size(), 2u);  // nothing reached the store

  store.write_errors["ai-api-key"] = "no default collection";
  EXPECT_EQ(save_ai_api_key_command(store, "sk").value, "保存到系统安全存储失败：no default collection");
  // The write error from above is still set. Opening comes first, so the open error is the one
  // reported.
  store.open_error = "no bus";
  EXPECT_EQ(save_ai_api_key_command(store, "sk").value, "无法访问系统凭据库：no bus");
}

TEST(AiKeyStore, DeleteRemovesBothAccountsAndLeavesTheEnvironment) {
  FakeCredentialStore store;
  store.secrets = {{"ai-api-key", "a"}, {"deepseek-api-key", "b"}};
  EXPECT_TRUE(delete_ai_api_key_command(store).ok);
  EXPECT_TRUE(store.secrets.empty());
  EXPECT_TRUE(delete_ai_api_key_command(store).ok);  // nothing left: still a success
  // Deleting reaches only the store, so a key in the environment still makes the status read as
  // configured.
  Outcome status = ai_api_key_status_command(store, environment_of({{"DEEPSEEK_API_KEY", "sk"}}));
  EXPECT_EQ(status.value["source"], "environment");

  store.secrets["deepseek-api-key"] = "b";
  // The current account is removed first, and its failure ends the command with the older key
  // still in place.
  store.remove_errors["ai-api-key"] = "busy";
  EXPECT_EQ(delete_ai_api_key_command(store).value, "从系统安全存储删除失败：busy");
  EXPECT_EQ(store.secret("deepseek-api-key"), "b");  // the second account is not tried
}

}  // namespace
}  // namespace tamsel::ai
