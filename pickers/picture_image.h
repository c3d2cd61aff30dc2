#pragma once
#include <QImage>
#include <QString>

#include "common/bytes.h"

namespace vantrel::pickers {

// Decodes picture bytes with the program's own codecs, so that what a picker
// shows has the size the batch operations will see. Null when they refuse.
QImage PictureImage(const Bytes& picture);

// Reads a whole picture file; empty bytes when the path is empty or unreadable.
Bytes ReadPictureFile(const QString& path);

}  // namespace vantrel::pickers
