#include "sources/add_dialog_patterns.h"

#include "imaging/formats/format_table.h"

namespace vantrel::sources {

QStringList AddDialogPatterns(const QString& sourceExtension) {
  const QString chosen = "*" + sourceExtension;
  QStringList patterns{chosen};
  for (const imaging::FormatRow& format : imaging::kFormats) {
    const QString pattern = "*" + QString::fromLatin1(format.extension.data(), format.extension.size());
    if (pattern != chosen) patterns << pattern;
  }
  return patterns;
}

}  // namespace vantrel::sources
