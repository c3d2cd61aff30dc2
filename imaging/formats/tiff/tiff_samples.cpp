/*
 * Decodes 8 and 16 bit grey, RGB and CMYK TIFF pictures from their raw samples into a BGR or BGRA
 * Bitmap. ReadShape gathers the tags, and ReadsDirectly decides from them whether ReadSamples may
 * be called at all. ReadSamples then pulls the picture through Bands, which hides the difference
 * between strips and tiles and between interleaved and separate planes. Each row is corrected at
 * full depth, narrowed to 8 bits and placed with the mirroring its orientation asks for.
 */
#include "imaging/formats/tiff/tiff_samples.h"
#include "translation/catalogue.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace vantrel::imaging::tiff {

using translation::Tr;
namespace {

Result<Bitmap> damaged(const std::string& why) { return Result<Bitmap>::failure(Tr("TIFF 文件已损坏: ") + why); }

// Tiles far larger than the picture would cost memory the picture never needs.
bool tileSizeIsSane(const Shape& s) {
  // A zero tile width would also keep the loop in readTiles from ever advancing.
  if (s.tileWidth == 0 || s.tileLength == 0) return false;
  const std::uint64_t tile = static_cast<std::uint64_t>(s.tileWidth) * s.tileLength;
  const std::uint64_t picture = static_cast<std::uint64_t>(s.width) * s.height;
  // Counted in pixels, with a floor for small pictures: a 100 x 100 picture may have a 1024 x 1024
  // tile (1048576), but not one of 2048 x 1024.
  return tile <= std::max<std::uint64_t>(1u << 20, 4 * picture);
}

// Rows of raw samples (8 or 16 bits, `perPixel` samples a pixel) for one band
// of picture rows, one buffer per plane.
class Bands {
 public:
  // Separate planes give one buffer per sample with one sample a pixel; interleaved data gives one
  // buffer holding all samples. The shape is kept by reference and must outlive this object.
  Bands(TiffMemory& memory, const Shape& shape)
      : memory_(memory), shape_(shape), planes_(shape.planar == PLANARCONFIG_SEPARATE ? shape.samples : 1),
        perPixel_(shape.planar == PLANARCONFIG_SEPARATE ? 1 : shape.samples), bytes_(shape.bits / 8) {
    std::uint32_t rowsPerStrip = shape.height;
    if (!shape.tiled) TIFFGetFieldDefaulted(memory.tiff(), TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    // A missing strip tag defaults to a huge number, which the clamp brings down to the height. At
    // least one row is needed, or the caller's loop over bands would not advance. The height
    // itself must not be zero.
    bandRows_ = shape.tiled ? shape.tileLength : std::clamp<std::uint32_t>(rowsPerStrip, 1, shape.height);
    // Matters for a tile longer than the picture: 256 rows over a height of 100 give one band of
    // 100.
    if (bandRows_ > shape.height) bandRows_ = shape.height;
  }

  std::uint32_t bandRows() const { return bandRows_; }
  std::size_t rowBytes() const { return static_cast<std::size_t>(shape_.width) * perPixel_ * bytes_; }
  int perPixel() const { return perPixel_; }

  // Fills the planes for rows [top, top + bandRows) that exist; false and a
  // reason when libtiff fails.
  bool read(std::uint32_t top, std::string& why) {
    const std::size_t bandBytes = rowBytes() * bandRows_;
    // Allocated at the first read and reused for later bands, so pointers from row() show new data
    // after the next call. The buffers start uninitialised; only rows of a successful read may be
    // used.
    if (band_.empty()) {
      band_.resize(planes_);
      for (auto& plane : band_) plane = std::make_unique_for_overwrite<std::uint8_t[]>(bandBytes);
    }
    for (int p = 0; p < planes_; ++p)
      if (!(shape_.tiled ? readTiles(top, p, why) : readStrip(top, p, why))) return false;
    return true;
  }

  const std::uint8_t* row(int plane, std::uint32_t inBand) const {
    return band_[plane].get() + static_cast<std::size_t>(inBand) * rowBytes();
  }

 private:
  bool readStrip(std::uint32_t top, int plane, std::string& why) {
    TIFF* tiff = memory_.tiff();
    // The last strip may be short: with height 100 and 32 rows a strip, the one at row 96 holds 4
    // rows.
    const std::uint32_t rows = std::min(bandRows_, shape_.height - top);
    const tmsize_t wanted = static_cast<tmsize_t>(rowBytes() * rows);
    const tstrip_t strip = TIFFComputeStrip(tiff, top, static_cast<std::uint16_t>(plane));
    // One test catches both libtiff's -1 and a strip that unpacks to too few bytes.
    if (TIFFReadEncodedStrip(tiff, strip, band_[plane].get(), wanted) < wanted) {
      why = memory_.error(Tr("读取条带数据失败"));
      return false;
    }
    return true;
  }

  bool readTiles(std::uint32_t top, int plane, std::string& why) {
    TIFF* tiff = memory_.tiff();
    const std::size_t tileRow = static_cast<std::size_t>(shape_.tileWidth) * perPixel_ * bytes_;
    const tmsize_t tileBytes = static_cast<tmsize_t>(tileRow * shape_.tileLength);
    // Tiles are stored at full size even where they overhang the picture, so each is unpacked here
    // first and only its visible part is copied.
    if (!tile_) tile_ = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(tileBytes));
    const std::uint32_t rows = std::min(bandRows_, shape_.height - top);
    for (std::uint32_t left = 0; left < shape_.width; left += shape_.tileWidth) {
      const ttile_t tile = TIFFComputeTile(tiff, left, top, 0, static_cast<std::uint16_t>(plane));
      if (TIFFReadEncodedTile(tiff, tile, tile_.get(), tileBytes) < tileBytes) {
        why = memory_.error(Tr("读取图块数据失败"));
        return false;
      }
      // With width 100 and tiles 64 wide, the second tile starts at 64 and gives 36 columns; for 8
      // bit interleaved RGB that is 108 bytes copied to offset 192.
      const std::size_t columns = std::min(shape_.tileWidth, shape_.width - left);
      const std::size_t offset = static_cast<std::size_t>(left) * perPixel_ * bytes_;
      for (std::uint32_t r = 0; r < rows; ++r)
        std::memcpy(band_[plane].get() + r * rowBytes() + offset, tile_.get() + r * tileRow,
                    columns * perPixel_ * bytes_);
    }
    return true;
  }

  TiffMemory& memory_;
  const Shape& shape_;
  int planes_;
  int perPixel_;
  int bytes_;
  std::uint32_t bandRows_ = 1;
  std::vector<std::unique_ptr<std::uint8_t[]>> band_;
  std::unique_ptr<std::uint8_t[]> tile_;
};

// Where libtiff's RGBA reader puts the file's rows and columns.
bool flipsHorizontally(std::uint16_t orientation) {
  // Orientations 5 to 8 are only mirrored here, never transposed, so the Bitmap keeps the file's
  // width and height. The metadata reader's orientationAfterDecoding states the remaining turn and
  // has to agree with these two functions.
  return orientation == ORIENTATION_TOPRIGHT || orientation == ORIENTATION_RIGHTTOP ||
         orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_RIGHTBOT;
}
bool flipsVertically(std::uint16_t orientation) {
  return orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_RIGHTBOT ||
         orientation == ORIENTATION_BOTLEFT || orientation == ORIENTATION_LEFTBOT;
}

}  // namespace

Shape ReadShape(TIFF* tiff) {
  Shape s;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &s.width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &s.height);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &s.bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &s.samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &s.sampleFormat);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &s.planar);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &s.orientation);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &s.compression);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &s.inkSet);
  // This value matches no case in ColourSamples, so a file without the tag is not read directly.
  if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &s.photometric)) s.photometric = 0xFFFF;
  std::uint16_t* extras = nullptr;
  if (TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &s.extraCount, &extras) && s.extraCount > 0 && extras)
    s.firstExtra = extras[0];
  s.tiled = TIFFIsTiled(tiff) != 0;
  if (s.tiled) {
    TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &s.tileWidth);
    TIFFGetField(tiff, TIFFTAG_TILELENGTH, &s.tileLength);
  }
  return s;
}

int ColourSamples(const Shape& s) {
  switch (s.photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE: return 1;
    case PHOTOMETRIC_RGB: return 3;
    // Other ink sets count as 0, which means the layout is not handled here.
    case PHOTOMETRIC_SEPARATED: return s.inkSet == INKSET_CMYK ? 4 : 0;
    default: return 0;
  }
}

bool HasAlpha(const Shape& s) {
  const int colour = ColourSamples(s);
  // The first extra sample counts as alpha whatever its declared kind; further ones are ignored.
  // Without a declared extra sample, a fourth RGB sample is not alpha.
  return colour > 0 && s.extraCount >= 1 && s.samples >= colour + 1;
}

bool AlphaIsAssociated(const Shape& s) { return HasAlpha(s) && s.firstExtra == EXTRASAMPLE_ASSOCALPHA; }

// ReadSamples relies on this check: Bands needs whole bytes per sample, and the sample indices
// stay inside a row only if all colour samples are present.
bool ReadsDirectly(const Shape& s) {
  const int colour = ColourSamples(s);
  // More than a few extra samples is no layout any writer makes.
  return colour > 0 && s.samples >= colour && s.samples <= colour + 4 && (s.bits == 8 || s.bits == 16) &&
         s.sampleFormat == SAMPLEFORMAT_UINT && s.compression != COMPRESSION_OJPEG &&
         (s.planar == PLANARCONFIG_CONTIG || s.planar == PLANARCONFIG_SEPARATE) && (!s.tiled || tileSizeIsSane(s));
}

Result<Bitmap> ReadSamples(TiffMemory& memory, const Shape& shape, const CmykRow& cmykRow) {
  const int colour = ColourSamples(shape);
  const bool alpha = HasAlpha(shape);
  const bool associated = AlphaIsAssociated(shape);
  const int used = colour + (alpha ? 1 : 0);
  const int channels = alpha ? 4 : 3;
  // The pixels start uninitialised, which holds up because a picture is returned only after all
  // its rows have been written.
  auto made = Bitmap::createForOverwrite(static_cast<std::int32_t>(shape.width),
                                        static_cast<std::int32_t>(shape.height), channels);
  if (!made) return made;
  Bitmap& picture = made.value();

  Bands bands(memory, shape);
  const bool wide = shape.bits == 16;
  const std::uint32_t max = wide ? 65535 : 255;
  const bool whiteIsZero = shape.photometric == PHOTOMETRIC_MINISWHITE;
  const bool flipX = flipsHorizontally(shape.orientation), flipY = flipsVertically(shape.orientation);
  const std::size_t width = shape.width;
  std::vector<std::uint32_t> values(static_cast<std::size_t>(used));
  std::vector<std::uint8_t> eight(width * used);  // the row's used samples, 8 bits each
  std::vector<std::uint8_t> cmyk(colour == 4 ? width * 4 : 0);

  std::string why;
  for (std::uint32_t top = 0; top < shape.height; top += bands.bandRows()) {
    if (!bands.read(top, why)) return damaged(why);
    const std::uint32_t rows = std::min(bands.bandRows(), shape.height - top);
    for (std::uint32_t r = 0; r < rows; ++r) {
      for (std::size_t x = 0; x < width; ++x) {
        for (int s = 0; s < used; ++s) {
          // For x = 10 and s = 2, interleaved RGBA gives plane 0 and index 42, at byte 84 when 16
          // bits wide; separate planes give plane 2 and index 10.
          const int plane = bands.perPixel() == 1 ? s : 0;
          const std::size_t index = x * bands.perPixel() + (bands.perPixel() == 1 ? 0 : s);
          const std::uint8_t* row = bands.row(plane, r);
          if (wide) {
            std::uint16_t v;  // libtiff has put it in the machine's byte order
            std::memcpy(&v, row + 2 * index, 2);
            values[s] = v;
          } else {
            values[s] = row[index];
          }
        }
        // Only the grey sample is inverted, never alpha: at 16 bits, 1000 becomes 64535.
        if (whiteIsZero) values[0] = max - values[0];
        // Done before narrowing, so the division works on all 16 bits. The alpha read here is at
        // index colour, which exists whenever associated is true.
        if (associated)
          for (int s = 0; s < colour; ++s) values[s] = Unpremultiply(values[s], values[colour], max);
        for (int s = 0; s < used; ++s) eight[x * used + s] = wide ? To8(values[s]) : static_cast<std::uint8_t>(values[s]);
      }
      const std::uint32_t fileRow = top + r;
      std::uint8_t* out = picture.row(static_cast<std::int32_t>(flipY ? shape.height - 1 - fileRow : fileRow));
      const std::ptrdiff_t step = flipX ? -channels : channels;
      // A mirrored row is filled from its last pixel backwards: at width 100 with 3 channels,
      // first is out + 297 and step is -3.
      std::uint8_t* first = flipX ? out + (width - 1) * channels : out;
      if (colour == 4) {
        // Packs the four inks together, because with alpha the samples in eight lie five apart.
        for (std::size_t x = 0; x < width; ++x) std::memcpy(&cmyk[x * 4], &eight[x * used], 4);
        if (!flipX) {
          cmykRow(cmyk.data(), width, out, static_cast<std::size_t>(channels));
        } else {
          // The converter's output step is unsigned and cannot run backwards, so a mirrored row is
          // converted pixel by pixel.
          std::uint8_t bgr[3];
          for (std::size_t x = 0; x < width; ++x) {
            cmykRow(&cmyk[x * 4], 1, bgr, 3);
            std::memcpy(first + static_cast<std::ptrdiff_t>(x) * step, bgr, 3);
          }
        }
      }
      // CMYK colour is already in place and takes neither colour branch. Alpha is written last,
      // after the converter has stepped over or touched that byte.
      for (std::size_t x = 0; x < width; ++x) {
        std::uint8_t* p = first + static_cast<std::ptrdiff_t>(x) * step;
        const std::uint8_t* s = &eight[x * used];
        if (colour == 1) p[0] = p[1] = p[2] = s[0];
        else if (colour == 3) p[0] = s[2], p[1] = s[1], p[2] = s[0];
        if (alpha) p[3] = s[colour];
      }
    }
  }
  return made;
}

}  // namespace vantrel::imaging::tiff
