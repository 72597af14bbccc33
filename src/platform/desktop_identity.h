#pragma once
// The names the desktop knows Tamsel by: the application id as program name
// and window class (the launcher's StartupWMClass matches the window's
// WM_CLASS), and 塔姆塞 as the application name.
namespace tamsel::platform {

// Starts GTK under those names; false when there is no display. Safe to call again.
bool start_gtk();

}  // namespace tamsel::platform
