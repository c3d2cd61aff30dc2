#include <optional>
#include <cstring>
#include <string>

#include "fuzz/support/harness.h"
#include "imaging/formats/codec.h"
#include "imaging/metadata/metadata_exif_check.h"
#include "imaging/formats/jpeg/metadata_jpeg.h"
#include "imaging/metadata/metadata_pixels.h"
#include "imaging/formats/png/metadata_png.h"
#include "imaging/formats/tiff/metadata_tiff.h"

namespace vantrel::fuzz {
namespace {

using imaging::Bitmap;
using imaging::PictureMetadata;

struct Carrier {
  imaging::Format format;
  const char* name;
  PictureMetadata (*read)(ByteView);
  Bytes file;     // an 8 x 8 picture written without metadata
  Bitmap pixels;  // what it decodes to
};

std::vector<Carrier>& carriers() {
  static std::vector<Carrier> all = [] {
    Bitmap picture = Bitmap::create(8, 8, 3).value();
    for (std::size_t i = 0; i < picture.pixelBytes(); ++i) picture.pixels()[i] = static_cast<std::uint8_t>(i * 37);
    std::vector<Carrier> made = {{imaging::Format::Jpeg, "JPEG", imaging::ReadJpegMetadata, {}, {}},
                                 {imaging::Format::Png, "PNG", imaging::ReadPngMetadata, {}, {}},
                                 {imaging::Format::Tiff, "TIFF", imaging::ReadTiffMetadata, {}, {}}};
    for (Carrier& c : made) {
      c.file = imaging::EncodePicture(picture, c.format, {.keepMetadata = false}).value();
      c.pixels = imaging::DecodePicture(c.file).value();
    }
    return made;
  }();
  return all;
}

bool samePixels(const Bitmap& a, const Bitmap& b) {
  return a.width() == b.width() && a.height() == b.height() && a.channels() == b.channels() &&
         std::memcmp(a.pixels(), b.pixels(), a.pixelBytes()) == 0;
}

bool noted(const imaging::MetadataNotes& notes) { return !notes.empty(); }

// The format code a file's signature names, among the three that carry metadata.
std::optional<imaging::Format> formatOf(ByteView file) {
  auto starts = [&](const char* magic, std::size_t n) { return file.size() >= n && std::memcmp(file.data(), magic, n) == 0; };
  if (starts("\xFF\xD8\xFF", 3)) return imaging::Format::Jpeg;
  if (starts("\x89PNG", 4)) return imaging::Format::Png;
  if (starts("II*\0", 4) || starts("MM\0*", 4)) return imaging::Format::Tiff;
  return std::nullopt;
}

// Writes the blocks into each carrier: the file must still decode to the same
// pixels (the same size for TIFF), and JPEG and PNG must give back every block
// they did not note as dropped.
std::string checkWriting(const PictureMetadata& blocks, const char* origin) {
  for (Carrier& carrier : carriers()) {
    Bytes file = carrier.file;
    imaging::MetadataNotes notes;
    imaging::AddMetadata(file, carrier.format, blocks, &notes);
    auto decoded = imaging::DecodePicture(file);
    const std::string where = std::string(origin) + " written into " + carrier.name;
    if (!decoded) return where + " no longer decodes: " + decoded.error();
    // In a TIFF the EXIF orientation becomes the file's own, which its reader applies.
    if (carrier.format == imaging::Format::Tiff) {
      if (decoded->width() != 8 || decoded->height() != 8) return where + " changed its size";
      continue;
    }
    if (!samePixels(decoded.value(), carrier.pixels)) return where + " changed its pixels";
    if (noted(notes) || !blocks.notes.empty()) continue;
    const PictureMetadata back = carrier.read(file);
    if (back.exif != blocks.exif) return where + ": EXIF did not come back";
    if (back.xmp != blocks.xmp) return where + ": XMP did not come back";
    if (back.icc != blocks.icc) return where + ": ICC profile did not come back";
  }
  return {};
}

}  // namespace

// Input: a JPEG, PNG or TIFF file, whose metadata is read, carried through a
// resize and written again; and the same bytes taken as raw XMP, ICC and EXIF blocks.
std::string CheckMetadata(ByteView input) {
  // Each reader reads the files of its own format, as the decoder calls it.
  for (const Carrier& carrier : carriers()) {
    if (formatOf(input) != carrier.format) continue;
    const PictureMetadata blocks = carrier.read(input);
    if (!blocks.exif.empty() && !imaging::IsWellFormedExif(blocks.exif)) return "a reader handed on ill-formed EXIF";
    if (blocks.empty()) continue;
    if (std::string wrong = checkWriting(blocks, "metadata read"); !wrong.empty()) return wrong;
    Bitmap resized = Bitmap::create(4, 3, 3).value();
    imaging::CarryMetadata(blocks, 8, 6, false, resized);
    if (std::string wrong = checkWriting(resized.metadata(), "metadata carried"); !wrong.empty()) return wrong;
  }
  if (input.size() > (64u << 10)) return {};
  PictureMetadata raw;
  raw.xmp.assign(input.begin(), input.end());
  raw.icc = raw.xmp;
  if (imaging::IsWellFormedExif(input)) raw.exif = raw.xmp;
  return checkWriting(raw, "raw blocks");
}

}  // namespace vantrel::fuzz
