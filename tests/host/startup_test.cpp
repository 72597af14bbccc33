/*
 * Drives run() with lambdas in place of the desktop shell. run() has the context built, hands it
 * to the shell together with a filled ApplicationBuilder, and turns the shell's answer into an
 * exit code: an empty optional gives 0, a failure gives 101 and one line on stderr. A
 * DesktopShell's second member, when set, also receives the failure as a StartFailure with the
 * message, the database path and any advice. The tests that show a failure create a TempHome
 * before calling run(), because the expected database path lies below that home.
 */
#include "startup.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "test_support.h"

namespace tamsel {
namespace {

TEST(Startup, RegistersTheServicesInOrderAndBuildsTheContextOnItsOwnBigThread) {
  std::size_t context_stack = 0;
  std::thread::id context_thread;
  // Measures the thread it is called on, so the recorded stack size and id belong to whichever
  // thread run() uses to build the context.
  auto make_context = [&] {
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &context_stack);
    pthread_attr_destroy(&attr);
    context_thread = std::this_thread::get_id();
    return build_app_context();
  };
  ApplicationBuilder seen;
  AppContext seen_context;
  auto shell = [&](ApplicationBuilder builder, AppContext context) -> std::optional<std::string> {
    seen = std::move(builder);
    seen_context = std::move(context);
    return std::nullopt;
  };

  EXPECT_EQ(run({shell, {}}, make_context), 0);
  EXPECT_EQ(seen.services, (std::vector<std::string>{"fs", "dialog", "opener", "sql"}));
  EXPECT_EQ(seen.sql_connection_key, "sqlite:tamsel.db");
  EXPECT_EQ(seen.sql_migrations.size(), 12u);
  // 8 MiB is 8,388,608 bytes; a larger stack passes as well.
  EXPECT_GE(context_stack, 8u * 1024u * 1024u);
  EXPECT_NE(context_thread, std::this_thread::get_id());
  EXPECT_EQ(seen_context.version.major, 1);
  EXPECT_EQ(seen_context.version.patch, 5);
}

TEST(Startup, AFailedRunEndsWith101AndTheFixedMessage) {
  auto failing_shell = [](ApplicationBuilder, AppContext) -> std::optional<std::string> {
    return std::string("database is locked");
  };
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run({failing_shell, {}}), 101);
  // The whole capture is compared, so any other line on stderr during the run would fail this too.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "运行塔姆塞时发生错误: database is locked\n");
}

// The writer is shown the same message, with the database it is about: the
// default path, or where a link there points.
TEST(Startup, AFailedRunIsShownWithTheDatabasePath) {
  testing_support::TempHome home;
  const auto folder = home.root() / "com.tamsel.writer.cn";
  auto failing_shell = [](ApplicationBuilder, AppContext) -> std::optional<std::string> {
    return std::string("file is not a database");
  };
  std::vector<StartFailure> shown;
  const DesktopShell shell{failing_shell, [&](const StartFailure& failure) { shown.push_back(failure); }};
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run(shell), 101);
  std::filesystem::create_directories(folder);
  // The test never creates "elsewhere", so this link dangles: the path shown must come from the
  // link itself, not from an opened database.
  std::filesystem::create_symlink(home.root() / "elsewhere" / "tamsel.db", folder / "tamsel.db");
  EXPECT_EQ(run(shell), 101);
  ::testing::internal::GetCapturedStderr();

  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].message, "运行塔姆塞时发生错误: file is not a database");
  EXPECT_EQ(shown[0].database_path, (folder / "tamsel.db").string());
  EXPECT_EQ(shown[1].database_path, (home.root() / "elsewhere" / "tamsel.db").string());
}

// A refusal that knows what the writer can do says so instead of the general advice.
TEST(Startup, AFailureWithItsOwnAdviceIsShownWithIt) {
  testing_support::TempHome home;
  auto refusing_shell = [](ApplicationBuilder, AppContext) -> std::optional<RunFailure> {
    // The first argument becomes the message after the fixed prefix, the second travels apart from
    // it as the advice.
    return RunFailure("另一个塔姆塞正在使用这个数据文件夹：/x", "请先关闭另一个塔姆塞。");
  };
  std::vector<StartFailure> shown;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(run({refusing_shell, [&](const StartFailure& failure) { shown.push_back(failure); }}), 101);
  // The advice goes to the callback only; stderr carries just the message.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "运行塔姆塞时发生错误: 另一个塔姆塞正在使用这个数据文件夹：/x\n");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].advice, "请先关闭另一个塔姆塞。");
}

TEST(StartupDeathTest, AContextThatFailsToBuildEndsTheProcessWith101) {
  auto never_called = [](ApplicationBuilder, AppContext) -> std::optional<std::string> {
    ADD_FAILURE() << "the shell ran without a context";
    return std::nullopt;
  };
  auto broken_context = []() -> AppContext { throw std::runtime_error("bad constant"); };
  // EXPECT_EXIT runs the call in a child process, so ending that process does not end the test
  // program; "panicked" is matched against the child's stderr.
  EXPECT_EXIT(run({never_called, {}}, broken_context), ::testing::ExitedWithCode(101), "panicked");
}

}  // namespace
}  // namespace tamsel
