#pragma once
#include <optional>

#include "common/bytes.h"
#include "common/result.h"
#include "imaging/formats/codec_types.h"
#include "imaging/pixels/picture_metadata.h"

namespace vantrel::imaging {

// A PNG written again as JPEG a band of rows at a time, as it is decoded:
// the same bytes and notes as decoding it whole and encoding that, without
// the whole picture in memory. nullopt where the whole picture must be
// decoded: a file our own PNG reader does not take or finds damaged part
// way, a profile to convert before it is stripped, an EXIF block whose
// orientation may turn the picture, or a size JPEG cannot hold (the whole
// path then says which comes first).
std::optional<Result<Bytes>> StreamPngToJpeg(ByteView source, const EncodeOptions& options, MetadataNotes* notes);

}  // namespace vantrel::imaging
