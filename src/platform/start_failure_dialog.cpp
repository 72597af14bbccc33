// The dialog that tells the writer why Tamsel did not open.
#include <gtk/gtk.h>

#include "app_window.h"
#include "desktop_identity.h"
#include "embedded_files.h"
#include "shell.h"

namespace tamsel::platform {

namespace {

// The message may hold a path or an engine error the writer wants to copy.
void make_texts_selectable(GtkMessageDialog* dialog) {
  GList* labels = gtk_container_get_children(GTK_CONTAINER(gtk_message_dialog_get_message_area(dialog)));
  for (GList* item = labels; item != nullptr; item = item->next)
    if (GTK_IS_LABEL(item->data)) gtk_label_set_selectable(GTK_LABEL(item->data), TRUE);
  g_list_free(labels);
}

}  // namespace

void show_start_failure(const StartFailure& failure) {
  if (!start_gtk()) return;  // no display: the line on standard error is all

  std::string detail = failure.message;
  if (!failure.database_path.empty()) detail += "\n\n数据库：" + failure.database_path;
  detail += "\n\n" + (failure.advice.empty() ? "请检查这个文件和它所在的文件夹，然后再打开塔姆塞。" : failure.advice);

  GtkWidget* dialog =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_NONE, "%s", "塔姆塞无法启动");
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", detail.c_str());
  GtkWidget* quit = gtk_dialog_add_button(GTK_DIALOG(dialog), "退出(_Q)", GTK_RESPONSE_CLOSE);
  gtk_window_set_title(GTK_WINDOW(dialog), "塔姆塞");
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  set_window_icons(GTK_WINDOW(dialog), &icon_files());
  make_texts_selectable(GTK_MESSAGE_DIALOG(dialog));
  gtk_widget_grab_focus(quit);  // not a label, which would show its text selected

  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  while (gtk_events_pending()) gtk_main_iteration();
}

}  // namespace tamsel::platform
