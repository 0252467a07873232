// Saving downloads: a page of the app origin saves a file by following a link to a blob: address
// it made (or to one of its own files) with a download name. The user picks the place in a save
// dialog that opens in the Downloads folder with the suggested name; a cancelled dialog writes
// nothing, and an existing file is replaced only after the dialog's own confirmation. Downloads
// of every other address are cancelled before anything is written.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

namespace zavo::platform::gtk {

class DownloadPolicy {
 public:
  DownloadPolicy(std::string app_origin, WebKitWebView* view);
  ~DownloadPolicy();
  DownloadPolicy(const DownloadPolicy&) = delete;
  DownloadPolicy& operator=(const DownloadPolicy&) = delete;

 private:
  static void on_download_started(WebKitWebContext* context, WebKitDownload* download,
                                  gpointer self);

  std::string app_origin_;
  WebKitWebView* view_;
};

// The folder a save dialog opens in: the user's Downloads folder, or the home folder when there
// is none.
std::string download_folder();

// Window tests answer save dialogs instead of a person: given the dialog as it would be shown,
// the path to save to, or nothing for Cancel. An empty function shows real dialogs again.
using SaveDialogAnswerer = std::function<std::optional<std::string>(GtkFileChooser* dialog)>;
void answer_save_dialogs_with(SaveDialogAnswerer answerer);

}  // namespace zavo::platform::gtk
