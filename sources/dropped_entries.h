#pragma once
#include <QList>
#include <QStringList>
#include <QUrl>

namespace vantrel::sources {

struct DroppedEntries {
  QStringList accepted;  // paths for the list, in drop order
  int ignored = 0;       // what did not fit the mode
};

// What a drop on the source list adds: in file mode the picture files (by
// their extension), in folder mode the folders. Anything else is ignored.
DroppedEntries SortDrop(const QList<QUrl>& urls, bool fileMode);

// The short text that says what a drop ignored; empty when nothing was.
QString IgnoredDropText(int ignored, bool fileMode);

}  // namespace vantrel::sources
