#include "app/settings_location.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace vantrel::app {

namespace {

// Where packages put programs. Folders are compared after resolving links, so
// /bin on a merged-/usr system counts as /usr/bin.
bool isSystemFolder(const QString& folder) {
  QString path = QFileInfo(folder).canonicalFilePath();
  if (path.isEmpty()) path = QDir::cleanPath(QDir(folder).absolutePath());
  for (const char* root : {"/usr", "/opt"}) {
    if (path == QLatin1String(root) || path.startsWith(QLatin1String(root) + '/')) return true;
  }
  return false;
}

// Tried rather than judged from permission bits, which say yes to root even
// where the file system says no.
bool canCreateFileIn(const QString& folder) {
  QTemporaryFile probe(QDir(folder).filePath("set.ini.XXXXXX"));
  return probe.open();
}

}  // namespace

std::string SettingsFilePath(const QString& programDirectory) {
  const QString beside = QDir(programDirectory).filePath("set.ini");
  if (QFileInfo::exists(beside)) return beside.toStdString();
  if (!isSystemFolder(programDirectory) && canCreateFileIn(programDirectory)) return beside.toStdString();
  const QString folder =
      QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath("vantrel");
  QDir().mkpath(folder);
  return QDir(folder).filePath("set.ini").toStdString();
}

}  // namespace vantrel::app
