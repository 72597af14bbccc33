#include "single_instance.h"

#include <iostream>
#include <string>

#include "app_paths.h"

namespace tamsel::platform {

namespace {

GtkApplication* registered_application(GApplicationFlags flags, GError** error) {
  const std::string id(kAppIdentifier);
  GtkApplication* application = gtk_application_new(id.c_str(), flags);
  if (g_application_register(G_APPLICATION(application), nullptr, error)) return application;
  g_object_unref(application);
  return nullptr;
}

void present(GApplication*, gpointer window) { gtk_window_present(GTK_WINDOW(window)); }

}  // namespace

SingleInstance::SingleInstance() {
  GError* error = nullptr;
  // Without a session bus GLib registers the application as one of its own, without an error.
  application_ = registered_application(G_APPLICATION_DEFAULT_FLAGS, &error);
  if (application_ == nullptr) {
    std::cerr << "single_instance_unavailable: " << (error ? error->message : "unknown error") << '\n';
    g_clear_error(&error);
    application_ = registered_application(G_APPLICATION_NON_UNIQUE, nullptr);
    return;
  }
  if (!g_application_get_is_remote(G_APPLICATION(application_))) return;
  // Runs no loop here: it activates the running Tamsel (passing on this start's startup-notification
  // id, so the desktop lets its window come forward), sends that off and unregisters.
  g_application_run(G_APPLICATION(application_), 0, nullptr);
  handed_over_ = true;
}

SingleInstance::~SingleInstance() {
  if (application_ == nullptr) return;
  // The loop gives up the id as it ends; a start that failed before its loop gives it up here,
  // so that its failure dialog does not keep the next start from running.
  GDBusConnection* bus = g_application_get_is_registered(G_APPLICATION(application_))
                             ? g_application_get_dbus_connection(G_APPLICATION(application_))
                             : nullptr;
  if (bus != nullptr) {
    const std::string id(kAppIdentifier);
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
        g_variant_new("(s)", id.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (reply != nullptr) g_variant_unref(reply);
  }
  g_object_unref(application_);
}

void SingleInstance::present_when_asked(GtkWindow* window) {
  window_ = window;
  if (application_ == nullptr) return;
  // The window holds the application while it lives: the loop ends when it is gone.
  gtk_window_set_application(window, application_);
  g_signal_connect_object(application_, "activate", G_CALLBACK(present), window, static_cast<GConnectFlags>(0));
}

void SingleInstance::run() {
  if (application_ != nullptr) {
    g_application_run(G_APPLICATION(application_), 0, nullptr);
    return;
  }
  // Not even registered on its own: a plain loop.
  g_signal_connect(window_, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_main();
}

}  // namespace tamsel::platform
