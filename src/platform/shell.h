#pragma once
// The desktop shell behind one small interface: the Linux backend (GTK 3 +
// WebKitGTK) implements it; another platform's backend can sit beside it.
#include <optional>
#include <string>

#include "startup.h"

namespace tamsel::platform {

// Sets up the builder's services in order (the SQL service opens and migrates
// the database first), then creates the window and runs the event loop until
// it closes. Answers the failure when the run fails. When Tamsel already runs
// in this desktop session, its window is presented instead and nothing else
// happens: that is a successful run.
std::optional<RunFailure> run_application(ApplicationBuilder builder, AppContext context);

// Shows a start-up failure in a native dialog titled 塔姆塞 and returns once
// the writer closed it; without a display it shows nothing and returns.
void show_start_failure(const StartFailure& failure);

}  // namespace tamsel::platform
