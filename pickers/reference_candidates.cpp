/*
 * Lists the pictures that can serve as a reference: the given entries untouched, or the files
 * found in the given folders, filtered by an exact extension match against the format table.
 */
#include "pickers/reference_candidates.h"

#include <string>
#include <vector>

#include "batch/enumerate_folder.h"
#include "imaging/formats/format_table.h"

namespace vantrel::pickers {

bool HasReferenceExtension(const QString& path) {
  // The whole path is searched, so "a.b/pic" yields "b/pic", which matches no format.
  const qsizetype dot = path.lastIndexOf('.');
  if (dot < 0) return false;
  const std::string extension = path.mid(dot + 1).toStdString();
  // Aliases and other letter cases are refused here.
  return imaging::FormatForExtension(extension, {.ignoreCase = false, .aliases = false}).has_value();
}

QStringList ReferenceCandidates(bool fileMode, const QStringList& entries) {
  if (fileMode) return entries;
  QStringList candidates;
  for (const QString& folder : entries) {
    std::vector<std::string> files;
    batch::EnumerateFolder(folder.toStdString(), "*.*", files);
    for (const std::string& file : files) {
      const QString path = QString::fromStdString(file);
      if (HasReferenceExtension(path)) candidates << path;
    }
  }
  return candidates;
}

}  // namespace vantrel::pickers
