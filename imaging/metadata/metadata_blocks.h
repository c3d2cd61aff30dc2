#pragma once
#include "common/bytes.h"
#include "imaging/pixels/picture_metadata.h"
#include "translation/catalogue.h"

// What the readers of each format share: taking a block found in a file.
namespace vantrel::imaging {

// Keeps an EXIF block found in a file, or drops it with a note when it is
// malformed. The first block found wins; later ones are ignored.
void TakeExif(ByteView block, PictureMetadata& metadata);

// Notes for blocks dropped on reading or writing.
inline constexpr const char* kExifDropped = translation::TrLater("EXIF 数据已损坏, 已丢弃");
inline constexpr const char* kIccDropped = translation::TrLater("ICC 颜色配置已损坏, 已丢弃");

}  // namespace vantrel::imaging
