/*
 * Turns rows of 8-bit PNG samples into the bitmap's order, blue first, widening grey to three
 * equal colour bytes. PngRowToBitmap picks a converter by channel count; with SSSE3 the vector
 * version does whole blocks and passes the index it reached to the plain loop, which finishes the
 * row. Input and output must not overlap, since bytes are written before all of their sources are
 * read.
 */
#include "imaging/formats/png/png_pixels.h"

#ifdef __SSE2__
#include <tmmintrin.h>
#endif

namespace vantrel::imaging {
namespace {

// Each converter handles the pixels from `done` on, one at a time.
void rgbToBgr(const std::uint8_t* in, std::size_t done, std::size_t pixels, std::uint8_t* out) {
  for (std::size_t i = done * 3; i < pixels * 3; i += 3) {
    out[i] = in[i + 2];
    out[i + 1] = in[i + 1];
    out[i + 2] = in[i];
  }
}

void rgbaToBgra(const std::uint8_t* in, std::size_t done, std::size_t pixels, std::uint8_t* out) {
  for (std::size_t i = done * 4; i < pixels * 4; i += 4) {
    out[i] = in[i + 2];
    out[i + 1] = in[i + 1];
    out[i + 2] = in[i];
    out[i + 3] = in[i + 3];
  }
}

// One byte becomes three: a grey of 200 gives 200, 200, 200.
void greyToBgr(const std::uint8_t* in, std::size_t done, std::size_t pixels, std::uint8_t* out) {
  for (std::size_t i = done; i < pixels; ++i) out[3 * i] = out[3 * i + 1] = out[3 * i + 2] = in[i];
}

// Two bytes become four: grey 200 with alpha 50 gives 200, 200, 200, 50.
void greyAlphaToBgra(const std::uint8_t* in, std::size_t done, std::size_t pixels, std::uint8_t* out) {
  for (std::size_t i = done; i < pixels; ++i) {
    out[4 * i] = out[4 * i + 1] = out[4 * i + 2] = in[2 * i];
    out[4 * i + 3] = in[2 * i + 1];
  }
}

#ifdef __SSE2__
// Byte shuffles (pshufb) are SSSE3, which x86-64 does not promise: chosen at run time.
#define VANTREL_SSSE3 __attribute__((target("ssse3")))

VANTREL_SSSE3 inline __m128i load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
VANTREL_SSSE3 inline void store(std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Five pixels per 16 bytes; the 16th byte is written again by the next step.
VANTREL_SSSE3 void rgbToBgrSsse3(const std::uint8_t* in, std::size_t pixels, std::uint8_t* out) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
  std::size_t i = 0;
  // Six pixels must remain although five are converted, because 16 bytes are read and written and
  // five pixels hold only 15. With 7 pixels, one step does 0 to 4 and the plain loop does 5 and 6.
  for (; i + 6 <= pixels; i += 5) store(out + 3 * i, _mm_shuffle_epi8(load(in + 3 * i), order));
  rgbToBgr(in, i, pixels, out);
}

VANTREL_SSSE3 void rgbaToBgraSsse3(const std::uint8_t* in, std::size_t pixels, std::uint8_t* out) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
  std::size_t i = 0;
  // Four pixels fill the 16 bytes exactly, so steps do not overlap and no spare pixel is needed.
  for (; i + 4 <= pixels; i += 4) store(out + 4 * i, _mm_shuffle_epi8(load(in + 4 * i), order));
  rgbaToBgra(in, i, pixels, out);
}

VANTREL_SSSE3 void greyToBgrSsse3(const std::uint8_t* in, std::size_t pixels, std::uint8_t* out) {
  // 16 grey pixels become 48 bytes in three stores. Pixels 5 and 10 straddle the store boundaries:
  // the first mask ends with one copy of 5 and the second begins with the other two.
  const __m128i first = _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
  const __m128i second = _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
  const __m128i third = _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
  std::size_t i = 0;
  for (; i + 16 <= pixels; i += 16) {
    const __m128i grey = load(in + i);
    store(out + 3 * i, _mm_shuffle_epi8(grey, first));
    store(out + 3 * i + 16, _mm_shuffle_epi8(grey, second));
    store(out + 3 * i + 32, _mm_shuffle_epi8(grey, third));
  }
  greyToBgr(in, i, pixels, out);
}

VANTREL_SSSE3 void greyAlphaToBgraSsse3(const std::uint8_t* in, std::size_t pixels, std::uint8_t* out) {
  // Even indices are grey and odd ones alpha, so each group of four repeats the grey three times
  // and takes its alpha once. The 8 pairs loaded give 32 bytes in two stores.
  const __m128i first = _mm_setr_epi8(0, 0, 0, 1, 2, 2, 2, 3, 4, 4, 4, 5, 6, 6, 6, 7);
  const __m128i second = _mm_setr_epi8(8, 8, 8, 9, 10, 10, 10, 11, 12, 12, 12, 13, 14, 14, 14, 15);
  std::size_t i = 0;
  for (; i + 8 <= pixels; i += 8) {
    const __m128i pairs = load(in + 2 * i);
    store(out + 4 * i, _mm_shuffle_epi8(pairs, first));
    store(out + 4 * i + 16, _mm_shuffle_epi8(pairs, second));
  }
  greyAlphaToBgra(in, i, pixels, out);
}

// Asked once, when the statics are initialised; the SSSE3 functions may run only where this is
// true, as the instruction would fault elsewhere.
const bool kHasSsse3 = __builtin_cpu_supports("ssse3");
#endif

}  // namespace

// bitmap needs room for 3 bytes a pixel with 1 or 3 channels, and 4 with 2 or 4. Any count other
// than 1, 2 or 3 is handled as four channels.
void PngRowToBitmap(const std::uint8_t* png, int channels, std::size_t pixels, std::uint8_t* bitmap) {
#ifdef __SSE2__
  if (kHasSsse3) {
    switch (channels) {
      case 1: return greyToBgrSsse3(png, pixels, bitmap);
      case 2: return greyAlphaToBgraSsse3(png, pixels, bitmap);
      case 3: return rgbToBgrSsse3(png, pixels, bitmap);
      default: return rgbaToBgraSsse3(png, pixels, bitmap);
    }
  }
#endif
  switch (channels) {
    case 1: return greyToBgr(png, 0, pixels, bitmap);
    case 2: return greyAlphaToBgra(png, 0, pixels, bitmap);
    case 3: return rgbToBgr(png, 0, pixels, bitmap);
    default: return rgbaToBgra(png, 0, pixels, bitmap);
  }
}

}  // namespace vantrel::imaging
