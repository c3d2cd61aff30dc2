/*
 * Turns picture bytes into a QImage through the program's decoder, and reads such bytes from disk.
 * Both steps report failure as an empty result, so a failed read handed on to the decoding step
 * gives a null image.
 */
#include "pickers/picture_image.h"

#include <cstring>

#include "imaging/formats/codec.h"
#include "platform/files/whole_file.h"

namespace vantrel::pickers {

QImage PictureImage(const Bytes& picture) {
  if (picture.empty()) return {};
  const auto decoded = imaging::DecodePicture(picture);
  if (!decoded) return {};
  const imaging::Bitmap& bitmap = decoded.value();
  // Bitmap rows are blue-green-red(-alpha); these two formats have the same byte order.
  const QImage::Format format = bitmap.hasAlpha() ? QImage::Format_ARGB32 : QImage::Format_BGR888;
  QImage image(bitmap.width(), bitmap.height(), format);
  if (image.isNull()) return {};
  const std::size_t rowBytes = static_cast<std::size_t>(bitmap.width()) * bitmap.channels();
  // Copied row by row because QImage pads its lines to 4 bytes: 5 pixels of BGR888 take 15 bytes
  // in a 16-byte line.
  for (int y = 0; y < bitmap.height(); ++y) std::memcpy(image.scanLine(y), bitmap.row(y), rowBytes);
  return image;
}

Bytes ReadPictureFile(const QString& path) {
  if (path.isEmpty()) return {};
  auto bytes = files::ReadWholeFile(path.toStdString());
  return bytes ? std::move(bytes).value() : Bytes{};
}

}  // namespace vantrel::pickers
