#pragma once
// A large bridge message (a novel's rows, a batch of chapter files) passes
// through several buffers on its way; the C library keeps the freed memory
// for reuse, so the app would stay as large as its largest transfer. Shortly
// after the last large one, the freed memory goes back to the system.
#include <cstddef>

namespace tamsel::platform {

// Call on the main loop with the size of a message or reply just handled.
void note_bridge_transfer(std::size_t bytes);

}  // namespace tamsel::platform
