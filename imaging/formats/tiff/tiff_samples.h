#pragma once
#include <tiffio.h>

#include <cstdint>
#include <functional>

#include "common/result.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/formats/tiff/tiff_memory.h"

namespace vantrel::imaging::tiff {

// What a TIFF directory says about its pixel layout.
struct Shape {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint16_t bits = 0;
  std::uint16_t samples = 0;
  std::uint16_t sampleFormat = SAMPLEFORMAT_UINT;
  std::uint16_t photometric = 0;
  std::uint16_t planar = 0;
  std::uint16_t orientation = 0;
  std::uint16_t extraCount = 0;
  std::uint16_t firstExtra = 0;
  std::uint16_t compression = 0;
  std::uint16_t inkSet = INKSET_CMYK;
  bool tiled = false;
  std::uint32_t tileWidth = 0;
  std::uint32_t tileLength = 0;
};

Shape ReadShape(TIFF* tiff);

// Colour samples per pixel of the photometric interpretation this reader
// handles (grey 1, RGB 3, CMYK 4); 0 for any other.
int ColourSamples(const Shape& shape);

// Whether ReadSamples handles this layout: grey, RGB or CMYK of 8 or 16 bits
// of unsigned samples, contiguous or planar, in strips or tiles, with or
// without one alpha sample. Palette, YCbCr, bilevel and the rest go through
// libtiff's RGBA reader, which loses nothing on them.
bool ReadsDirectly(const Shape& shape);

// Whether the picture has an alpha sample, and whether its colour is stored
// premultiplied by it.
bool HasAlpha(const Shape& shape);
bool AlphaIsAssociated(const Shape& shape);

// A 16-bit sample as 8 bits: round(v / 257).
inline std::uint8_t To8(std::uint32_t v) { return static_cast<std::uint8_t>((v + 128) / 257); }

// Colour stored premultiplied by alpha, made straight again: round(c · max / a),
// at most max, and 0 where a is 0. max is 255 for 8-bit samples, 65535 for 16.
inline std::uint32_t Unpremultiply(std::uint32_t c, std::uint32_t a, std::uint32_t max) {
  if (a == 0) return 0;
  const std::uint64_t v = (static_cast<std::uint64_t>(c) * max + a / 2) / a;
  return static_cast<std::uint32_t>(v > max ? max : v);
}

// Turns `pixels` CMYK pixels (4 bytes each, ink 255 = full) into
// blue-green-red, outStep bytes from one pixel to the next.
using CmykRow = std::function<void(const std::uint8_t* cmyk, std::size_t pixels, std::uint8_t* out,
                                   std::size_t outStep)>;

// Reads the picture sample by sample into a bitmap of 3 channels, or 4 with
// alpha: straight alpha stays bit for bit, associated alpha is undone, CMYK
// goes through cmykRow. Rows are placed as libtiff's RGBA reader places them
// for the file's orientation, so both readers agree.
Result<Bitmap> ReadSamples(TiffMemory& memory, const Shape& shape, const CmykRow& cmykRow);

}  // namespace vantrel::imaging::tiff
