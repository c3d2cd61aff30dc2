/*
 * Sorts dropped URLs into paths that fit the current mode and a count of the rest, then words that
 * count for the user. The test looks at the disk and at the file's extension, not at its contents.
 */
#include "sources/dropped_entries.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "imaging/formats/format_table.h"

namespace vantrel::sources {
namespace {

bool IsPictureName(const QFileInfo& file) {
  // suffix() is the part after the last dot, so "a.b.png" gives "png". The bytes need a named
  // variable because the string_view below points into them.
  const QByteArray extension = file.suffix().toUtf8();
  return !extension.isEmpty() &&
         imaging::FormatForExtension(std::string_view(extension.constData(), static_cast<std::size_t>(extension.size())))
             .has_value();
}

}  // namespace

DroppedEntries SortDrop(const QList<QUrl>& urls, bool fileMode) {
  DroppedEntries sorted;
  for (const QUrl& url : urls) {
    const QFileInfo file(url.toLocalFile());
    // A path that no longer exists fails both isFile and isDir and so counts as ignored.
    const bool fits = url.isLocalFile() && (fileMode ? file.isFile() && IsPictureName(file) : file.isDir());
    if (fits) {
      sorted.accepted << QDir::toNativeSeparators(QDir::cleanPath(file.absoluteFilePath()));
    } else {
      ++sorted.ignored;
    }
  }
  return sorted;
}

QString IgnoredDropText(int ignored, bool fileMode) {
  if (ignored <= 0) return {};
  return QCoreApplication::translate("SourceList", "已忽略 %1 项: %2")
      .arg(ignored)
      .arg(fileMode ? QCoreApplication::translate("SourceList", "来自文件时只添加图片文件")
                    : QCoreApplication::translate("SourceList", "来自目录时只添加文件夹"));
}

}  // namespace vantrel::sources
