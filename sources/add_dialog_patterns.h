#pragma once
#include <QStringList>

namespace vantrel::sources {

// The file filters the add dialog offers, one per format with all its
// extensions ("*.tiff *.tif"): the chosen source format first, then the
// others in their list order. With no format chosen, "*" comes first, then
// all of them.
QStringList AddDialogPatterns(const QString& sourceExtension);

}  // namespace vantrel::sources
