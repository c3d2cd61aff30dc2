#pragma once
#include <memory>
#include <vector>

#include "common/bytes.h"
#include "common/result.h"

struct isal_zstream;

namespace vantrel::imaging {

// A zlib stream made by ISA-L's igzip, fed piece by piece and appended to an
// output buffer as it comes.
class IgzipDeflater {
 public:
  // level 0 to 3; historyBits limits how far back a match may reach (1 to 15).
  IgzipDeflater(Bytes& out, int level, int historyBits);
  ~IgzipDeflater();
  IgzipDeflater(const IgzipDeflater&) = delete;
  IgzipDeflater& operator=(const IgzipDeflater&) = delete;

  // Compresses data; after the last piece the stream is complete.
  Status add(ByteView data, bool last);

 private:
  Bytes& out_;
  std::unique_ptr<isal_zstream> stream_;
  // Left unset: igzip writes before it reads, and a small picture then
  // touches only the pages it uses of them.
  std::unique_ptr<std::uint8_t[]> levelBuffer_;
  std::size_t levelBytes_;
  std::unique_ptr<std::uint8_t[]> room_;
};

}  // namespace vantrel::imaging
