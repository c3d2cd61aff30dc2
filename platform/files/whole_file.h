#pragma once
#include <string>

#include "common/bytes.h"
#include "common/result.h"
#include "platform/files/atomic_write.h"

namespace vantrel::files {

inline constexpr std::uint64_t kMaxWholeFile = 2ULL << 30;

// Reads a whole file into memory. Refuses files above maxBytes. makeBuffer,
// when given, supplies the buffer for a file of that many bytes (one kept
// from an earlier file, say); its contents may be anything.
Result<Bytes> ReadWholeFile(const std::string& path, std::uint64_t maxBytes = kMaxWholeFile,
                            Bytes (*makeBuffer)(std::size_t size) = nullptr);

}  // namespace vantrel::files
