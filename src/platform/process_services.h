#pragma once
// The own commands' services for the life of the process: the desktop's
// Secret Service as the credential store, and cloud requests with the
// session token store and the built-in origin.
#include "command_table.h"

namespace tamsel::platform {

const CommandServices& process_command_services();

}  // namespace tamsel::platform
