/*
 * Parses a "K/N" share and maps a result path to one of N shards by hashing its bytes.
 */
#include "batch/shard.h"

#include <charconv>
#include "translation/catalogue.h"

namespace vantrel::batch {

using translation::Tr;

Result<Shard> ParseShard(const std::string& text) {
  const auto slash = text.find('/');
  Shard shard;
  // The whole part has to be a number: from_chars stops at the first other character, so "2x"
  // fails the end test, and a value too big for 32 bits fails on ec.
  auto number = [](std::string_view part, std::uint32_t& value) {
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    return !part.empty() && ec == std::errc() && end == part.data() + part.size();
  };
  const std::string_view all(text);
  if (slash == std::string::npos || !number(all.substr(0, slash), shard.index) ||
      !number(all.substr(slash + 1), shard.count) || shard.count == 0 || shard.index >= shard.count)
    return Result<Shard>::failure(Tr("--shard 需要 K/N, 其中 0 <= K < N, 而不是 \"") + text + "\"");
  return shard;
}

std::uint32_t ShardOf(std::string_view relativeResultPath, std::uint32_t count) {
  // 64-bit FNV-1a: defined on the bytes alone, so every host agrees.
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : relativeResultPath) {
    // Plain char is signed on some platforms; without the cast, bytes from 0x80 up would
    // sign-extend and hash differently there.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return static_cast<std::uint32_t>(hash % count);
}

}  // namespace vantrel::batch
