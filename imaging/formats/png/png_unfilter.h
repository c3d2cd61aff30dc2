#pragma once
#include <cstddef>
#include <cstdint>

namespace vantrel::imaging {

// PNG's five filter types (the byte in front of each row).
constexpr int kPngFilterTypes = 5;

// Undoes one row's filter: in holds the filtered bytes (without the type
// byte), prior the raw row above (all zero above the first row), out receives
// the raw row; bytes long each, pixels bpp bytes wide (1 to 4). out must not
// overlap in or prior. filter is 0 to 4. Vector code for 3 and 4 bytes a
// pixel where the target has SSE2; Paeth, the filter ImageMagick picks for
// most rows of a photograph, with AVX2 where the processor has it.
void UnfilterRow(int filter, const std::uint8_t* in, const std::uint8_t* prior, std::uint8_t* out, std::size_t bytes,
                 int bpp);

// Which code UnfilterRowWith runs: every variant gives the same bytes, and the
// tests hold each to the scalar reference. Avx2 falls back to Sse2 on a
// processor without it, and both to Scalar without SSE2.
enum class UnfilterCode { Scalar, Sse2, Avx2 };
void UnfilterRowWith(UnfilterCode code, int filter, const std::uint8_t* in, const std::uint8_t* prior,
                     std::uint8_t* out, std::size_t bytes, int bpp);

// The same one byte at a time: the reference the vector code is held to.
void UnfilterRowScalar(int filter, const std::uint8_t* in, const std::uint8_t* prior, std::uint8_t* out,
                       std::size_t bytes, int bpp);

}  // namespace vantrel::imaging
