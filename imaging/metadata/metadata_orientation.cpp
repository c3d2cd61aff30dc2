#include "imaging/metadata/metadata_orientation.h"

#include <string>

#include "imaging/metadata/metadata_exif_check.h"
#include "imaging/metadata/metadata_exiv2.h"
#include "imaging/metadata/metadata_exiv2_include.h"
#include "translation/catalogue.h"

namespace vantrel::imaging {

using translation::Tr;
namespace {

constexpr const char* kOrientationKey = "Exif.Image.Orientation";

}  // namespace

int OrientationOf(const PictureMetadata& metadata) {
  if (metadata.exif.empty()) return 1;
  PrepareExiv2();
  try {
    Exiv2::ExifData exif;
    Exiv2::ExifParser::decode(exif, metadata.exif.data(), static_cast<std::uint32_t>(metadata.exif.size()));
    const auto it = exif.findKey(Exiv2::ExifKey(kOrientationKey));
    if (it == exif.end() || it->count() == 0) return 1;
    const long value = it->toLong();
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
  } catch (const std::exception&) {
    return 1;
  }
}

void MarkUpright(PictureMetadata& metadata) {
  if (!metadata.exif.empty()) {
    PrepareExiv2();
    try {
      Exiv2::ExifData exif;
      const Exiv2::ByteOrder order =
          Exiv2::ExifParser::decode(exif, metadata.exif.data(), static_cast<std::uint32_t>(metadata.exif.size()));
      auto it = exif.findKey(Exiv2::ExifKey(kOrientationKey));
      if (it != exif.end()) {
        it->setValue("1");
        Exiv2::Blob blob;
        Bytes patched = metadata.exif;
        const auto method = Exiv2::ExifParser::encode(blob, patched.data(), static_cast<std::uint32_t>(patched.size()),
                                                      order, exif);
        metadata.exif = method == Exiv2::wmNonIntrusive ? std::move(patched) : Bytes(blob.begin(), blob.end());
        if (!IsWellFormedExif(metadata.exif)) throw Exiv2::Error(Exiv2::kerCorruptedMetadata);
      }
    } catch (const std::exception&) {
      metadata.exif.clear();
      metadata.notes.emplace_back(Tr("EXIF 数据无法更新, 已丢弃"));
    }
  }
  if (metadata.xmp.empty()) return;
  const std::string text(metadata.xmp.begin(), metadata.xmp.end());
  if (text.find("Orientation") == std::string::npos) return;
  try {
    Exiv2::XmpData xmp;
    if (Exiv2::XmpParser::decode(xmp, text) != 0) return;
    auto it = xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Orientation"));
    if (it == xmp.end()) return;
    it->setValue("1");
    std::string packet;
    if (Exiv2::XmpParser::encode(packet, xmp) != 0) return;
    metadata.xmp.assign(packet.begin(), packet.end());
  } catch (const std::exception&) {
    // XMP readers take the EXIF tag first; the stale field is left as it came.
  }
}

}  // namespace vantrel::imaging
