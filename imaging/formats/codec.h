#pragma once

#include "common/bytes.h"
#include "common/result.h"
#include "imaging/formats/codec_types.h"
#include "imaging/pixels/bitmap.h"

namespace vantrel::imaging {

// Decodes a picture by its content (any format of the table), whatever its file
// name says. Sizes are checked before any pixel memory is allocated. The
// picture's EXIF, XMP and ICC profile come with it (Bitmap::metadata()).
// notes (when given) receives what the decoder worked around in a file it
// still read whole (a JPEG warning), for the run report.
Result<Bitmap> DecodePicture(ByteView bytes, MetadataNotes* notes = nullptr);
// The metadata DecodePicture gives the picture, without decoding it, for a
// format whose metadata are read apart from its pixels (JPEG, PNG, TIFF);
// empty for the others.
PictureMetadata ReadPictureMetadata(ByteView bytes);

// Encodes a picture with the encoder of format, with the picture's metadata
// where the format holds it and options.keepMetadata is set; notes (when
// given) receives what was dropped for this file.
Result<Bytes> EncodePicture(const Bitmap& bitmap, Format format, const EncodeOptions& options = {},
                            MetadataNotes* notes = nullptr);

// Writes the blocks into a file just encoded in format and hands on the notes
// of what was dropped, on reading or here. Does nothing where the format holds
// no metadata.
void AddMetadata(Bytes& encoded, Format format, const PictureMetadata& metadata, MetadataNotes* notes);
// What EncodePicture does once the encoder is done: AddMetadata where options
// keep the metadata.
void AddKeptMetadata(Bytes& encoded, Format format, const EncodeOptions& options, const PictureMetadata& metadata,
                     MetadataNotes* notes);

// The pixel size of a picture, read from its headers where the format allows.
Result<PictureSize> ProbePictureSize(ByteView bytes);

// The width and the height of the picture the bytes hold; 0 when they hold none
// that we read. The crop picker sizes its picture box by these.
int PictureWidth(ByteView bytes);
int PictureHeight(ByteView bytes);

}  // namespace vantrel::imaging
