/*
 * Decides which downloads of one web view may go ahead and where they are written. When a download
 * starts, the policy cancels it or connects the handlers for its later stages. WebKit then asks
 * for a destination, the dialog's answer passes through save_to, and a failure other than a cancel
 * shows a message. The context's signal holds a bare pointer to the DownloadPolicy, which
 * therefore has to be destroyed while its view still exists.
 */
#include "platform/gtk/downloads.hpp"

#include <utility>

#include "app/navigation_rules.hpp"

namespace zavo::platform::gtk {
namespace {

inline constexpr const char* kSaveFailed = "The file could not be saved.";

// One answerer for the whole process, created empty on first use; while it is empty, real dialogs
// are shown.
SaveDialogAnswerer& test_answerer() {
  static SaveDialogAnswerer answerer;
  return answerer;
}

// The dialog's answer: the path, or nothing for Cancel.
void save_to(WebKitDownload* download, const std::optional<std::string>& path) {
  if (!path) {
    webkit_download_cancel(download);
    return;
  }
  // The dialog asked before it returned a name that exists; a file that appears after the answer
  // is kept (WebKit then fails the download).
  webkit_download_set_allow_overwrite(download, g_file_test(path->c_str(), G_FILE_TEST_EXISTS));
  webkit_download_set_destination(download, path->c_str());
}

std::optional<std::string> chosen_path(GtkFileChooser* chooser) {
  // Null when the choice has no local path, which save_to then treats like Cancel. The returned
  // text has to be freed here.
  char* file = gtk_file_chooser_get_filename(chooser);
  if (file == nullptr) {
    return std::nullopt;
  }
  std::string path(file);
  g_free(file);
  return path;
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* download = static_cast<WebKitDownload*>(data);
  save_to(download,
          response == GTK_RESPONSE_ACCEPT ? chosen_path(GTK_FILE_CHOOSER(dialog)) : std::nullopt);
  // Releases the reference on_decide_destination took to keep the download alive while the dialog
  // was open, then the dialog itself.
  g_object_unref(download);
  g_object_unref(dialog);
}

GtkWindow* window_of(WebKitDownload* download) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  // For a view that sits in no window GTK returns the topmost widget it finds, possibly the view
  // itself, hence the type check below. Without a window the dialogs open with no parent.
  GtkWidget* top = view ? gtk_widget_get_toplevel(GTK_WIDGET(view)) : nullptr;
  return top && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      "Save File", window_of(download), GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_current_folder(chooser, download_folder().c_str());
  gtk_file_chooser_set_current_name(chooser,
                                    app::download_file_name(suggested ? suggested : "").c_str());
  // The answer comes within this call, so the download needs no extra reference and the dialog is
  // dropped unshown.
  if (const SaveDialogAnswerer& answer = test_answerer()) {
    save_to(download, answer(chooser));
    g_object_unref(dialog);
    return TRUE;
  }
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), g_object_ref(download));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  // WebKit holds the download until the dialog's answer sets a destination or cancels it.
  return TRUE;
}

void on_failed(WebKitDownload* download, GError* error, gpointer) {
  // A cancel from save_to ends here as well, and the user's own choice is not reported as an
  // error.
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
    return;
  }
  GtkWidget* message =
      gtk_message_dialog_new(window_of(download), GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_ERROR,
                             GTK_BUTTONS_CLOSE, "%s", kSaveFailed);
  g_signal_connect(message, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(message);
}

}  // namespace

DownloadPolicy::DownloadPolicy(std::string app_origin, WebKitWebView* view)
    : app_origin_(std::move(app_origin)), view_(view) {
  g_signal_connect(webkit_web_view_get_context(view_), "download-started",
                   G_CALLBACK(on_download_started), this);
}

DownloadPolicy::~DownloadPolicy() {
  // Without this, the context could call on_download_started with a destroyed policy.
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_context(view_), this);
}

void DownloadPolicy::on_download_started(WebKitWebContext*, WebKitDownload* download,
                                         gpointer self) {
  auto* policy = static_cast<DownloadPolicy*>(self);
  WebKitWebView* from = webkit_download_get_web_view(download);
  if (from != nullptr && from != policy->view_) {
    return;  // another view's download, decided by its own policy
  }
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  // A download that belongs to no view cannot be tied to a page, so it is refused, as is one
  // without an address.
  if (from == nullptr || uri == nullptr || !app::may_download(uri, policy->app_origin_)) {
    webkit_download_cancel(download);
    return;
  }
  // Connected after the refusals above, so a refused download opens neither a save dialog nor an
  // error message.
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), nullptr);
}

std::string download_folder() {
  const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (downloads != nullptr && g_file_test(downloads, G_FILE_TEST_IS_DIR)) {
    return downloads;
  }
  return g_get_home_dir();
}

void answer_save_dialogs_with(SaveDialogAnswerer answerer) {
  test_answerer() = std::move(answerer);
}

}  // namespace zavo::platform::gtk
