/*
 * Checks how compositing is chosen from the graphics drivers and the environment, and how those
 * drivers are read from device folders. The first test hands driver names straight to
 * choose_compositing; the second builds a small device tree in a temporary home and runs
 * render_node_drivers on it. The two meet in the driver list, where an empty string stands for a
 * render node whose driver could not be named.
 */
#include "graphics/compositing_policy.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "test_support.h"

namespace tamsel::graphics {
namespace {

TEST(CompositingPolicy, OffWhereGlIsSoftwareEngineDefaultWithAGpuAndTheVariableWins) {
  struct Row {
    const char* name;
    std::vector<std::string> drivers;
    std::map<std::string, std::string> environment;
    Compositing expected;
  };
  // The variable is weighed first, then Mesa's settings, then the drivers: "on" beats
  // LIBGL_ALWAYS_SOFTWARE=1, which in turn beats i915. An empty list and a list holding one empty
  // name differ: the first has no render node and gives kOff, the second counts as a GPU.
  const std::vector<Row> rows = {
      {"no render node", {}, {}, Compositing::kOff},
      {"a GPU", {"i915"}, {}, Compositing::kEngineDefault},
      {"a GPU beside a virtual node", {"amdgpu", "vgem"}, {}, Compositing::kEngineDefault},
      {"a driver that cannot be named counts as a GPU", {""}, {}, Compositing::kEngineDefault},
      {"only nodes without 3D", {"vgem", "evdi"}, {}, Compositing::kOff},
      {"Mesa told to draw in software", {"i915"}, {{"LIBGL_ALWAYS_SOFTWARE", "1"}}, Compositing::kOff},
      {"Mesa's switch written as a word", {"i915"}, {{"LIBGL_ALWAYS_SOFTWARE", "True"}}, Compositing::kOff},
      {"Mesa's switch turned off", {"i915"}, {{"LIBGL_ALWAYS_SOFTWARE", "0"}}, Compositing::kEngineDefault},
      {"llvmpipe by name", {"nouveau"}, {{"GALLIUM_DRIVER", "llvmpipe"}}, Compositing::kOff},
      {"a hardware gallium driver by name", {"nouveau"}, {{"GALLIUM_DRIVER", "nouveau"}}, Compositing::kEngineDefault},
      {"the variable turns it on without a GPU", {}, {{"TAMSEL_COMPOSITING", "on"}}, Compositing::kEngineDefault},
      {"the variable turns it off with a GPU", {"i915"}, {{"TAMSEL_COMPOSITING", "OFF"}}, Compositing::kOff},
      {"the variable over Mesa's switch",
       {"i915"},
       {{"TAMSEL_COMPOSITING", "on"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}},
       Compositing::kEngineDefault},
      {"another value of the variable is not used", {}, {{"TAMSEL_COMPOSITING", "yes"}}, Compositing::kOff},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const EnvironmentLookup lookup = testing_support::environment_of(row.environment);
    const CompositingChoice choice = choose_compositing(row.drivers, lookup);
    // Printing the reason on a mismatch shows which rule decided the row.
    EXPECT_EQ(choice.compositing, row.expected) << choice.reason;
    EXPECT_FALSE(choice.reason.empty());
  }
}

TEST(CompositingPolicy, ReadsTheDriverOfEachRenderNode) {
  testing_support::TempHome home;
  const auto dev = home.root() / "dev-dri";
  const auto sys = home.root() / "sys-class-drm";
  std::filesystem::create_directories(dev);
  std::filesystem::create_directories(home.root() / "drivers" / "i915");
  for (const char* node : {"card0", "renderD128", "renderD129"}) std::ofstream(dev / node).put('\n');
  // renderD128 names its driver; renderD129 has no device entry; card0 is no render node.
  std::filesystem::create_directories(sys / "renderD128" / "device");
  // The driver's name comes from the last part of the link's target, here i915. The device folder
  // must exist before the link can be made in it.
  std::filesystem::create_directory_symlink(home.root() / "drivers" / "i915", sys / "renderD128" / "device" / "driver");

  // The expected list is not in node order: renderD129's empty name precedes the i915 of
  // renderD128. card0 adds no entry.
  EXPECT_EQ(render_node_drivers(dev, sys), (std::vector<std::string>{"", "i915"}));
  // A missing device folder gives an empty list, not an error.
  EXPECT_TRUE(render_node_drivers(home.root() / "no-such-folder", sys).empty());
}

}  // namespace
}  // namespace tamsel::graphics
