#pragma once
#include <string>

#include "common/bytes.h"
#include "common/result.h"

namespace vantrel::files {

inline constexpr std::uint64_t kMaxWholeFile = 2ULL << 30;

// Reads a whole file into memory. Refuses files above maxBytes. makeBuffer,
// when given, supplies the buffer for a file of that many bytes (one kept
// from an earlier file, say); its contents may be anything.
Result<Bytes> ReadWholeFile(const std::string& path, std::uint64_t maxBytes = kMaxWholeFile,
                            Bytes (*makeBuffer)(std::size_t size) = nullptr);

// Writes bytes as the whole content of path: first into a temporary file in the
// same folder, written completely, then renamed over path (no fsync: a batch
// run would pay for it on every picture). A failure at any point leaves no
// partial file behind and leaves an existing file at path as it was.
Status WriteFileAtomically(const std::string& path, ByteView bytes);

}  // namespace vantrel::files
