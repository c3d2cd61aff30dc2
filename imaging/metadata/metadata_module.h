#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "common/result.h"
#include "imaging/pixels/picture_metadata.h"
#include "translation/catalogue.h"

// The metadata work that needs exiv2 is the module metadata.so, loaded the
// first time a picture's EXIF or XMP has to be rewritten or read, so that a
// run of pictures without them, or one that strips them, never maps exiv2.
namespace vantrel::imaging {

inline constexpr const char* kExifNotUpdated = translation::TrLater("EXIF 数据无法更新, 已丢弃");

// What the module hands out; no exception leaves any of them.
struct MetadataTable {
  // The pixel-dimension fields of EXIF and XMP, where present, say
  // width x height; the EXIF thumbnail is dropped unless keepThumbnail. EXIF
  // that cannot be updated is dropped with a note.
  void (*updateDimensions)(PictureMetadata&, std::int32_t width, std::int32_t height, bool keepThumbnail) noexcept;
  // The XMP orientation field, where present, says 1.
  void (*markXmpUpright)(PictureMetadata&) noexcept;
  // ReadCaptureDate's answer (capture_date.h).
  std::optional<std::string> (*readCaptureDate)(const std::string& path) noexcept;
};

// The module's table, loaded once; a failure names the module and why.
Result<const MetadataTable*> LoadMetadataModule();

}  // namespace vantrel::imaging
