#pragma once
// The one handler through which the page reaches the own commands. It finds
// the command's row, runs its handler (which reads the arguments by key) on
// the worker the row names, and answers every call it handles exactly once.
// The whole save path: docs/save-path.md.
#include <functional>
#include <string>

#include "command_runtime.h"
#include "command_table.h"
#include "outcome.h"

namespace tamsel {

using Responder = std::function<void(Outcome)>;

// One own-command call as the shell hands it over.
struct CommandCall {
  std::string name;
  Json args = Json::object();
  bool raw_bytes = false;  // the page sent a byte body instead of a JSON object
};

// Dispatches one call. Returns false when `table` has no command of that
// name (the shell then answers with its own not-found error and nothing
// runs); otherwise `respond` is called exactly once, on a worker thread.
// In-call commands run one after another on the runtime's serial worker,
// the key commands likewise on one of their own, tasks and AI calls each on
// their own pool. `table` and `services` must outlive every call.
bool command_dispatcher(const CommandCall& call, CommandTable table, const CommandServices& services,
                        CommandRuntime& runtime, Responder respond);

// The shell's answer for a name the dispatcher did not handle.
std::string command_not_found_message(const std::string& name);

}  // namespace tamsel
