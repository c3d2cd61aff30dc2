#pragma once
#include "common/bytes.h"
#include "common/result.h"
#include "imaging/formats/codec.h"

namespace vantrel::imaging {

// Decodes source (by content) and encodes it in format, metadata included
// (EncodePicture); notes receives what was dropped. Writing the result is the
// caller's: the run frame writes every file the same safe way.
Result<Bytes> ReencodePicture(ByteView source, Format format, const EncodeOptions& options = {},
                              MetadataNotes* notes = nullptr);

}  // namespace vantrel::imaging
