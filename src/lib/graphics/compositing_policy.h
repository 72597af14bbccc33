#pragma once
// Whether the web view composites its page. Where GL is drawn by the CPU (no
// GPU, or Mesa told to use its software rasterisers) compositing costs more
// than it saves: each key takes several times longer to reach the screen, and
// the rasteriser's threads keep a core busy while nothing moves. There the
// page is painted without it; with a GPU the engine's default stands.
// TAMSEL_COMPOSITING=on or =off overrides the choice.
#include <filesystem>
#include <string>
#include <vector>

#include "environment.h"

namespace tamsel::graphics {

inline constexpr const char* kCompositingVariable = "TAMSEL_COMPOSITING";

enum class Compositing { kEngineDefault, kOff };

struct CompositingChoice {
  Compositing compositing = Compositing::kEngineDefault;
  std::string reason;  // what decided it, for a line in the log
};

// The kernel driver behind each DRM render node of `dev_dri` (/dev/dri/renderD*),
// read from `drm_class` (/sys/class/drm/<node>/device/driver); "" when unknown.
std::vector<std::string> render_node_drivers(const std::filesystem::path& dev_dri = "/dev/dri",
                                             const std::filesystem::path& drm_class = "/sys/class/drm");

// The choice for a machine whose render nodes have `render_drivers`.
CompositingChoice choose_compositing(const std::vector<std::string>& render_drivers,
                                     const EnvironmentLookup& environment);

}  // namespace tamsel::graphics
