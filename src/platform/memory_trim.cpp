#include "memory_trim.h"

#include <glib.h>
#include <malloc.h>

namespace tamsel::platform {

namespace {

constexpr std::size_t kLargeTransferBytes = 1 << 20;
constexpr guint kQuietMs = 1000;  // after the last large transfer: a burst of them is trimmed once

guint pending_trim = 0;

gboolean trim_now(gpointer) {
  pending_trim = 0;
  malloc_trim(0);
  return G_SOURCE_REMOVE;
}

}  // namespace

void note_bridge_transfer(std::size_t bytes) {
  if (bytes < kLargeTransferBytes) return;
  if (pending_trim != 0) g_source_remove(pending_trim);
  pending_trim = g_timeout_add(kQuietMs, trim_now, nullptr);
}

}  // namespace tamsel::platform
