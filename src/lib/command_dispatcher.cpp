/*
 * Finds the table row for a call's name, wraps the handler run in a job and posts it to the worker
 * the row names. The job turns exceptions into failure outcomes, so the responder gets an answer
 * either way. A name without a row returns false before anything is posted.
 */
#include "command_dispatcher.h"

#include <exception>

#include "utf8_text.h"

namespace tamsel {

namespace {

// ArgumentError is itself a std::exception, so it must be caught first; in the other order its
// text would gain the internal-error prefix.
Outcome run_guarded(const OwnCommand& command, const CommandCall& call, const CommandServices& services) {
  try {
    ArgumentReader args(call.name, call.args, ArgumentWording::kOwnCommand, call.raw_bytes);
    return command.handler(args, services);
  } catch (const ArgumentError& e) {
    return Outcome::failure_message(e.what());
  } catch (const std::exception& e) {
    // A body must answer with its own message; this only keeps a bug from
    // leaving the page's call open forever.
    return Outcome::failure_message(std::string("内部错误：") + e.what());
  }
}

}  // namespace

bool command_dispatcher(const CommandCall& call, CommandTable table, const CommandServices& services,
                        CommandRuntime& runtime, Responder respond) {
  const OwnCommand* command = find_command(table, call.name);
  if (command == nullptr) return false;

  // The call is copied because the job may run after this function has returned; services and the
  // row are only referred to.
  auto job = [command, call, &services, respond = std::move(respond)] {
    respond(run_guarded(*command, call, services));
  };
  switch (command->runs) {
    case CommandRuns::kInCall: runtime.run_serial(std::move(job)); break;
    case CommandRuns::kKeyCall: runtime.run_key_call(std::move(job)); break;
    case CommandRuns::kTask: runtime.run_task(std::move(job)); break;
    case CommandRuns::kAiCall: runtime.run_ai_call(std::move(job)); break;
  }
  return true;
}

std::string command_not_found_message(const std::string& name) {
  return "Command " + text_excerpt(name) + " not found";
}

}  // namespace tamsel
