// One libFuzzer target; VANTREL_FUZZ_TARGET names which harness it drives.
#include <cstdio>
#include <cstdlib>

#include "fuzz/support/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string wrong = vantrel::fuzz::RunTarget(VANTREL_FUZZ_TARGET, vantrel::ByteView(data, size));
  if (!wrong.empty()) {
    std::fprintf(stderr, "%s: %s\n", VANTREL_FUZZ_TARGET, wrong.c_str());
    std::abort();
  }
  return 0;
}
