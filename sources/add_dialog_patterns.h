#pragma once
#include <QStringList>

namespace vantrel::sources {

// The file patterns the add dialog offers: the chosen source format first,
// then the other formats in their list order. With no format chosen,
// "*" comes first, then all of them.
QStringList AddDialogPatterns(const QString& sourceExtension);

}  // namespace vantrel::sources
