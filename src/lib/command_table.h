#pragma once
// The own commands, one row each: the name the page calls, how the command
// runs, and its handler. Adding a command is one row and its handler in
// command_table.cpp; the dispatcher and the bridge need nothing else.
#include <span>
#include <string_view>

#include "argument_reader.h"
#include "outcome.h"

namespace tamsel {

enum class CommandRuns {
  kInCall,  // on the serial worker, one after another in the order called
  kTask,    // as a task on the pool, answered when it ends (network work)
};

// What commands reach besides their arguments. The shell makes one at
// start-up and keeps it for the life of the process; tests make their own.
struct CommandServices {};

// Reads the arguments (an unreadable one throws ArgumentError before the
// body runs) and returns the body's answer.
using CommandHandler = Outcome (*)(ArgumentReader& args, const CommandServices& services);

struct OwnCommand {
  std::string_view name;
  CommandRuns runs;
  CommandHandler handler;
};

using CommandTable = std::span<const OwnCommand>;

// The production table.
CommandTable own_commands();

// The row named exactly `name`, or nullptr.
const OwnCommand* find_command(CommandTable table, std::string_view name);

}  // namespace tamsel
