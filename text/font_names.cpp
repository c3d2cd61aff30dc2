/*
 * Checks a font name against the installed families and ranks those families by spelling for
 * suggestions. Both take the list from QFontDatabase and ignore letter case; the ranking counts
 * the edits between the lowered names.
 */
#include "text/font_names.h"

#include <QFontDatabase>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <numeric>

#include "text/watermark_text.h"

namespace vantrel::text {
namespace {

// Edits (insert, delete, replace one character) that turn a into b.
std::size_t editDistance(const QString& a, const QString& b) {
  // One row of the edit table is enough: row[j] is the distance from the part of a read so far to
  // the first j characters of b. For "ab" and "b" the row goes 0 1, then 1 1, then 2 1, so the
  // distance is 1.
  std::vector<std::size_t> row(static_cast<std::size_t>(b.size()) + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (qsizetype i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = static_cast<std::size_t>(i);
    for (qsizetype j = 1; j <= b.size(); ++j) {
      // The old value is saved before it is overwritten, since the next column needs it as its
      // diagonal.
      const std::size_t above = row[static_cast<std::size_t>(j)];
      row[static_cast<std::size_t>(j)] =
          std::min({above + 1, row[static_cast<std::size_t>(j) - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row.back();
}

}  // namespace

bool IsUsableFontName(const std::string& name) {
  // Mapped names pass without being looked up among the installed families.
  if (IsMappedFontName(name)) return true;
  const QString family = QString::fromStdString(name);
  const QStringList installed = QFontDatabase::families();
  return std::any_of(installed.begin(), installed.end(),
                     [&](const QString& f) { return f.compare(family, Qt::CaseInsensitive) == 0; });
}

std::vector<std::string> NearestFontFamilies(const std::string& name, std::size_t count) {
  const QString wanted = QString::fromStdString(name).toLower();
  std::vector<std::pair<std::size_t, QString>> ranked;
  for (const QString& family : QFontDatabase::families()) ranked.emplace_back(editDistance(wanted, family.toLower()), family);
  // Stable, so families at equal distance keep the order Qt lists them in.
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> nearest;
  for (std::size_t i = 0; i < ranked.size() && i < count; ++i) nearest.push_back(ranked[i].second.toStdString());
  return nearest;
}

}  // namespace vantrel::text
