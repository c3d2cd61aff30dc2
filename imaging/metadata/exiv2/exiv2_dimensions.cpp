/*
 * Brings the width and height recorded in a picture's EXIF and XMP into line with new pixel
 * dimensions, touching only fields already present. The two blocks are handled one after the other
 * and fail differently: EXIF that cannot be updated is dropped with a note, while XMP stays as it
 * came. Where nothing changed, the original bytes are kept and no re-encoding takes place.
 */
#include <algorithm>
#include <string>
#include <string_view>

#include "imaging/metadata/exiv2/exiv2_metadata.h"
#include "imaging/metadata/exiv2/metadata_exiv2.h"
#include "imaging/metadata/exiv2/metadata_exiv2_include.h"
#include "imaging/metadata/metadata_exif_check.h"
#include "imaging/metadata/metadata_module.h"
#include "imaging/metadata/xmp_dimensions.h"

namespace vantrel::imaging {

using translation::Tr;
namespace {

// Sets a field that is already there, keeping its type so the block can be
// patched in place; a field the camera did not write is not added.
bool setIfPresent(Exiv2::ExifData& exif, const char* key, std::int32_t value) {
  auto it = exif.findKey(Exiv2::ExifKey(key));
  if (it == exif.end()) return false;
  it->setValue(std::to_string(value));
  return true;
}

// Reports whether there was a thumbnail, so that its removal alone is enough to make the block be
// written anew.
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
    // |= evaluates its right side even when `changed` is already true; || would skip the remaining
    // fields.
    changed |= setIfPresent(exif, "Exif.Photo.PixelYDimension", height);
    changed |= setIfPresent(exif, "Exif.Image.ImageWidth", width);
    changed |= setIfPresent(exif, "Exif.Image.ImageLength", height);
    if (!keepThumbnail) changed |= dropThumbnail(exif);
    if (!changed) return;
    Exiv2::Blob blob;
    // Encoding may overwrite the buffer it is given, so it works on a copy.
    Bytes patched = metadata.exif;
    const auto method = Exiv2::ExifParser::encode(blob, patched.data(), static_cast<std::uint32_t>(patched.size()),
                                                  order, exif);
    // Non-intrusive means Exiv2 patched the copy in place and left the blob unused; otherwise the
    // blob holds the whole block rebuilt.
    metadata.exif = method == Exiv2::wmNonIntrusive ? std::move(patched) : Bytes(blob.begin(), blob.end());
    // Thrown to reach the handler below, so a malformed result is discarded like a failed parse.
    if (!IsWellFormedExif(metadata.exif)) throw Exiv2::Error(Exiv2::kerCorruptedMetadata);
  } catch (...) {
    metadata.exif.clear();
    metadata.notes.emplace_back(Tr(kExifNotUpdated));
  }
}

void updateXmp(PictureMetadata& metadata, std::int32_t width, std::int32_t height) {
  const std::string_view text(reinterpret_cast<const char*>(metadata.xmp.data()), metadata.xmp.size());
  // A plain text test first, so packets without dimensions are neither parsed nor rewritten.
  if (!XmpMentionsDimensions(text)) return;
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
    // The packet is assigned only after encoding succeeded, so a failure cannot leave half-written
    // XMP.
    if (!changed || Exiv2::XmpParser::encode(packet, xmp) != 0) return;
    metadata.xmp.assign(packet.begin(), packet.end());
  } catch (...) {
    // Left as it came: the dimensions in it are stale, nothing else is lost.
  }
}

}  // namespace

void UpdateDimensionsWithExiv2(PictureMetadata& metadata, std::int32_t width, std::int32_t height,
                               bool keepThumbnail) {
  PrepareExiv2();
  updateExif(metadata, width, height, keepThumbnail);
  updateXmp(metadata, width, height);
}

}  // namespace vantrel::imaging
