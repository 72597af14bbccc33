/*
 * Builds the main top-level window from the context's configuration and gives windows their icons
 * from embedded PNGs. Each icon is looked up and decoded separately, so a missing or undecodable
 * one is skipped and the rest still apply. The window is returned without being shown.
 */
#include "app_window.h"

#include <string>

namespace tamsel::platform {

namespace {

GdkPixbuf* icon_from_table(const EmbeddedFileTable* icons, const char* key) {
  if (icons == nullptr) return nullptr;
  std::optional<EmbeddedFile> png = read_embedded_file(*icons, key);
  if (!png) return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  GdkPixbuf* pixbuf = nullptr;
  if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png->bytes.data()), png->bytes.size(), nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    // The loader owns the pixbuf, so without this extra reference it would die with the loader
    // below.
    if (pixbuf) g_object_ref(pixbuf);
  } else {
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_object_unref(loader);
  return pixbuf;
}

}  // namespace

void set_window_icons(GtkWindow* window, const EmbeddedFileTable* icons) {
  GList* list = nullptr;
  for (const char* key : {"/32x32.png", "/128x128.png", "/128x128@2x.png"})
    if (GdkPixbuf* pixbuf = icon_from_table(icons, key)) list = g_list_append(list, pixbuf);
  if (list != nullptr) gtk_window_set_icon_list(window, list);
  // GTK keeps its own references to the icons, so the list and ours are released here.
  g_list_free_full(list, g_object_unref);
}

GtkWindow* create_main_window(const AppContext& context) {
  const WindowConfig& config = context.window;
  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  // Bridge::window_label reads this name back, and host operations are refused unless it equals
  // the configured label.
  gtk_widget_set_name(GTK_WIDGET(window), config.label.c_str());
  gtk_window_set_role(window, config.label.c_str());
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_default_size(window, config.width, config.height);
  GdkGeometry hints{};
  hints.min_width = config.min_width;
  hints.min_height = config.min_height;
  gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  if (config.centered) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  set_window_icons(window, context.icons);
  return window;
}

}  // namespace tamsel::platform
