/*
 * Decides whether compositing stays at the engine's default or is turned off, and records the
 * reason. The names from render_node_drivers are the input to choose_compositing, which lets its
 * own variable settle the matter first and otherwise asks choose_for_machine. That one tests for
 * forced software GL, then for missing render nodes, then for drivers without 3D.
 */
#include "compositing_policy.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <system_error>

namespace tamsel::graphics {

namespace {

std::string lower(std::string text) {
  // The unsigned char matters: tolower is undefined for negative values, which plain char can give
  // for non-ASCII bytes.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Mesa reads these as its own switches to the software rasterisers.
bool software_gl_forced(const EnvironmentLookup& environment) {
  const std::string always = lower(environment("LIBGL_ALWAYS_SOFTWARE").value_or(""));
  if (always == "1" || always == "true" || always == "yes" || always == "y") return true;
  const std::string gallium = lower(environment("GALLIUM_DRIVER").value_or(""));
  return gallium == "llvmpipe" || gallium == "softpipe" || gallium == "swr";
}

// Kernel drivers with a render node but no 3D engine behind it: Mesa draws in software for them.
bool draws_in_software(std::string_view driver) {
  constexpr std::array<std::string_view, 4> kWithout3d = {"vgem", "vkms", "evdi", "udl"};
  return std::find(kWithout3d.begin(), kWithout3d.end(), driver) != kWithout3d.end();
}

CompositingChoice choose_for_machine(const std::vector<std::string>& render_drivers,
                                     const EnvironmentLookup& environment) {
  // Tested before the drivers, because a GPU in the list would otherwise win although GL does not
  // use it.
  if (software_gl_forced(environment)) return {Compositing::kOff, "GL forced to software"};
  if (render_drivers.empty()) return {Compositing::kOff, "no GPU render node: GL is drawn in software"};
  // One render node with a real GPU behind it (or a driver we cannot name) is enough.
  const bool gpu = std::any_of(render_drivers.begin(), render_drivers.end(),
                               [](const std::string& driver) { return !draws_in_software(driver); });
  // {"vgem", "vkms"} ends here, while {"vgem", ""} does not: an unknown driver is not in the
  // software list and counts as a GPU.
  if (!gpu) return {Compositing::kOff, "the render nodes have no 3D engine: GL is drawn in software"};
  return {Compositing::kEngineDefault, "a GPU drives GL"};
}

}  // namespace

std::vector<std::string> render_node_drivers(const std::filesystem::path& dev_dri,
                                             const std::filesystem::path& drm_class) {
  std::vector<std::string> drivers;
  std::error_code error;
  // Errors end the loop instead of throwing. A missing folder gives an empty list, which is later
  // taken as no GPU; an error midway keeps the nodes found so far.
  for (std::filesystem::directory_iterator it(dev_dri, error), end; !error && it != end; it.increment(error)) {
    const std::string node = it->path().filename().string();
    // "renderD128" passes, "card0" does not.
    if (node.rfind("renderD", 0) != 0) continue;
    std::error_code link_error;
    // Only the last part of the link's target is used, so a target ending in "drivers/i915" gives
    // "i915". A failed read still adds an entry, keeping one per node.
    const auto driver = std::filesystem::read_symlink(drm_class / node / "device" / "driver", link_error);
    drivers.push_back(link_error ? "" : driver.filename().string());
  }
  // Directory order is unspecified; sorting gives the same list for the same machine.
  std::sort(drivers.begin(), drivers.end());
  return drivers;
}

CompositingChoice choose_compositing(const std::vector<std::string>& render_drivers,
                                     const EnvironmentLookup& environment) {
  const std::string wanted = lower(environment(kCompositingVariable).value_or(""));
  if (wanted == "on") return {Compositing::kEngineDefault, std::string(kCompositingVariable) + "=on"};
  if (wanted == "off") return {Compositing::kOff, std::string(kCompositingVariable) + "=off"};
  CompositingChoice choice = choose_for_machine(render_drivers, environment);
  // A value such as "auto" leaves the choice alone and only adds a note to the reason.
  if (!wanted.empty()) choice.reason += "; " + std::string(kCompositingVariable) + " is neither on nor off, so unused";
  return choice;
}

}  // namespace tamsel::graphics
