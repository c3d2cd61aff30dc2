#include "imaging/formats/format_table.h"

#include <algorithm>

#include "imaging/formats/codec.h"

namespace vantrel::imaging {

std::string_view ExtensionForFormatCode(int formatCode) {
  switch (formatCode) {
    case kBmp: return ".bmp";
    case kJpeg: return ".jpg";
    case kGif: return ".gif";
    case kTiff: return ".tiff";
    case kPng: return ".png";
    default: return {};
  }
}

int FormatCodeForExtension(std::string_view extension) {
  std::string lower(extension);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  // "jpeg", "jpe" and "tif" name the same formats; without them those pictures
  // would be written back as BMP data under a JPEG or TIFF name.
  if (lower == "jpg" || lower == "jpeg" || lower == "jpe") return kJpeg;
  if (lower == "gif") return kGif;
  if (lower == "tiff" || lower == "tif") return kTiff;
  if (lower == "png") return kPng;
  return kBmp;
}

}  // namespace vantrel::imaging
