/*
 * Turns the imaging format table into filter strings for the add dialog, one per table row. The
 * row matching the given extension is found first and put in front; the other rows follow in table
 * order.
 */
#include "sources/add_dialog_patterns.h"

#include "imaging/formats/format_table.h"

namespace vantrel::sources {

namespace {

QString Latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// One filter per format: its listed extension, then every alias ("*.heic *.heif *.hif").
QString RowPatterns(const imaging::FormatRow& row) {
  // The extension brings its own dot and the aliases have none, hence "*" here but "*." for them.
  QString patterns = "*" + Latin1(row.extension);
  for (std::string_view alias : row.aliases)
    if (!alias.empty()) patterns += " *." + Latin1(alias);
  return patterns;
}

}  // namespace

QStringList AddDialogPatterns(const QString& sourceExtension) {
  QStringList patterns;
  const imaging::FormatRow* chosen = nullptr;
  for (const imaging::FormatRow& row : imaging::kFormats)
    if (Latin1(row.extension) == sourceExtension) chosen = &row;
  patterns << (chosen ? RowPatterns(*chosen) : "*" + sourceExtension);
  // Comparing addresses works because chosen points into kFormats itself; it keeps the first
  // filter from appearing twice.
  for (const imaging::FormatRow& row : imaging::kFormats)
    if (&row != chosen) patterns << RowPatterns(row);
  return patterns;
}

}  // namespace vantrel::sources
