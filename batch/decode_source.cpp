/*
 * Decodes source bytes and, on request, turns the picture upright in place; a failure of either
 * step is returned as the error.
 */
#include "batch/decode_source.h"

#include "imaging/formats/codec.h"
#include "imaging/operations/orientation.h"

namespace vantrel::batch {

Result<imaging::Bitmap> DecodeSource(ByteView source, bool upright, imaging::MetadataNotes* notes) {
  auto decoded = imaging::DecodePicture(source, notes);
  if (!decoded || !upright) return decoded;
  if (const Status turned = imaging::AutoOrient(decoded.value()); !turned)
    return Result<imaging::Bitmap>::failure(turned.error());
  return decoded;
}

// Holding source by value keeps the bytes alive through the decode and lets them go afterwards.
Result<imaging::Bitmap> DecodeSource(imaging::KeptBuffer source, bool upright, imaging::MetadataNotes* notes) {
  return DecodeSource(ByteView(source.bytes()), upright, notes);
}

}  // namespace vantrel::batch
