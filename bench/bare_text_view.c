// The native reference for typing: a GtkTextView in a window of the given size
// holding a text file, the caret at its end and the end in view. Once the
// window has drawn it prints one JSON line with the window's title and where
// the text view is in the window, then stays open until standard input closes.
//
//   bare-text-view <text file> <width> <height> <font family> <font size in px> <line height in px>
#include <gtk/gtk.h>
#include <stdlib.h>

static GtkWidget* g_view;

static gboolean report_ready(gpointer window) {
  GtkAllocation area;
  gtk_widget_get_allocation(g_view, &area);
  int x = 0, y = 0;
  gtk_widget_translate_coordinates(g_view, GTK_WIDGET(window), 0, 0, &x, &y);
  g_print("{\"title\":\"%s\",\"x\":%d,\"y\":%d,\"width\":%d,\"height\":%d}\n", gtk_window_get_title(window), x, y,
          area.width, area.height);
  return G_SOURCE_REMOVE;
}

// The end is scrolled into view once the wrapped lines are measured, then the window reports.
static gboolean scroll_to_end(gpointer window) {
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(g_view));
  GtkTextIter end;
  gtk_text_buffer_get_end_iter(buffer, &end);
  gtk_text_buffer_place_cursor(buffer, &end);
  gtk_text_view_scroll_to_mark(GTK_TEXT_VIEW(g_view), gtk_text_buffer_get_insert(buffer), 0, FALSE, 0, 0);
  g_timeout_add(300, report_ready, window);
  return G_SOURCE_REMOVE;
}

static gboolean on_first_draw(GtkWidget* widget, cairo_t* cr, gpointer window) {
  (void)cr;
  g_signal_handlers_disconnect_by_func(widget, on_first_draw, window);
  g_idle_add_full(G_PRIORITY_LOW, scroll_to_end, window, NULL);
  return FALSE;
}

static gboolean on_input_closed(GIOChannel* channel, GIOCondition condition, gpointer unused) {
  (void)unused;
  gchar buffer[64];
  gsize read = 0;
  if ((condition & (G_IO_HUP | G_IO_ERR)) ||
      g_io_channel_read_chars(channel, buffer, sizeof buffer, &read, NULL) != G_IO_STATUS_NORMAL || read == 0) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc != 7) {
    g_printerr("usage: bare-text-view <text file> <width> <height> <font family> <font size> <line height>\n");
    return 2;
  }
  gchar* text = NULL;
  GError* error = NULL;
  if (!g_file_get_contents(argv[1], &text, NULL, &error)) {
    g_printerr("bare-text-view: %s\n", error->message);
    return 1;
  }

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), atoi(argv[2]), atoi(argv[3]));
  gtk_window_set_title(GTK_WINDOW(window), "bare-text-view");
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);

  g_view = gtk_text_view_new();
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(g_view), GTK_WRAP_WORD_CHAR);
  gtk_text_view_set_left_margin(GTK_TEXT_VIEW(g_view), 32);
  gtk_text_view_set_right_margin(GTK_TEXT_VIEW(g_view), 32);
  // The page's line height: half its leading above and below each line, wrapped ones too.
  const int half = MAX(0, (atoi(argv[6]) - atoi(argv[5])) / 2);
  gtk_text_view_set_pixels_above_lines(GTK_TEXT_VIEW(g_view), half);
  gtk_text_view_set_pixels_below_lines(GTK_TEXT_VIEW(g_view), half);
  gtk_text_view_set_pixels_inside_wrap(GTK_TEXT_VIEW(g_view), 2 * half);
  gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(g_view)), text, -1);
  g_free(text);
  GtkCssProvider* css = gtk_css_provider_new();
  gchar* rule = g_strdup_printf("textview { font-family: %s; font-size: %spx; }", argv[4], argv[5]);
  gtk_css_provider_load_from_data(css, rule, -1, NULL);
  g_free(rule);
  gtk_style_context_add_provider(gtk_widget_get_style_context(g_view), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);

  GtkWidget* scroller = gtk_scrolled_window_new(NULL, NULL);
  gtk_container_add(GTK_CONTAINER(scroller), g_view);
  gtk_container_add(GTK_CONTAINER(window), scroller);
  g_signal_connect_after(g_view, "draw", G_CALLBACK(on_first_draw), window);
  gtk_widget_show_all(window);
  gtk_widget_grab_focus(g_view);

  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_channel_set_encoding(input, NULL, NULL);
  g_io_add_watch(input, G_IO_IN | G_IO_HUP | G_IO_ERR, on_input_closed, NULL);
  gtk_main();
  return 0;
}
