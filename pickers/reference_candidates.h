#pragma once
#include <QString>
#include <QStringList>

namespace vantrel::pickers {

// True when the text after the last "." of path is exactly the listed
// extension of a format ("bmp", "jpg", "png", "gif", "tiff"; letter case counts).
bool HasReferenceExtension(const QString& path);

// The pictures offered as references: in file mode every source entry as it
// stands; in folder mode the files of each folder entry, in order, whose
// extension HasReferenceExtension accepts.
QStringList ReferenceCandidates(bool fileMode, const QStringList& entries);

}  // namespace vantrel::pickers
