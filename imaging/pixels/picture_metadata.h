#pragma once
#include <string>
#include <vector>

#include "common/bytes.h"

namespace vantrel::imaging {

// What a picture file says about its pixels besides the pixels, carried from
// the decoder to the encoder as blocks that need no parsing on the way:
// - exif: a TIFF structure ("II*\0" or "MM\0*" first), without JPEG's "Exif\0\0";
// - xmp: the XMP packet text;
// - icc: the ICC colour profile, whole.
// notes says what was dropped on reading, for the run report.
struct PictureMetadata {
  Bytes exif;
  Bytes xmp;
  Bytes icc;
  std::vector<std::string> notes;

  bool empty() const { return exif.empty() && xmp.empty() && icc.empty(); }
};

// Notes of one picture for the run report.
using MetadataNotes = std::vector<std::string>;

}  // namespace vantrel::imaging
