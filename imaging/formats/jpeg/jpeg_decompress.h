#pragma once
#include <cstdint>
#include <functional>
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

}  // namespace vantrel::imaging
