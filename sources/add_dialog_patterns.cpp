#include "sources/add_dialog_patterns.h"

namespace vantrel::sources {

QStringList AddDialogPatterns(const QString& sourceExtension) {
  static const QStringList kFormats = {"*.jpg", "*.bmp", "*.gif", "*.png", "*.tiff"};
  const QString chosen = "*" + sourceExtension;
  QStringList patterns{chosen};
  for (const QString& pattern : kFormats) {
    if (pattern != chosen) patterns << pattern;
  }
  return patterns;
}

}  // namespace vantrel::sources
