/*
 * Splits a follow-up command off a select's arguments, then wraps the select's reply so that the
 * command runs on the answered rows. `take_follow_up` has to run before the select reads its
 * arguments, since it edits them in place. The wrapped reply passes a failed statement straight
 * through; otherwise it completes the command's arguments, dispatches it and joins both answers as
 * JSON text.
 */
#include "follow_up_command.h"

#include <utility>

#include "bridge_protocol.h"
#include "command_dispatcher.h"
#include "utf8_text.h"

namespace tamsel::platform {

namespace {

constexpr const char* kKey = "then";

// The command's arguments with the row's values put in, or nothing when the
// row lacks one of them (the command then does not run).
std::optional<Json> arguments_from_row(const FollowUpCommand& command, const Json& rows) {
  if (!rows.is_array() || rows.empty() || !rows.front().is_object()) return std::nullopt;
  const Json& row = rows.front();
  Json args = command.args;
  for (const std::string& column : command.from_row) {
    const auto found = row.find(column);
    if (found == row.end() || found->is_null()) return std::nullopt;
    // Overwrites a given argument of the same name: args {"id":1} with `rev` from row {"rev":7}
    // become {"id":1,"rev":7}.
    args[column] = *found;
  }
  return args;
}

// Splices finished JSON texts without parsing them again, so both must be valid JSON: `[]` and
// `null` give {"rows":[],"then":null}.
Outcome both_answers(const std::string& rows_json, const std::string& command_reply) {
  std::string text = R"({"rows":)";
  text += rows_json;
  text += R"(,"then":)";
  text += command_reply;
  text += '}';
  return Outcome::success_json_text(std::move(text));
}

}  // namespace

std::optional<FollowUpCommand> take_follow_up(const std::string& caller, Json& args, CommandTable commands) {
  if (!args.is_object()) return std::nullopt;
  const auto found = args.find(kKey);
  if (found == args.end() || found->is_null()) {
    // An explicit null counts as absent, but the key is still removed.
    if (found != args.end()) args.erase(found);
    return std::nullopt;
  }
  const ArgumentReader outer(caller, args, ArgumentWording::kHostOperation);
  if (!found->is_object()) outer.refuse(kKey, "必须是 {op, args, fromRow}");
  ArgumentReader reader(caller, *found, ArgumentWording::kHostOperation);
  FollowUpCommand command;
  command.op = reader.text("op");
  if (find_command(commands, command.op) == nullptr)
    outer.refuse(kKey, "的 op 不是宿主命令：" + text_excerpt(command.op));
  const Json given = reader.optional_json("args");
  if (!given.is_null() && !given.is_object()) outer.refuse(kKey, "的 args 必须是对象");
  if (given.is_object()) command.args = given;
  for (const Json& column : reader.optional_list("fromRow")) {
    if (!column.is_string()) outer.refuse(kKey, "的 fromRow 必须是文本列表");
    command.from_row.push_back(column.get<std::string>());
  }
  // Comes last, because erasing invalidates `found`, on which `reader` was built.
  args.erase(kKey);
  // The rows are read here before they are answered: they stay inside the JSON.
  if (const auto apart = args.find("longTextsApart"); apart != args.end() && apart->is_boolean()) *apart = false;
  return command;
}

Reply reply_after_follow_up(FollowUpCommand command, const BridgeTargets& targets, Reply reply) {
  const CommandTable commands = targets.commands;
  const CommandServices& services = targets.command_services;
  CommandRuntime& runtime = targets.runtime;
  // The services and the runtime are held by reference, so both must outlive the statement.
  return [command = std::move(command), commands, &services, &runtime, reply = std::move(reply)](Outcome statement) {
    if (!statement.ok) return reply(std::move(statement));
    std::string rows_json = statement.value_json.empty() ? statement.value.dump() : std::move(statement.value_json);
    std::optional<Json> args;
    try {
      args = arguments_from_row(command, Json::parse(rows_json));
    } catch (const std::exception&) {
      // Rows that can't be parsed are treated like a missing column: they are answered as they
      // came, with `then` null.
      args.reset();
    }
    if (!args) return reply(both_answers(rows_json, "null"));
    CommandCall call{command.op, std::move(*args)};
    // Holds its own copies of the rows and the reply, as it may run after this callback has
    // returned.
    auto answered = [rows_json, reply](Outcome outcome) {
      reply(both_answers(rows_json, reply_text(std::move(outcome))));
    };
    if (!command_dispatcher(call, commands, services, runtime, answered))
      answered(Outcome::failure_message(command_not_found_message(call.name)));
  };
}

}  // namespace tamsel::platform
