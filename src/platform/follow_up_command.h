#pragma once
// A statement and the own command that must follow it, in one message: the
// page's `plugin:sql|select` may carry `then` = {op, args, fromRow}. The
// command runs only once the statement has succeeded, on the own commands'
// serial worker like any other in-call command, with `args` completed from
// the statement's first row (each key named in `fromRow` takes that row's
// column of the same name). Without a first row, or with one of those columns
// null, the command does not run. The page thus saves the two trips it would
// otherwise make between the statement's answer and the command, and a
// statement that failed still leaves nothing behind it.
//
// The reply: the statement's failure as it came, or {rows, then}, `then`
// being the command's own reply ({ok, value} or {ok, error}) or null when it
// did not run. The rows are answered inline (no texts apart).
// The whole save path: docs/save-path.md.
#include <optional>
#include <string>
#include <vector>

#include "bridge_routing.h"

namespace tamsel::platform {

struct FollowUpCommand {
  std::string op;
  Json args = Json::object();
  std::vector<std::string> from_row;
};

// Takes `then` out of a select's arguments, leaving what the select itself
// reads. Nothing when there is none; an ArgumentError, worded for the host
// operation `caller`, when it cannot be read or names no own command.
std::optional<FollowUpCommand> take_follow_up(const std::string& caller, Json& args, CommandTable commands);

// The reply the statement answers through: it starts the command when the
// statement succeeded and answers `reply` once, with both answers.
Reply reply_after_follow_up(FollowUpCommand command, const BridgeTargets& targets, Reply reply);

}  // namespace tamsel::platform
