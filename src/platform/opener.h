#pragma once
// Hands a URL to the system's default handler (the browser, the mail program).
#include <functional>
#include <optional>
#include <string>

namespace tamsel::platform {

// Runs on the GTK main loop; `done` gets the error text, or nothing on success.
void open_with_system(const std::string& url, std::function<void(std::optional<std::string> error)> done);

}  // namespace tamsel::platform
