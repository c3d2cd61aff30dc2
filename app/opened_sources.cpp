/*
 * Sorts the paths given at start into those that fit one source mode and those that do not.
 * SourcesFromArguments only looks at the file system and builds the result; OpenSources then hands
 * the fitting paths to the list in a single replace and reports the rest.
 */
#include "app/opened_sources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "sources/source_list.h"

namespace vantrel::app {

OpenedSources SourcesFromArguments(const QStringList& arguments) {
  OpenedSources opened;
  QStringList otherKind, missing;
  bool modeChosen = false;
  for (const QString& argument : arguments) {
    const QFileInfo info(argument);
    const QString path = QDir::cleanPath(info.absoluteFilePath());
    if (!info.exists()) {
      missing << path;
      continue;
    }
    // Missing paths were skipped above, so they cannot settle the mode: a missing path, then a
    // folder, then a file gives Folders, and the file ends up in otherKind.
    if (!modeChosen) {
      opened.mode = info.isDir() ? settings::SourceMode::Folders : settings::SourceMode::Files;
      modeChosen = true;
    }
    if (info.isDir() == (opened.mode == settings::SourceMode::Folders)) {
      opened.entries.push_back(path.toStdString());
    } else {
      otherKind << path;
    }
  }
  QStringList parts;
  if (!otherKind.isEmpty()) {
    parts << (opened.mode == settings::SourceMode::Folders ? QCoreApplication::translate("OpenedSources", "未加入文件 (来源为目录): ")
                                                           : QCoreApplication::translate("OpenedSources", "未加入文件夹 (来源为文件): ")) +
                 otherKind.join(QStringLiteral(", "));
  }
  if (!missing.isEmpty()) parts << QCoreApplication::translate("OpenedSources", "找不到: ") + missing.join(QStringLiteral(", "));
  opened.leftOut = parts.join('\n');
  return opened;
}

void OpenSources(sources::SourceList& list, const QStringList& arguments) {
  const OpenedSources opened = SourcesFromArguments(arguments);
  // Without this check a start with no usable path would pass an empty list and the default Files
  // mode to replace.
  if (!opened.entries.empty()) list.replace(opened.mode, opened.entries);
  if (opened.leftOut.isEmpty()) return;
  std::fprintf(stderr, "vantrel: %s\n", opened.leftOut.toUtf8().constData());
  list.tell(opened.leftOut);
}

}  // namespace vantrel::app
