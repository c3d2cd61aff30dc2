#include "pickers/reference_candidates.h"

#include <string>
#include <vector>

#include "batch/enumerate_folder.h"

namespace vantrel::pickers {

bool HasReferenceExtension(const QString& path) {
  const qsizetype dot = path.lastIndexOf('.');
  if (dot < 0) return false;
  const QString extension = path.mid(dot + 1);
  for (const char* listed : {"bmp", "jpg", "png", "gif", "tiff"}) {
    if (extension == QLatin1String(listed)) return true;
  }
  return false;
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
