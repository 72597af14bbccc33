/*
 * Shows GTK's native file chooser without blocking and hands the chosen path, or nothing, to a
 * callback. Both public functions build a chooser and pass it to `show`, which parks the callback
 * in a heap record that the response handler takes back and frees. A save has one more step: the
 * typed name may gain an extension, and if the changed name already exists a second question is
 * asked. Declining it starts the save again with the same callback, so the caller hears only the
 * final answer.
 */
#include "dialogs.h"

#include <cctype>
#include <filesystem>
#include <memory>

#include "save_name.h"

namespace tamsel::platform {

namespace {

// GTK 3 matches patterns by case; "*.[tT][xX][tT]" finds TXT and txt alike.
std::string case_blind_pattern(const std::string& extension) {
  // Takes an extension without its dot: "mp3" becomes "*.[mM][pP]3". A wildcard or bracket in it
  // turns into "?", which matches any one character, so it can't open a set or match text of any
  // length.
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

// Owns the record from here on, so it must run once per dialog. `path` stays empty on cancel and
// when GTK has no local filename for the choice.
void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
  std::optional<std::string> path;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (gchar* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      path = chosen;
      g_free(chosen);
    }
  }
  // The callback is moved out and the dialog released first, because the callback may open another
  // dialog before it returns.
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

// Where a save starts when the app proposes only a name: the writer's documents, else home (never
// the folder the app happened to be started from).
std::string default_save_folder() {
  // GLib returns null when no documents folder is known, and a known one may have been deleted.
  const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  if (documents && g_file_test(documents, G_FILE_TEST_IS_DIR)) return documents;
  return g_get_home_dir();
}

std::vector<std::string> offered_extensions(const SaveDialogOptions& options) {
  std::vector<std::string> extensions;
  for (const auto& filter : options.filters)
    extensions.insert(extensions.end(), filter.extensions.begin(), filter.extensions.end());
  return extensions;
}

struct PendingSave {
  GtkWindow* parent;
  // A copy, kept so that the chooser can be opened again with the same title and filters.
  SaveDialogOptions options;
  std::filesystem::path path;
  DialogDone done;
};

// GTK asked about replacing only the name as typed; a file that the added
// extension names is asked about here. Declining opens the chooser again.
void on_replace_response(GtkDialog* question, gint response, gpointer data) {
  std::unique_ptr<PendingSave> pending(static_cast<PendingSave*>(data));
  gtk_widget_destroy(GTK_WIDGET(question));
  if (response == GTK_RESPONSE_ACCEPT) return pending->done(pending->path.string());
  SaveDialogOptions again = std::move(pending->options);
  // The full path makes the chooser reopen in the same folder with the extended name filled in.
  again.default_path = pending->path.string();
  show_save_dialog(pending->parent, again, std::move(pending->done));
}

void confirm_replace(std::unique_ptr<PendingSave> pending) {
  GtkWidget* question = gtk_message_dialog_new(
      pending->parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "名为“%s”的文件已存在。要替换它吗？", pending->path.filename().c_str());
  gtk_window_set_title(GTK_WINDOW(question), "替换文件");
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(question), "它在“%s”中，替换会覆盖原有内容。",
                                           pending->path.parent_path().c_str());
  gtk_dialog_add_buttons(GTK_DIALOG(question), "取消(_C)", GTK_RESPONSE_CANCEL, "替换(_R)", GTK_RESPONSE_ACCEPT,
                         nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(question), GTK_RESPONSE_ACCEPT);
  g_signal_connect(question, "response", G_CALLBACK(on_replace_response), pending.release());
  gtk_widget_show(question);
}

}  // namespace

void show_save_dialog(GtkWindow* parent, const SaveDialogOptions& options, DialogDone done) {
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(options.title.empty() ? "保存" : options.title.c_str(), parent,
                                  GTK_FILE_CHOOSER_ACTION_SAVE, "保存(_S)", "取消(_C)");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_create_folders(chooser, options.can_create_directories);
  const std::filesystem::path proposed(options.default_path);
  // "/home/a/n.txt" opens /home/a and proposes n.txt; "n.txt" and "sub/n.txt" open the default
  // folder and still propose n.txt; "/home/a/" opens /home/a and proposes no name.
  const bool names_folder = proposed.is_absolute() && proposed.has_parent_path();
  const std::string folder = names_folder ? proposed.parent_path().string() : default_save_folder();
  gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  if (proposed.has_filename()) gtk_file_chooser_set_current_name(chooser, proposed.filename().c_str());
  for (const auto& filter : options.filters) {
    GtkFileFilter* file_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(file_filter, filter.name.c_str());
    // "*" is passed as it is to match every file; the helper would turn it into "*.?", which needs
    // a one-character extension.
    for (const auto& extension : filter.extensions)
      gtk_file_filter_add_pattern(file_filter, extension == "*" ? "*" : case_blind_pattern(extension).c_str());
    gtk_file_chooser_add_filter(chooser, file_filter);  // takes the floating reference
  }
  // The options are copied into the callback because the chooser outlives this call.
  show(dialog, [parent, options, done = std::move(done)](std::optional<std::string> typed) mutable {
    if (!typed) return done(std::nullopt);
    const std::filesystem::path path = with_offered_extension(*typed, offered_extensions(options));
    std::error_code error;
    // An unchanged name was already confirmed by GTK, and a free one needs no question. The
    // error_code overload keeps a failed lookup from throwing inside a GTK signal handler.
    if (path == std::filesystem::path(*typed) || !std::filesystem::exists(path, error)) return done(path.string());
    confirm_replace(std::make_unique<PendingSave>(PendingSave{parent, options, path, std::move(done)}));
  });
}

void show_open_dialog(GtkWindow* parent, const OpenDialogOptions& options, DialogDone done) {
  GtkFileChooserAction action =
      options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(options.title.empty() ? "选择" : options.title.c_str(),
                                                             parent, action, "选择(_O)", "取消(_C)");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_create_folders(chooser, options.can_create_directories);
  // An empty path leaves the starting folder to GTK.
  if (!options.default_path.empty()) gtk_file_chooser_set_current_folder(chooser, options.default_path.c_str());
  show(dialog, std::move(done));
}

}  // namespace tamsel::platform
