#pragma once
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "settings/settings_store.h"

namespace vantrel::sources {
class SourceList;
}

namespace vantrel::app {

// What `vantrel FILE_OR_FOLDER...` (a file manager's "open with") puts into
// the source list. The first argument that exists decides the mode: folders
// give folder mode, files give file mode. Arguments of the other kind, and
// those that do not exist, are left out, and leftOut says which.
struct OpenedSources {
  settings::SourceMode mode = settings::SourceMode::Files;
  std::vector<std::string> entries;  // absolute paths, in the order given
  QString leftOut;                   // empty when everything was taken
};

OpenedSources SourcesFromArguments(const QStringList& arguments);

// Puts what the arguments give in place of the list and stores it; says in
// the list's tip and on stderr what was left out. When nothing can be taken,
// the list stays as it was.
void OpenSources(sources::SourceList& list, const QStringList& arguments);

}  // namespace vantrel::app
