#pragma once
// One open call of the page: answered exactly once, from any thread; the
// answer is carried to the GTK main loop and handed to the page there.
// The whole save path: docs/save-path.md.
#include <webkit2/webkit2.h>

#include <functional>

#include "outcome.h"

namespace tamsel::platform {

// The page's pending reply as a callable that any thread may call once.
// If every copy is dropped without an answer, the page still gets an error,
// never an undefined reply.
// `context` is the JavaScript context of the message being answered.
std::function<void(Outcome)> reply_on_main_loop(WebKitScriptMessageReply* reply, JSCContext* context);

}  // namespace tamsel::platform
