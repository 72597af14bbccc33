// The Secret Service backend against a real keyring, and without any bus.
// CTest runs each suite in its own process: the live one inside a private
// D-Bus session with an unlocked gnome-keyring (keyring_session.sh), the
// other with a session bus address that leads nowhere.
#include "secret_service_store.h"

#include <gtest/gtest.h>

#include <sstream>

#include "ai/ai_key_store.h"
#include "cloud_session.h"

namespace tamsel::platform {
namespace {

using credentials::CredentialRead;
using credentials::CredentialRemoval;

// Finds no variable at all, so a key reported in these tests can come from the store alone and not
// from the environment of the machine.
EnvironmentLookup no_environment() {
  return [](const char*) { return std::optional<std::string>(); };
}

TEST(SecretServiceLive, EntriesRoundTripAndMissingIsItsOwnOutcome) {
  SecretServiceStore store;
  ASSERT_TRUE(store.open(credentials::kService, "probe"));
  // Expects a keyring without this entry. The test removes what it writes, so it also leaves the
  // keyring that way.
  EXPECT_EQ(store.read(credentials::kService, "probe").kind, CredentialRead::Kind::kMissing);
  EXPECT_EQ(store.remove(credentials::kService, "probe").kind, CredentialRemoval::Kind::kMissing);
  // The spaces at both ends and the characters outside ASCII must come back unchanged: the store
  // does not trim.
  ASSERT_TRUE(store.write(credentials::kService, "probe", " 秘密 one "));
  ASSERT_TRUE(store.write(credentials::kService, "probe", " 秘密 two "));  // replaces
  CredentialRead read = store.read(credentials::kService, "probe");
  EXPECT_EQ(read.kind, CredentialRead::Kind::kFound);
  EXPECT_EQ(read.text, " 秘密 two ");
  // The service is part of an entry's identity, so the same account under another service finds
  // nothing.
  EXPECT_EQ(store.read("another.service", "probe").kind, CredentialRead::Kind::kMissing);
  EXPECT_EQ(store.remove(credentials::kService, "probe").kind, CredentialRemoval::Kind::kRemoved);
  EXPECT_EQ(store.read(credentials::kService, "probe").kind, CredentialRead::Kind::kMissing);
}

TEST(SecretServiceLive, KeyCommandsAndSessionSurviveANewStore) {
  {
    // The inner block destroys this store before the next one is created, so what is read later
    // must have come from the keyring.
    SecretServiceStore store;
    // The command trims the key, unlike the store itself: it is read back below as "sk-live".
    ASSERT_TRUE(ai::save_ai_api_key_command(store, "  sk-live  ").ok);
    // The session reports trouble through this callback and not through a return value, so a
    // single line is enough to fail the test.
    cloud::CloudSessionStore session(store, [](const std::string& line) { ADD_FAILURE() << line; });
    session.save("session-token");
  }
  SecretServiceStore store;  // as after a restart
  EXPECT_EQ(ai::ai_api_key_status_command(store, no_environment()).value.dump(),
            R"({"configured":true,"source":"keychain"})");
  EXPECT_EQ(ai::resolve_ai_api_key(store, no_environment()).key, "sk-live");
  cloud::CloudSessionStore session(store, [](const std::string& line) { ADD_FAILURE() << line; });
  EXPECT_EQ(session.load(), "session-token");
  session.clear();
  // A fresh session object, so that the empty answer comes from the store and not from something
  // `session` remembers.
  cloud::CloudSessionStore restarted(store, [](const std::string& line) { ADD_FAILURE() << line; });
  EXPECT_EQ(restarted.load(), std::nullopt);
  EXPECT_TRUE(ai::delete_ai_api_key_command(store).ok);
  EXPECT_EQ(ai::ai_api_key_status_command(store, no_environment()).value["source"], "none");
}

TEST(SecretServiceWithoutBus, EveryCallAnswersThatTheStoreIsUnreachable) {
  SecretServiceStore store;
  const std::string prefix = "无法访问系统凭据库：";
  // The text has to be longer than the prefix, which means that a cause follows it.
  auto starts_with_prefix = [&](const Outcome& o) {
    return !o.ok && o.value.is_string() && o.value.get<std::string>().rfind(prefix, 0) == 0 &&
           o.value.get<std::string>().size() > prefix.size();
  };
  EXPECT_TRUE(starts_with_prefix(ai::save_ai_api_key_command(store, "sk")))
      << ai::save_ai_api_key_command(store, "sk").value;
  EXPECT_TRUE(starts_with_prefix(ai::ai_api_key_status_command(store, no_environment())));
  EXPECT_TRUE(starts_with_prefix(ai::delete_ai_api_key_command(store)));

  std::vector<std::string> lines;
  // The session does not pass the failure on to its caller: `load` answers as if nothing were
  // stored, and one logged line tells the difference.
  cloud::CloudSessionStore session(store, [&](const std::string& line) { lines.push_back(line); });
  EXPECT_EQ(session.load(), std::nullopt);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("cloud_session_keychain_open_failed: " + prefix, 0), 0u) << lines[0];
}

}  // namespace
}  // namespace tamsel::platform
