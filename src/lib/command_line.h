#pragma once
// The process's command line: it opens the desk and takes no arguments, except two that
// answer at once on standard output, without a display.
#include <optional>
#include <string>
#include <vector>

#include "environment.h"

namespace tamsel {

// What the process prints and exits with instead of opening the window.
struct CommandLineAnswer {
  int exit_code;
  std::string standard_output;
  std::string standard_error;
};

// nullopt when the window should open (no arguments); otherwise the answer to --help or
// --version, or the refusal of anything else. Written in Chinese where the locale
// (LC_ALL, LC_MESSAGES, LANG) is Chinese, else in English.
std::optional<CommandLineAnswer> answer_command_line(const std::vector<std::string>& arguments,
                                                     const EnvironmentLookup& environment);

}  // namespace tamsel
