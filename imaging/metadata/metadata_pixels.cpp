#include "imaging/metadata/metadata_pixels.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "imaging/metadata/metadata_exif_check.h"
#include "imaging/metadata/metadata_exiv2.h"
#include "imaging/metadata/metadata_exiv2_include.h"
#include "translation/catalogue.h"

namespace vantrel::imaging {

using translation::Tr;
namespace {

constexpr const char* kExifNotUpdated = translation::TrLater("EXIF 数据无法更新, 已丢弃");

// Sets a field that is already there, keeping its type so the block can be
// patched in place; a field the camera did not write is not added.
bool setIfPresent(Exiv2::ExifData& exif, const char* key, std::int32_t value) {
  auto it = exif.findKey(Exiv2::ExifKey(key));
  if (it == exif.end()) return false;
  it->setValue(std::to_string(value));
  return true;
}

bool dropThumbnail(Exiv2::ExifData& exif) {
  const bool present = std::any_of(exif.begin(), exif.end(),
                                   [](const Exiv2::Exifdatum& d) { return d.groupName() == "Thumbnail"; });
  if (present) Exiv2::ExifThumb(exif).erase();
  return present;
}

void updateExif(PictureMetadata& metadata, std::int32_t width, std::int32_t height, bool keepThumbnail) {
  if (metadata.exif.empty()) return;
  try {
    Exiv2::ExifData exif;
    const Exiv2::ByteOrder order =
        Exiv2::ExifParser::decode(exif, metadata.exif.data(), static_cast<std::uint32_t>(metadata.exif.size()));
    bool changed = setIfPresent(exif, "Exif.Photo.PixelXDimension", width);
    changed |= setIfPresent(exif, "Exif.Photo.PixelYDimension", height);
    changed |= setIfPresent(exif, "Exif.Image.ImageWidth", width);
    changed |= setIfPresent(exif, "Exif.Image.ImageLength", height);
    if (!keepThumbnail) changed |= dropThumbnail(exif);
    if (!changed) return;
    Exiv2::Blob blob;
    Bytes patched = metadata.exif;
    const auto method = Exiv2::ExifParser::encode(blob, patched.data(), static_cast<std::uint32_t>(patched.size()),
                                                  order, exif);
    metadata.exif = method == Exiv2::wmNonIntrusive ? std::move(patched) : Bytes(blob.begin(), blob.end());
    if (!IsWellFormedExif(metadata.exif)) throw Exiv2::Error(Exiv2::kerCorruptedMetadata);
  } catch (const std::exception&) {
    metadata.exif.clear();
    metadata.notes.emplace_back(Tr(kExifNotUpdated));
  }
}

void updateXmp(PictureMetadata& metadata, std::int32_t width, std::int32_t height) {
  const std::string_view text(reinterpret_cast<const char*>(metadata.xmp.data()), metadata.xmp.size());
  const bool mentions = text.find("PixelXDimension") != text.npos || text.find("PixelYDimension") != text.npos ||
                        text.find("ImageWidth") != text.npos || text.find("ImageLength") != text.npos;
  if (!mentions) return;
  try {
    Exiv2::XmpData xmp;
    // XMP that does not parse is carried as it came.
    if (Exiv2::XmpParser::decode(xmp, std::string(text)) != 0) return;
    bool changed = false;
    auto set = [&](const char* key, std::int32_t value) {
      auto it = xmp.findKey(Exiv2::XmpKey(key));
      if (it == xmp.end()) return;
      it->setValue(std::to_string(value));
      changed = true;
    };
    set("Xmp.exif.PixelXDimension", width);
    set("Xmp.exif.PixelYDimension", height);
    set("Xmp.tiff.ImageWidth", width);
    set("Xmp.tiff.ImageLength", height);
    std::string packet;
    if (!changed || Exiv2::XmpParser::encode(packet, xmp) != 0) return;
    metadata.xmp.assign(packet.begin(), packet.end());
  } catch (const std::exception&) {
    // Left as it came: the dimensions in it are stale, nothing else is lost.
  }
}

}  // namespace

bool SameShape(std::int32_t oldWidth, std::int32_t oldHeight, std::int32_t newWidth, std::int32_t newHeight) {
  const std::int64_t skew = static_cast<std::int64_t>(newWidth) * oldHeight - static_cast<std::int64_t>(newHeight) * oldWidth;
  return std::llabs(skew) <= std::max(oldWidth, oldHeight);
}

void CarryMetadataTo(PictureMetadata& metadata, std::int32_t sourceWidth, std::int32_t sourceHeight,
                     bool wholePicture, std::int32_t resultWidth, std::int32_t resultHeight) {
  if (metadata.empty()) return;
  PrepareExiv2();
  const bool keepThumbnail = wholePicture && SameShape(sourceWidth, sourceHeight, resultWidth, resultHeight);
  updateExif(metadata, resultWidth, resultHeight, keepThumbnail);
  updateXmp(metadata, resultWidth, resultHeight);
}

void CarryMetadata(PictureMetadata metadata, std::int32_t sourceWidth, std::int32_t sourceHeight, bool wholePicture,
                   Bitmap& result) {
  CarryMetadataTo(metadata, sourceWidth, sourceHeight, wholePicture, result.width(), result.height());
  result.metadata() = std::move(metadata);
}

}  // namespace vantrel::imaging
