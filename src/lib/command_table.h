#pragma once
// The own commands, one row each: the name the page calls, how the command
// runs, and its handler. Adding a command is one row and its handler in
// command_table.cpp; the dispatcher and the bridge need nothing else.
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "argument_reader.h"
#include "credentials/credential_store.h"
#include "environment.h"
#include "outcome.h"

namespace tamsel {

enum class CommandRuns {
  kInCall,   // on the serial worker, one after another in the order called
  kKeyCall,  // on the key commands' own serial worker: a credential store waiting
             // for the writer to unlock it cannot hold up the storage commands
  kTask,     // as a task on the pool, answered when it ends (network work)
  kAiCall,   // as a task on the AI calls' own pool: a slow model cannot hold up other tasks
};

// Sends one cloud request: the cloud module's command, which the shell
// wires in with the session store and the built-in origin.
using CloudRequester = std::function<Outcome(const std::string& path, const std::string& method, const Json& body)>;

// What commands reach besides their arguments. The shell makes one at
// start-up and keeps it for the life of the process; tests make their own.
struct CommandServices {
  // Holds the AI key. Without a real store every key command answers that
  // the system credential store cannot be reached.
  credentials::CredentialStore* credentials = &credentials::unavailable_credential_store();
  CloudRequester cloud_request;                           // empty: cloud requests answer a client error
  EnvironmentLookup environment = process_environment();  // the AI key's variables, proxies
};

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
