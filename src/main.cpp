// Process entry: reads no arguments and runs the application.
#include "shell.h"
#include "startup.h"

int main() { return tamsel::run({tamsel::platform::run_application, tamsel::platform::show_start_failure}); }
