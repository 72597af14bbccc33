#include "dialogs.h"

#include <cctype>
#include <filesystem>
#include <memory>

namespace tamsel::platform {

namespace {

// GTK 3 matches patterns by case; "*.[tT][xX][tT]" finds TXT and txt alike.
std::string case_blind_pattern(const std::string& extension) {
  std::string pattern = "*.";
  for (unsigned char c : extension) {
    if (std::isalpha(c)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(c));
      pattern += static_cast<char>(std::toupper(c));
      pattern += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']') {
      pattern += '?';
    } else {
      pattern += static_cast<char>(c);
    }
  }
  return pattern;
}

struct Pending {
  GtkFileChooserNative* dialog;
  DialogDone done;
};

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
  std::optional<std::string> path;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (gchar* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      path = chosen;
      g_free(chosen);
    }
  }
  DialogDone done = std::move(pending->done);
  g_object_unref(pending->dialog);
  done(std::move(path));
}

void show(GtkFileChooserNative* dialog, DialogDone done) {
  auto* pending = new Pending{dialog, std::move(done)};
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), pending);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace

void show_save_dialog(GtkWindow* parent, const SaveDialogOptions& options, DialogDone done) {
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      options.title.empty() ? "保存" : options.title.c_str(), parent, GTK_FILE_CHOOSER_ACTION_SAVE, "保存(_S)",
      "取消(_C)");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_create_folders(chooser, options.can_create_directories);
  if (!options.default_path.empty()) {
    std::filesystem::path proposed(options.default_path);
    if (proposed.is_absolute() && proposed.has_parent_path())
      gtk_file_chooser_set_current_folder(chooser, proposed.parent_path().c_str());
    if (proposed.has_filename()) gtk_file_chooser_set_current_name(chooser, proposed.filename().c_str());
  }
  for (const auto& filter : options.filters) {
    GtkFileFilter* file_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(file_filter, filter.name.c_str());
    for (const auto& extension : filter.extensions)
      gtk_file_filter_add_pattern(file_filter, extension == "*" ? "*" : case_blind_pattern(extension).c_str());
    gtk_file_chooser_add_filter(chooser, file_filter);  // takes the floating reference
  }
  show(dialog, std::move(done));
}

void show_open_dialog(GtkWindow* parent, const OpenDialogOptions& options, DialogDone done) {
  GtkFileChooserAction action = options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      options.title.empty() ? "选择" : options.title.c_str(), parent, action, "选择(_O)", "取消(_C)");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_create_folders(chooser, options.can_create_directories);
  if (!options.default_path.empty()) gtk_file_chooser_set_current_folder(chooser, options.default_path.c_str());
  show(dialog, std::move(done));
}

}  // namespace tamsel::platform
