// The command line: --help and --version answer on standard output and exit 0; anything else is
// refused on standard error with a usage exit, in the locale's language; no argument opens the window.
#include "command_line.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "test_support.h"

namespace tamsel {
namespace {

using testing_support::environment_of;

// One row of the table: the arguments and environment go in, and the exit code and text expected
// on each stream come out. An empty environment map stands for no locale variables set, and such
// rows expect English.
struct Case {
  const char* name;
  std::vector<std::string> arguments;
  std::map<std::string, std::string> environment;
  int exit_code;
  const char* output_holds;  // empty: nothing on standard output
  const char* error_holds;   // empty: nothing on standard error
};

// The rows pin precedence as well as text. Help wins over version whatever the order, so
// "--version --help" prints usage, but one unknown argument beats help: "--help -x" exits with 2
// and prints no usage on standard output. An LC_ALL that is set but empty is passed over, so
// LC_MESSAGES still chooses Chinese.
const Case cases[] = {
    {"help", {"--help"}, {}, 0, "Usage: tamsel [--help | --version]", ""},
    {"short_help", {"-h"}, {}, 0, "show the version and exit", ""},
    {"help_in_chinese", {"--help"}, {{"LANG", "zh_CN.UTF-8"}}, 0, "用法：tamsel", ""},
    {"lc_all_before_lang", {"--help"}, {{"LC_ALL", "en_US.UTF-8"}, {"LANG", "zh_CN.UTF-8"}}, 0, "Usage:", ""},
    {"empty_lc_all_skipped", {"--help"}, {{"LC_ALL", ""}, {"LC_MESSAGES", "zh_TW.UTF-8"}}, 0, "用法：", ""},
    {"version", {"--version"}, {}, 0, "tamsel " TAMSEL_VERSION "\n", ""},
    {"help_before_version", {"--version", "--help"}, {}, 0, "Usage:", ""},
    {"unknown_option", {"--halp"}, {}, 2, "", "tamsel: unknown argument \"--halp\""},
    {"unknown_in_chinese", {"--halp"}, {{"LANG", "zh_CN.UTF-8"}}, 2, "", "无法识别的参数“--halp”"},
    {"a_file_name", {"书稿.txt"}, {}, 2, "", "unknown argument \"书稿.txt\""},
    {"unknown_beside_help", {"--help", "-x"}, {}, 2, "", "Run \"tamsel --help\""},
};

class CommandLine : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLine, Answers) {
  const Case& c = GetParam();
  const auto answer = answer_command_line(c.arguments, environment_of(c.environment));
  // Must be an ASSERT, because the lines below dereference the optional.
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->exit_code, c.exit_code);
  const std::string output_holds = c.output_holds, error_holds = c.error_holds;
  // A row's text need only occur somewhere in the stream, while an empty one demands a silent
  // stream.
  if (output_holds.empty())
    EXPECT_EQ(answer->standard_output, "");
  else
    EXPECT_NE(answer->standard_output.find(output_holds), std::string::npos) << answer->standard_output;
  if (error_holds.empty())
    EXPECT_EQ(answer->standard_error, "");
  else
    EXPECT_NE(answer->standard_error.find(error_holds), std::string::npos) << answer->standard_error;
}

// The row's name becomes part of the test's name, so names must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, CommandLine, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, NoArgumentsOpensTheWindow) { EXPECT_FALSE(answer_command_line({}, environment_of({})).has_value()); }

}  // namespace
}  // namespace tamsel
