#pragma once
#include <cstddef>
#include <cstdint>

namespace vantrel::imaging {

// Paeth undone for 3 or 4 bytes a pixel with AVX2 (call only where the
// processor has it): UnfilterRow's contract, the same bytes as its SSE2 code.
void UnfilterPaethAvx2(const std::uint8_t* in, const std::uint8_t* prior, std::uint8_t* out, std::size_t bytes,
                       int bpp);

}  // namespace vantrel::imaging
