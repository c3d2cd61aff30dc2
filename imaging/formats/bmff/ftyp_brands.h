#pragma once
#include <initializer_list>
#include <string_view>

#include "common/bytes.h"

namespace vantrel::imaging {

// Whether an ISO base media file (HEIF, AVIF) opens with a file type box
// naming any of brands, as its major brand or among its compatible ones.
bool HasFileTypeBrand(ByteView bytes, std::initializer_list<std::string_view> brands);

}  // namespace vantrel::imaging
