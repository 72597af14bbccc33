/*
 * Decides from the arguments and the locale variables whether the process answers with a text and
 * an exit code or goes on to open its window. It only builds the answer; printing it and exiting
 * are left to the caller. The language is settled once and then used for the help and the refusal,
 * while the version line is the same in both.
 */
#include "command_line.h"

#include <algorithm>

namespace tamsel {
namespace {

// By common convention 2 marks a wrongly used command line, which lets scripts tell a refusal from
// the 0 of help and version.
constexpr int kUsageErrorExit = 2;

// The locale's language as the C library picks it: the first of these that is set and not empty.
bool chinese_locale(const EnvironmentLookup& environment) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const auto value = environment(name);
    // The first non-empty variable decides even when it is not Chinese: with LC_ALL empty,
    // LC_MESSAGES=en_US.UTF-8 and LANG=zh_CN.UTF-8 the answer is English.
    if (value && !value->empty()) return value->starts_with("zh");
  }
  return false;
}

std::string help_text(bool chinese) {
  if (chinese) {
    return "用法：tamsel [--help | --version]\n"
           "塔姆塞（Tamsel）：长篇小说写作桌面。不带参数启动时打开写作桌面。\n"
           "书库保存在 $XDG_DATA_HOME/com.tamsel.writer.cn/tamsel.db\n"
           "（未设置 XDG_DATA_HOME 时为 ~/.local/share/com.tamsel.writer.cn/tamsel.db）。\n"
           "\n"
           "  -h, --help     显示本帮助并退出\n"
           "      --version  显示版本号并退出\n";
  }
  return "Usage: tamsel [--help | --version]\n"
         "Tamsel (塔姆塞): a writing desk for long Chinese novels. Started without arguments,\n"
         "it opens the desk. The library is kept in $XDG_DATA_HOME/com.tamsel.writer.cn/tamsel.db\n"
         "(~/.local/share/com.tamsel.writer.cn/tamsel.db when XDG_DATA_HOME is not set).\n"
         "\n"
         "  -h, --help     show this help and exit\n"
         "      --version  show the version and exit\n";
}

// The text ends in its own newline, so it can be written out unchanged.
std::string refusal_text(const std::string& argument, bool chinese) {
  if (chinese) return "tamsel：无法识别的参数“" + argument + "”\n运行“tamsel --help”查看用法。\n";
  return "tamsel: unknown argument \"" + argument + "\"\nRun \"tamsel --help\" for the usage.\n";
}

}  // namespace

std::optional<CommandLineAnswer> answer_command_line(const std::vector<std::string>& arguments,
                                                     const EnvironmentLookup& environment) {
  if (arguments.empty()) return std::nullopt;
  const bool chinese = chinese_locale(environment);
  const auto is_help = [](const std::string& a) { return a == "--help" || a == "-h"; };
  const auto is_version = [](const std::string& a) { return a == "--version"; };
  // Anything else refuses the whole line, so a mistyped option never opens the window.
  for (const auto& argument : arguments) {
    if (!is_help(argument) && !is_version(argument))
      return CommandLineAnswer{kUsageErrorExit, "", refusal_text(argument, chinese)};
  }
  // From here on there is at least one argument and each is a help or version option. Help wins in
  // any order, so "--version --help" prints the help.
  if (std::ranges::any_of(arguments, is_help)) return CommandLineAnswer{0, help_text(chinese), ""};
  return CommandLineAnswer{0, std::string("tamsel ") + TAMSEL_VERSION + "\n", ""};
}

}  // namespace tamsel
