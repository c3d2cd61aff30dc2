/*
 * Reads a file's metadata through Exiv2 and rearranges the original date text by position; an
 * exception ends as no date.
 */
#include "imaging/metadata/exiv2/exiv2_metadata.h"
#include "imaging/metadata/exiv2/metadata_exiv2.h"
#include "imaging/metadata/exiv2/metadata_exiv2_include.h"

namespace vantrel::imaging {
namespace {

// Indexes without a bounds check, so the caller's length test has to come first.
bool digits(const std::string& text, std::size_t from, std::size_t count) {
  for (std::size_t i = from; i < from + count; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

}  // namespace

std::optional<std::string> ReadCaptureDateWithExiv2(const std::string& path) {
  PrepareExiv2();
  try {
    auto image = Exiv2::ImageFactory::open(path);
    if (!image.get()) return std::nullopt;
    image->readMetadata();
    const Exiv2::ExifData& exif = image->exifData();
    const auto it = exif.findKey(Exiv2::ExifKey("Exif.Photo.DateTimeOriginal"));
    if (it == exif.end()) return std::nullopt;
    // "YYYY:MM:DD HH:MM:SS"
    const std::string text = it->toString();
    // Nineteen characters reach the seconds at 17 and 18; the separators are not compared.
    if (text.size() < 19 || !digits(text, 0, 4) || !digits(text, 5, 2) || !digits(text, 8, 2) ||
        !digits(text, 11, 2) || !digits(text, 14, 2) || !digits(text, 17, 2))
      return std::nullopt;
    // "2021:05:03 14:07:09" becomes "20210503-140709".
    return text.substr(0, 4) + text.substr(5, 2) + text.substr(8, 2) + "-" + text.substr(11, 2) + text.substr(14, 2) +
           text.substr(17, 2);
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace vantrel::imaging
