#include "imaging/metadata/metadata_blocks.h"

#include <cstring>

#include "imaging/metadata/metadata_exif_check.h"
#include "translation/catalogue.h"

namespace vantrel::imaging {

using translation::Tr;

void TakeExif(ByteView block, PictureMetadata& metadata) {
  if (!metadata.exif.empty()) return;
  // Some writers keep JPEG's "Exif\0\0" in front of the TIFF structure.
  if (block.size() >= 6 && std::memcmp(block.data(), "Exif\0\0", 6) == 0) block = block.subspan(6);
  if (!IsWellFormedExif(block)) {
    metadata.notes.emplace_back(Tr(kExifDropped));
    return;
  }
  metadata.exif.assign(block.begin(), block.end());
}

}  // namespace vantrel::imaging
