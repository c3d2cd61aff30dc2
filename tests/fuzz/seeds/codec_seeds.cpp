// JPEG, TIFF and GIF seeds, written with the libraries themselves.
#include <gif_lib.h>
#include <tiffio.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <string>

#include "fuzz/seeds/seeds.h"

namespace vantrel::fuzz::seeds {
namespace {

namespace fs = std::filesystem;

Bytes compressJpeg(int width, int height, int pixelFormat, int subsampling, int flags) {
  tjhandle handle = tjInitCompress();
  // CMYK has four bytes a pixel, BGR three. The row pitch below follows from it: 37 * 3 = 111
  // bytes for a BGR row.
  const int channels = pixelFormat == TJPF_CMYK ? 4 : 3;
  const Bytes pixels = TestPixels(width, height, channels);
  // A null pointer makes TurboJPEG allocate the buffer itself, so it goes back through tjFree once
  // copied. If compression fails, the result stays empty.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  Bytes bytes;
  if (tjCompress2(handle, pixels.data(), width, width * channels, height, pixelFormat, &out, &size, subsampling, 75,
                  flags) == 0)
    bytes.assign(out, out + size);
  tjFree(out);
  tjDestroy(handle);
  return bytes;
}

// One TIFF variant to write. MakeTiffSeeds fills it by position, so a field added or moved here
// shifts the meaning of its whole table.
struct TiffKind {
  const char* name;
  int samples;
  int bits;
  int photometric;
  int compression;
  bool tiled;
  bool separate;
  bool twoPages;
  // Handed to TIFFOpen: b asks for big-endian data and 8 for BigTIFF, so w8b gives both.
  const char* mode;
  int alpha = -1;  // the extra sample's kind; -1: straight alpha on 4-sample RGB
};

// Writes one page, tags first and pixels after, because libtiff sizes rows, strips and tiles from
// the tags. It ends by closing the directory, so a further call adds another page.
void writeTiffPage(TIFF* tiff, const TiffKind& kind, int width, int height) {
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, kind.samples);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, kind.bits);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, kind.photometric);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, kind.compression);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, kind.separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
  if (kind.photometric == PHOTOMETRIC_SEPARATED) TIFFSetField(tiff, TIFFTAG_INKSET, INKSET_CMYK);
  // RGB has three colour samples, so a fourth must be declared as extra. CMYK uses all four for
  // ink and declares none.
  if (kind.alpha >= 0 || (kind.samples == 4 && kind.photometric == PHOTOMETRIC_RGB)) {
    const uint16_t extra = static_cast<uint16_t>(kind.alpha >= 0 ? kind.alpha : EXTRASAMPLE_UNASSALPHA);
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
  }
  // The predictor tag belongs to LZW and Deflate only. Differencing is kept to 8-bit samples, so
  // rgba16-tiled-separate.tif is written without it.
  if (kind.compression == COMPRESSION_LZW || kind.compression == COMPRESSION_ADOBE_DEFLATE)
    TIFFSetField(tiff, TIFFTAG_PREDICTOR, kind.bits == 8 ? PREDICTOR_HORIZONTAL : PREDICTOR_NONE);
  if (kind.photometric == PHOTOMETRIC_PALETTE) {
    static uint16_t red[256], green[256], blue[256];
    for (int i = 0; i < 256; ++i) {
      // Colour map entries have 16 bits; times 257 spreads 0..255 over the full range, as 255 *
      // 257 = 65535.
      red[i] = static_cast<uint16_t>(i * 257);
      green[i] = static_cast<uint16_t>((255 - i) * 257);
      blue[i] = static_cast<uint16_t>((i * 7 & 255) * 257);
    }
    TIFFSetField(tiff, TIFFTAG_COLORMAP, red, green, blue);
  }
  // Separate planes hold one sample a pixel and are written one after the other; otherwise a
  // single pass writes all samples together.
  const int planes = kind.separate ? kind.samples : 1;
  const int perPixel = kind.separate ? 1 : kind.samples;
  // Rounds up to whole bytes: the bilevel page, 37 pixels wide, needs (37 + 7) / 8 = 5.
  const tmsize_t rowBytes = (static_cast<tmsize_t>(width) * perPixel * kind.bits + 7) / 8;
  Bytes row(static_cast<std::size_t>(rowBytes));
  if (kind.tiled) {
    // TIFF wants tile sides in multiples of 16. TIFFTileSize reads these tags, so they are set
    // before it is called; 8-bit RGB gives 16 * 16 * 3 = 768 bytes.
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, 16);
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, 16);
    Bytes tile(static_cast<std::size_t>(TIFFTileSize(tiff)));
    for (std::size_t i = 0; i < tile.size(); ++i) tile[i] = static_cast<std::uint8_t>(i * 31 + i / 48);
    // Edge tiles are written whole and hang over the page: 37 x 21 takes columns at 0, 16 and 32
    // and rows at 0 and 16, six tiles a plane.
    for (int plane = 0; plane < planes; ++plane)
      for (int y = 0; y < height; y += 16)
        for (int x = 0; x < width; x += 16)
          TIFFWriteTile(tiff, tile.data(), static_cast<uint32_t>(x), static_cast<uint32_t>(y), 0,
                        static_cast<uint16_t>(plane));
  } else {
    // The last strip is short: 21 rows make strips of 8, 8 and 5.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 8);
    for (int plane = 0; plane < planes; ++plane)
      for (int y = 0; y < height; ++y) {
        for (tmsize_t i = 0; i < rowBytes; ++i) row[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 5 + y * 3 + plane * 70);
        TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), static_cast<uint16_t>(plane));
      }
  }
  TIFFWriteDirectory(tiff);
}

// Goes through a temporary file, since TIFFOpen works on a path, and returns the bytes written;
// empty when no temporary file can be made.
Bytes writeTiff(const TiffKind& kind) {
  char path[] = "/tmp/vantrel-seed-XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) return {};
  ::close(fd);
  if (TIFF* tiff = TIFFOpen(path, kind.mode)) {
    writeTiffPage(tiff, kind, 37, 21);
    if (kind.twoPages) writeTiffPage(tiff, kind, 12, 9);
    // Closing writes out what libtiff still holds, so the file is read only afterwards.
    TIFFClose(tiff);
  }
  Bytes bytes = Read(path);
  ::unlink(path);
  return bytes;
}

struct GifSink {
  Bytes bytes;
};

// giflib calls this for each piece of output. Returning the full length tells it that everything
// was taken; a smaller count would mean a write error.
int gifWrite(GifFileType* gif, const GifByteType* data, int length) {
  auto* sink = static_cast<GifSink*>(gif->UserData);
  sink->bytes.insert(sink->bytes.end(), data, data + length);
  return length;
}

// Writes one frame. A negative transparent index leaves out the control extension, which otherwise
// has to come before the image it applies to; a null local palette leaves the global one in use.
void putGifFrame(GifFileType* gif, int left, int top, int width, int height, bool interlaced, ColorMapObject* local,
                 int transparent) {
  if (transparent >= 0) {
    GifByteType control[4] = {1, 10, 0, static_cast<GifByteType>(transparent)};
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
  }
  EGifPutImageDesc(gif, left, top, width, height, interlaced, local);
  std::vector<GifPixelType> line(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    // The mask keeps the index within the 16 colours: x = 7, y = 15 gives 2 + 15 = 17, masked to
    // 1.
    for (int x = 0; x < width; ++x) line[static_cast<std::size_t>(x)] = static_cast<GifPixelType>((x / 3 + y) & 15);
    EGifPutLine(gif, line.data(), width);
  }
}

// kind 0: one frame; 1: interlaced with transparency; 2: two frames, the second with its own palette.
Bytes writeGif(int kind, bool gif89) {
  GifSink sink;
  int error = 0;
  GifFileType* gif = EGifOpen(&sink, gifWrite, &error);
  if (!gif) return {};
  // The version is part of the header that EGifPutScreenDesc writes, so it has to be chosen first.
  EGifSetGifVersion(gif, gif89);
  GifColorType colours[16];
  for (int i = 0; i < 16; ++i)
    colours[i] = {static_cast<GifByteType>(i * 16), static_cast<GifByteType>(255 - i * 16), static_cast<GifByteType>(i * 40)};
  ColorMapObject* global = GifMakeMapObject(16, colours);
  EGifPutScreenDesc(gif, 30, 20, 4, 0, global);
  putGifFrame(gif, 0, 0, 30, 20, kind == 1, nullptr, kind == 1 ? 3 : -1);
  if (kind == 2) {
    ColorMapObject* local = GifMakeMapObject(16, colours);
    putGifFrame(gif, 5, 4, 10, 8, false, local, 0);
    GifFreeMapObject(local);
  }
  GifFreeMapObject(global);
  // Closing writes the trailer through gifWrite, so sink must still exist here and its bytes are
  // complete only afterwards.
  EGifCloseFile(gif, &error);
  return sink.bytes;
}

}  // namespace

void MakeJpegSeeds(const fs::path& folder) {
  const struct {
    const char* name;
    int format, subsampling, flags;
  } kinds[] = {
      {"420.jpg", TJPF_BGR, TJSAMP_420, 0},
      {"422.jpg", TJPF_BGR, TJSAMP_422, 0},
      {"444.jpg", TJPF_BGR, TJSAMP_444, 0},
      {"gray.jpg", TJPF_BGR, TJSAMP_GRAY, 0},
      {"progressive-420.jpg", TJPF_BGR, TJSAMP_420, TJFLAG_PROGRESSIVE},
      {"progressive-gray.jpg", TJPF_BGR, TJSAMP_GRAY, TJFLAG_PROGRESSIVE},
      {"cmyk.jpg", TJPF_CMYK, TJSAMP_444, 0},
      {"cmyk-progressive.jpg", TJPF_CMYK, TJSAMP_420, TJFLAG_PROGRESSIVE},
  };
  // 37 x 21 is no multiple of 8 or 16, so the blocks at the right and bottom edges are only partly
  // covered.
  for (const auto& kind : kinds) Write(folder, kind.name, compressJpeg(37, 21, kind.format, kind.subsampling, kind.flags));
  Write(folder, "1x1.jpg", compressJpeg(1, 1, TJPF_BGR, TJSAMP_420, 0));
  // Files read whole despite a warning of libjpeg.
  const Bytes plain = compressJpeg(37, 21, TJPF_BGR, TJSAMP_420, 0);
  // Finds the first FF byte followed by code, past the two bytes of the start marker; gives the
  // file's size when there is none.
  auto markerAt = [&](std::uint8_t code) {
    for (std::size_t i = 2; i + 1 < plain.size(); ++i)
      if (plain[i] == 0xFF && plain[i + 1] == code) return i;
    return plain.size();
  };
  Bytes extraneous = plain;
  // 0xDA starts the scan. The two bytes land just before it, where a decoder expects a marker.
  extraneous.insert(extraneous.begin() + static_cast<std::ptrdiff_t>(markerAt(0xDA)), {0x12, 0x34});
  Write(folder, "extraneous-bytes.jpg", extraneous);
  Bytes revision = plain;
  // Offset 11 is 2 bytes of start marker, 2 of APP0 marker, 2 of length and 5 of the JFIF name
  // with its zero.
  if (revision.size() > 11) revision[11] = 2;  // JFIF major revision
  Write(folder, "jfif-revision.jpg", revision);
  Write(folder, "no-end-marker.jpg", Bytes(plain.begin(), plain.end() - 2));
}

void MakeBmpSeeds(const fs::path& folder) {
  // RLE8 as ImageMagick writes it: 5 pixels a row, runs over 8 (the padding too).
  const Bytes runs = {8, 1, 0, 0, 3, 2, 5, 3, 0, 0, 0, 8, 0, 1, 2, 3, 0, 1, 2, 3, 0, 0, 0, 1};
  // Four palette entries of 4 bytes make 16; with 14 bytes of file header and 40 of info header
  // the pixels start at 70.
  const std::uint32_t palette = 4 * 4, offset = 14 + 40 + palette;
  Bytes bmp(offset);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) bmp[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
  };
  bmp[0] = 'B', bmp[1] = 'M';
  put32(2, offset + static_cast<std::uint32_t>(runs.size()));
  put32(10, offset);
  put32(14, 40);
  put32(18, 5);  // width
  put32(22, 3);  // height
  bmp[26] = 1, bmp[28] = 8;
  put32(30, 1);  // RLE8
  put32(34, static_cast<std::uint32_t>(runs.size()));
  // A 0 here would mean the full 256 entries of an 8-bit picture, far more than the four written.
  put32(46, 4);  // colours used
  // The factor 0x010101 puts one value into all three colours: greys of 0, 63, 126 and 189.
  for (std::uint32_t i = 0; i < 4; ++i) put32(54 + 4 * i, 0x3F * i * 0x010101u);
  bmp.insert(bmp.end(), runs.begin(), runs.end());
  Write(folder, "rle8-padded-runs.bmp", bmp);
}

void MakeTiffSeeds(const fs::path& folder) {
  // An entry that leaves out the last value keeps alpha at -1, so writeTiffPage decides by samples
  // and colour model.
  const TiffKind kinds[] = {
      {"rgb.tif", 3, 8, PHOTOMETRIC_RGB, COMPRESSION_NONE, false, false, false, "w"},
      {"rgb-lzw.tif", 3, 8, PHOTOMETRIC_RGB, COMPRESSION_LZW, false, false, false, "w"},
      {"rgb-deflate-be.tif", 3, 8, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, false, false, false, "wb"},
      {"rgba-packbits.tif", 4, 8, PHOTOMETRIC_RGB, COMPRESSION_PACKBITS, false, false, false, "w"},
      {"rgb16.tif", 3, 16, PHOTOMETRIC_RGB, COMPRESSION_NONE, false, false, false, "w"},
      {"grey.tif", 1, 8, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW, false, false, false, "w"},
      {"bilevel.tif", 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4, false, false, false, "w"},
      {"palette.tif", 1, 8, PHOTOMETRIC_PALETTE, COMPRESSION_NONE, false, false, false, "w"},
      {"tiled.tif", 3, 8, PHOTOMETRIC_RGB, COMPRESSION_LZW, true, false, false, "w"},
      {"separate.tif", 3, 8, PHOTOMETRIC_RGB, COMPRESSION_NONE, false, true, false, "w"},
      {"two-pages.tif", 3, 8, PHOTOMETRIC_RGB, COMPRESSION_PACKBITS, false, false, true, "w"},
      // Read sample by sample: alpha of every kind, 16 bits, planes, tiles, CMYK.
      {"grey-alpha.tif", 2, 8, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, false, false, false, "w",
       EXTRASAMPLE_UNASSALPHA},
      {"grey-alpha16.tif", 2, 16, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW, false, false, false, "w",
       EXTRASAMPLE_ASSOCALPHA},
      {"rgba-associated.tif", 4, 8, PHOTOMETRIC_RGB, COMPRESSION_LZW, false, false, false, "w",
       EXTRASAMPLE_ASSOCALPHA},
      {"rgba-unspecified.tif", 4, 8, PHOTOMETRIC_RGB, COMPRESSION_NONE, false, false, false, "w",
       EXTRASAMPLE_UNSPECIFIED},
      {"rgba16-tiled-separate.tif", 4, 16, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, true, true, false, "w"},
      {"cmyk.tif", 4, 8, PHOTOMETRIC_SEPARATED, COMPRESSION_NONE, false, false, false, "w"},
      {"cmyk16-separate.tif", 4, 16, PHOTOMETRIC_SEPARATED, COMPRESSION_PACKBITS, false, true, false, "w"},
      {"bigtiff.tif", 4, 8, PHOTOMETRIC_RGB, COMPRESSION_LZW, false, false, false, "w8"},
      {"bigtiff-be-tiled.tif", 3, 8, PHOTOMETRIC_RGB, COMPRESSION_NONE, true, false, false, "w8b"},
  };
  for (const TiffKind& kind : kinds) Write(folder, kind.name, writeTiff(kind));
}

void MakeGifSeeds(const fs::path& folder) {
  Write(folder, "one-frame.gif", writeGif(0, true));
  Write(folder, "interlaced-transparent.gif", writeGif(1, true));
  Write(folder, "two-frames.gif", writeGif(2, true));
  // GIF87a has no control extension, so this takes kind 0, the one that writes none.
  Write(folder, "gif87a.gif", writeGif(0, false));
}

}  // namespace vantrel::fuzz::seeds
