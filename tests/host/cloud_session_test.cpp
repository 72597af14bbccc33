#include "cloud_session.h"

#include <gtest/gtest.h>

#include <memory>

#include "fake_credential_store.h"

namespace tamsel::cloud {
namespace {

using testing_support::FakeCredentialStore;

struct SessionHarness {
  FakeCredentialStore store;
  std::vector<std::string> lines;
  CloudSessionStore session{store, [this](const std::string& line) { lines.push_back(line); }};
};

TEST(CloudSession, LoadReadsTheStoreOnceAndKeepsTheSecretAsStored) {
  SessionHarness h;
  h.store.secrets["cloud-session"] = "  token with spaces ";
  EXPECT_EQ(h.session.load(), "  token with spaces ");
  EXPECT_EQ(h.session.load(), "  token with spaces ");
  EXPECT_EQ(h.store.calls(),
            (std::vector<std::string>{"open com.tamsel.writer cloud-session", "read com.tamsel.writer cloud-session"}));
  EXPECT_TRUE(h.lines.empty());
}

TEST(CloudSession, BlankOrMissingSecretIsNoTokenAndIsNotCached) {
  SessionHarness h;
  EXPECT_EQ(h.session.load(), std::nullopt);
  h.store.secrets["cloud-session"] = " \u3000\t";
  EXPECT_EQ(h.session.load(), std::nullopt);
  EXPECT_EQ(h.store.calls().size(), 4u);  // each load went to the store again
  EXPECT_TRUE(h.lines.empty());           // a missing entry is not reported
}

TEST(CloudSession, AnEmptySavedTokenIsAnsweredFromTheCacheForTheRun) {
  SessionHarness h;
  h.session.save("");
  EXPECT_EQ(h.session.load(), "");
  EXPECT_EQ(h.store.secret("cloud-session"), "");
  CloudSessionStore after_restart(h.store, [](const std::string&) {});
  EXPECT_EQ(after_restart.load(), std::nullopt);
}

TEST(CloudSession, FailureTable) {
  {
    SessionHarness h;  // cannot open: every load tries again, one line each
    h.store.open_error = "no bus";
    EXPECT_EQ(h.session.load(), std::nullopt);
    EXPECT_EQ(h.session.load(), std::nullopt);
    EXPECT_EQ(h.lines, (std::vector<std::string>(2, "cloud_session_keychain_open_failed: 无法访问系统凭据库：no bus")));
    h.session.save("t1");  // the cache keeps the new token
    EXPECT_EQ(h.session.load(), "t1");
    h.session.clear();
    EXPECT_EQ(h.lines.size(), 4u);
    EXPECT_EQ(h.lines.back(), "cloud_session_keychain_open_failed: 无法访问系统凭据库：no bus");
  }
  {
    SessionHarness h;  // read failure: nothing cached, the next load reads again
    h.store.read_errors["cloud-session"] = "locked";
    EXPECT_EQ(h.session.load(), std::nullopt);
    EXPECT_EQ(h.lines, std::vector<std::string>{"cloud_session_keychain_read_failed: locked"});
    h.store.read_errors.clear();
    h.store.secrets["cloud-session"] = "t";
    EXPECT_EQ(h.session.load(), "t");
  }
  {
    SessionHarness h;  // write failure: the running process still sends the new token
    h.store.secrets["cloud-session"] = "old";
    h.store.write_errors["cloud-session"] = "read-only";
    h.session.save("new");
    EXPECT_EQ(h.session.load(), "new");
    EXPECT_EQ(h.store.secret("cloud-session"), "old");
    EXPECT_EQ(h.lines, std::vector<std::string>{"cloud_session_keychain_write_failed: read-only"});
  }
  {
    SessionHarness h;  // delete failure: the cache is empty, the entry stays
    h.session.save("t");
    h.store.remove_errors["cloud-session"] = "busy";
    h.session.clear();
    EXPECT_EQ(h.lines, std::vector<std::string>{"cloud_session_keychain_delete_failed: busy"});
    EXPECT_EQ(h.store.secret("cloud-session"), "t");
    EXPECT_EQ(h.session.load(), "t");  // read again from the store
  }
  {
    SessionHarness h;  // clearing with no entry writes nothing
    h.session.clear();
    EXPECT_TRUE(h.lines.empty());
  }
}

// Runs `change` once, while a load is reading the stale secret from the store.
void change_during_first_read(SessionHarness& h, const std::function<void()>& change) {
  h.store.secrets["cloud-session"] = "stale";
  auto fired = std::make_shared<bool>(false);
  h.store.during_read = [fired, change](const std::string&) {
    if (*fired) return;
    *fired = true;
    change();
  };
}

TEST(CloudSession, ALoadThatReadTheStoreNeverUndoesANewerSaveOrClear) {
  {
    SessionHarness h;
    change_during_first_read(h, [&h] { h.session.save("fresh"); });
    EXPECT_EQ(h.session.load(), "fresh");
    EXPECT_EQ(h.session.load(), "fresh");
  }
  {
    SessionHarness h;  // a sign-out lands while the load is reading
    change_during_first_read(h, [&h] { h.session.clear(); });
    EXPECT_EQ(h.session.load(), std::nullopt);
    EXPECT_EQ(h.session.load(), std::nullopt);  // read again: the entry is gone
    EXPECT_FALSE(h.store.secret("cloud-session"));
  }
}

}  // namespace
}  // namespace tamsel::cloud
