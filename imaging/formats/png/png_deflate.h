#pragma once
#include <cstddef>

#include "common/bytes.h"
#include "common/result.h"

namespace vantrel::imaging {

// igzip's settings for the writer's fast path: on filtered photographs the
// residuals are close to noise, and matches beyond a pixel or so cost more
// bits than they save, so only 2 bytes of history.
constexpr int kPngIgzipLevel = 1;
constexpr int kPngIgzipHistoryBits = 1;

// A whole zlib stream of data by libdeflate at level (1 to 12), appended to
// out; with room, a failure when it needs more than room bytes.
Status AppendLibdeflateZlib(ByteView data, int level, Bytes& out, std::size_t room = 0);

// The size of the zlib stream of data: by igzip as the writer sets it
// (libdeflateLevel 0), or by libdeflate at that level.
std::size_t ZlibSize(ByteView data, int libdeflateLevel);

}  // namespace vantrel::imaging
