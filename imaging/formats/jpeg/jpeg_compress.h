#pragma once
#include <cstdint>
#include <memory>

#include "common/bytes.h"
#include "common/result.h"

namespace vantrel::imaging {

// Writes a JPEG file from rows of blue-green-red pixels given top row first,
// holding no more of the picture than libjpeg's own row groups. Every JPEG the
// program encodes is written here, so these are its only settings: baseline
// Huffman coding with the standard tables, YCbCr 4:2:0, a JFIF header, the
// standard quantisation tables scaled to the quality, the fast integer DCT
// below quality 96 and the accurate one from there on.
class JpegRowWriter {
 public:
  // Fails for a quality outside 1 to 100 and a size JPEG cannot hold.
  static Result<JpegRowWriter> start(std::int32_t width, std::int32_t height, int quality);

  JpegRowWriter(JpegRowWriter&& other) noexcept;
  JpegRowWriter& operator=(JpegRowWriter&& other) noexcept;
  ~JpegRowWriter();

  // The next count rows of width x 3 bytes each. After a failure every later
  // call fails with the same reason.
  Status addRows(const std::uint8_t* const* rows, int count);
  Status addRow(const std::uint8_t* row) { return addRows(&row, 1); }
  // Once every row is in: the whole file (a buffer kept for reuse, see buffer_reuse.h).
  Result<Bytes> finish();

  struct Session;  // libjpeg's state, in the .cpp

 private:
  explicit JpegRowWriter(std::unique_ptr<Session> session);
  std::unique_ptr<Session> session_;
};

}  // namespace vantrel::imaging
