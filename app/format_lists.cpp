/*
 * Tops up the two format combo boxes from the shared format table, in table order.
 */
#include "app/format_lists.h"

#include "imaging/formats/format_table.h"

namespace vantrel::app {
namespace {

void appendMissing(QComboBox* list, bool writtenOnly) {
  for (const imaging::FormatRow& row : imaging::kFormats) {
    if (writtenOnly && !row.writable()) continue;
    const QString item = QString::fromLatin1(row.extension.data(), static_cast<int>(row.extension.size()));
    // findText() gives -1 for an absent item; this check keeps designed entries single and makes a
    // repeated call harmless.
    if (list->findText(item) < 0) list->addItem(item);
  }
}

}  // namespace

void AppendNewerFormats(QComboBox* sourceFormats, QComboBox* targetFormats) {
  appendMissing(sourceFormats, false);
  appendMissing(targetFormats, true);
}

}  // namespace vantrel::app
