#include "app/settings_location.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace vantrel::app {

namespace {

// Tried rather than judged from permission bits, which say yes to root even
// where the file system says no.
bool canWriteBeside(const QString& folder, const QString& file) {
  QFile existing(file);
  if (existing.exists()) return existing.open(QIODevice::WriteOnly | QIODevice::Append);
  QTemporaryFile probe(QDir(folder).filePath("set.ini.XXXXXX"));
  return probe.open();
}

}  // namespace

std::string SettingsFilePath(const QString& programDirectory) {
  const QString beside = QDir(programDirectory).filePath("set.ini");
  if (canWriteBeside(programDirectory, beside)) return beside.toStdString();
  const QString folder =
      QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath("vantrel");
  QDir().mkpath(folder);
  return QDir(folder).filePath("set.ini").toStdString();
}

}  // namespace vantrel::app
