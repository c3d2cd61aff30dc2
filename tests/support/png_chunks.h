#pragma once
#include <zlib.h>

#include <cstdint>
#include <string_view>

#include "common/bytes.h"

// PNG chunks written byte by byte for tests (link zlib for the checksum).
namespace vantrel::testing {

inline void AppendBigEndian32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// One chunk: the length of data, the 4-letter type, data, and the CRC of type and data.
inline void AppendPngChunk(Bytes& out, std::string_view type, ByteView data) {
  AppendBigEndian32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  AppendBigEndian32(out, static_cast<std::uint32_t>(
                             crc32(0, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt))));
}

}  // namespace vantrel::testing
