#pragma once
#include <initializer_list>
#include <string_view>

#include "common/bytes.h"

namespace vantrel::imaging {

// Whether an ISO base media file (HEIF, AVIF) opens with a file type box
// naming any of brands, as its major brand or among its compatible ones.
bool HasFileTypeBrand(ByteView bytes, std::initializer_list<std::string_view> brands);

// The format table's recognisers, here so that telling a file's format never
// loads a codec module.
// Whether the file type box names AVIF (still or sequence).
bool IsAvifFile(ByteView bytes);
// Whether the file type box names HEIF or HEIC, and not AVIF.
bool IsHeifFile(ByteView bytes);

}  // namespace vantrel::imaging
