#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace vantrel::batch {

// What happens to a result whose name a file that is not a source of the run
// already holds.
enum class ExistingResults {
  Replace,  // written over it
  Skip,     // left as it is, the picture counted as skipped
  Rename,   // written as "name (2).ext", the first free name, claimed atomically
};

// One machine's share of a run: the pictures whose result path hashes to index.
struct Shard {
  std::uint32_t index = 0;
  std::uint32_t count = 1;
};

// How a run finds its sources and names its results, beyond the operation.
struct RunShape {
  bool recursive = false;         // folders with their subfolders, mirrored under the destination
  std::optional<std::string> namePattern;  // the result's stem (see NamePattern)
  ExistingResults existing = ExistingResults::Replace;
  std::optional<Shard> shard;
};

}  // namespace vantrel::batch
