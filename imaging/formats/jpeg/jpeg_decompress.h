#pragma once
#include <cstdint>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/result.h"

namespace vantrel::imaging {

// What libjpeg is asked to write: blue-green-red, or CMYK as stored.
enum class JpegOutput { Bgr, Cmyk };

struct JpegFrame {
  int width = 0;
  int height = 0;
  bool cmyk = false;  // CMYK or YCCK: decoded as CMYK
};

// The frame header, read through libjpeg; fails on a file that ends or
// breaks before it, and on a size of 0.
Result<JpegFrame> ReadJpegFrame(ByteView bytes);

// Decodes a JPEG file whole through libjpeg into rows of width × 3 (or × 4)
// bytes; rowAt(y) gives the memory of row y, counted from the top.
// libjpeg's warnings are told apart by their message code: those after which
// the whole picture is still there (extraneous bytes before a marker, an
// unknown JFIF revision, ...) only add a note to `notes`; those that mean
// lost or damaged pixels, and data that ends before the last row, fail.
// Files of more than 500 scans fail too, before they can run for minutes.
Status DecompressJpeg(ByteView bytes, JpegOutput output, int width, int height,
                      const std::function<std::uint8_t*(int)>& rowAt, std::vector<std::string>& notes);

// A rectangle of the picture, inside it.
struct JpegRegion {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Decodes only the iMCU rows and columns that the region touches, with two
// iMCUs of margin on each side so that the upsampled and smoothed pixels
// equal those of the whole decode; rowAt(y) gives the memory of the region's row y. Reading
// stops after the region's last row: what lies below is never looked at.
// Warnings are judged as in DecompressJpeg, on the data actually read.
Status DecompressJpegRegion(ByteView bytes, JpegOutput output, int width, int height, const JpegRegion& region,
                            const std::function<std::uint8_t*(int)>& rowAt, std::vector<std::string>& notes);

// Rows just decoded, in a strip the decoder owns and reuses for the next band:
// row(i) is picture row firstRow + i, width × 3 (or × 4) bytes. The caller may
// change them in place; they are gone once its callback returns.
struct JpegBand {
  int firstRow = 0;
  int count = 0;
  std::uint8_t* pixels = nullptr;
  std::size_t stride = 0;

  std::uint8_t* row(int i) const { return pixels + static_cast<std::size_t>(i) * stride; }
};

// Decodes a JPEG file through libjpeg and hands its rows to onBand as they
// are finished, top first, one iMCU row (8 to 32 rows; the last band may be
// shorter) at a time: the decoder holds that band and not the picture. The
// pixels are those DecompressJpeg gives, and so is the judgement of warnings
// and failures.
// neededRows (ascending, repeats allowed) names the rows the caller will use;
// empty means every row. Bands that lie more than two iMCU rows above the
// next needed row are skipped whole, unseen, so that the kept rows' upsampling
// and smoothing see the neighbours a whole decode sees; every band from the
// last needed row on is delivered, and the file is read to its end.
// A failure that onBand returns stops the decode and is returned as it is.
Status DecompressJpegBands(ByteView bytes, JpegOutput output, int width, int height,
                           std::span<const std::int32_t> neededRows,
                           const std::function<Status(const JpegBand&)>& onBand, std::vector<std::string>& notes);

}  // namespace vantrel::imaging
