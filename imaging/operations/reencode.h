#pragma once
#include <string>

#include "common/bytes.h"
#include "common/result.h"
#include "imaging/formats/codec.h"

namespace vantrel::imaging {

// Decodes source (by content) and encodes it with the encoder of format,
// metadata included (EncodePicture); notes receives what was dropped.
Result<Bytes> Reencode(ByteView source, Format format, const EncodeOptions& options = {},
                       MetadataNotes* notes = nullptr);

// Reencode, then, when savePath is not blank, write the result to savePath with
// the format's extension appended unless the path already ends in it (any case).
// Returns true when encoded bytes were produced and, with a save path, written.
// On false, result keeps what it held and reason (when given) says what failed;
// a write that fails is a failure, not a silent success.
bool ReencodePicture(const Bytes& source, Format format, const std::string& savePath = {},
                     Bytes* result = nullptr, const EncodeOptions& options = {}, std::string* reason = nullptr);

// Pixel size of a picture in memory; 0 when it cannot be decoded.
int PictureWidth(const Bytes& picture);
int PictureHeight(const Bytes& picture);

}  // namespace vantrel::imaging
