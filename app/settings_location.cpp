#include "app/settings_location.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vantrel::app {

std::string SettingsFilePath(const QString& programDirectory) {
  const QFileInfo beside(QDir(programDirectory).filePath("set.ini"));
  const bool portable = beside.exists() ? beside.isWritable() : QFileInfo(programDirectory).isWritable();
  if (portable) return beside.filePath().toStdString();
  const QString folder =
      QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath("vantrel");
  QDir().mkpath(folder);
  return QDir(folder).filePath("set.ini").toStdString();
}

}  // namespace vantrel::app
