// Process entry: answers --help and --version (and refuses any other argument) without a
// display, else runs the application.
#include <iostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "environment.h"
#include "shell.h"
#include "startup.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (const auto answer = tamsel::answer_command_line(arguments, tamsel::process_environment())) {
    std::cout << answer->standard_output << std::flush;
    std::cerr << answer->standard_error << std::flush;
    return answer->exit_code;
  }
  return tamsel::run({tamsel::platform::run_application, tamsel::platform::show_start_failure});
}
