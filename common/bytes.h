#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace vantrel {

// Picture bytes: a complete picture file as it is stored on disk.
using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

}  // namespace vantrel
