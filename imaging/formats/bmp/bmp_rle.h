#pragma once
#include "common/bytes.h"
#include "common/result.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/formats/bmp/bmp_header.h"

namespace vantrel::imaging::bmp {

// Decodes RLE8 or RLE4 data into a 3-channel bitmap of the header's size.
// Pixels the data never sets (skipped by a delta, an end of line or an early
// end of bitmap) keep the first palette colour. Runs that would leave the
// picture, indices past the palette and data that stops before the picture is
// complete are refused; runs that only go past the end of their row are cut
// there.
Status DecodeRle(const Header& header, ByteView data, Bitmap& out);

// Whether `dataBytes` of RLE data can plausibly stand for the header's picture,
// checked before the picture is allocated.
bool PlausibleRleSize(const Header& header, std::size_t dataBytes);

}  // namespace vantrel::imaging::bmp
