#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "batch/run_shape.h"
#include "common/result.h"

namespace vantrel::batch {

// "K/N" with 0 <= K < N.
Result<Shard> ParseShard(const std::string& text);

// The shard a result belongs to, by a hash of its path below the destination:
// the same on every machine, whatever the order the sources were listed in.
std::uint32_t ShardOf(std::string_view relativeResultPath, std::uint32_t count);

}  // namespace vantrel::batch
