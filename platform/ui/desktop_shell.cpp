/*
 * Passes a folder to the desktop's opener as a file URL, refusing an empty name.
 */
#include <QDesktopServices>
#include <QUrl>

#include "platform/ui/dialogs.h"

namespace vantrel::ui {

bool Dialogs::openFolder(const QString& folder) {
  if (folder.isEmpty()) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace vantrel::ui
