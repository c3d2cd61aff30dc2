/*
 * Passes on a picture's notes, then has the JPEG, PNG or TIFF writer chosen by format code change
 * the encoded bytes in place.
 */
#include "imaging/formats/metadata_write.h"

#include "imaging/formats/codec.h"
#include "imaging/formats/jpeg/metadata_jpeg.h"
#include "imaging/formats/png/metadata_png.h"
#include "imaging/formats/tiff/metadata_tiff.h"

namespace vantrel::imaging {

bool FormatCarriesMetadata(int formatCode) {
  return formatCode == kJpeg || formatCode == kPng || formatCode == kTiff;
}

void AddMetadata(Bytes& encoded, int formatCode, const PictureMetadata& metadata, MetadataNotes* notes) {
  if (!FormatCarriesMetadata(formatCode)) return;
  // Comes before the empty check, so notes still reach the caller when there is nothing to write.
  if (notes) notes->insert(notes->end(), metadata.notes.begin(), metadata.notes.end());
  if (metadata.empty()) return;
  switch (formatCode) {
    case kJpeg: return AddJpegMetadata(encoded, metadata, notes);
    case kPng: return AddPngMetadata(encoded, metadata);
    case kTiff: return AddTiffMetadata(encoded, metadata, notes);
    // Not reached while the cases match FormatCarriesMetadata; a new format needs both.
    default: return;
  }
}

}  // namespace vantrel::imaging
