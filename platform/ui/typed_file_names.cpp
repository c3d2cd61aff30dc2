/*
 * Splits the text of a name field into names and makes each an absolute, cleaned path.
 */
#include "platform/ui/typed_file_names.h"

#include <QDir>

namespace vantrel::ui {

QStringList TypedFileNames(const QString& text, const QString& folder) {
  QStringList names;
  if (text.contains('"')) {
    // Quoted names; text outside the quotes separates them.
    const QStringList parts = text.split('"');
    // Odd parts lie inside quotes: "a" "b" splits into five parts, with a at 1 and b at 3.
    for (int i = 1; i < parts.size(); i += 2) names << parts[i].trimmed();
  } else {
    names << text.trimmed();
  }
  QStringList paths;
  const QDir dir(folder);
  for (const QString& name : names) {
    if (name.isEmpty()) continue;
    paths << QDir::toNativeSeparators(QDir::cleanPath(dir.absoluteFilePath(name)));
  }
  return paths;
}

}  // namespace vantrel::ui
