#pragma once
#include <cstdint>

#include "common/bytes.h"
#include "common/result.h"
#include "imaging/colour/colour_profile.h"

// Little CMS is the module colour.so, loaded the first time a picture's ICC
// profile has to be read or its pixels converted, so that a run of untagged
// pictures never maps it (its relocations alone cost a sixth of a one-picture
// run's start).
namespace vantrel::imaging {

enum class ColourTransform { RgbToSrgb, RgbaToSrgb, CmykToSrgb, InvertedCmykToSrgb };

// What the module hands out; no exception leaves any of them.
struct ColourTable {
  ProfileSpace (*space)(ByteView icc) noexcept;
  bool (*isSrgb)(ByteView icc) noexcept;
  // A transform of rows into sRGB (blue-green-red, with alpha for RgbaToSrgb);
  // nullptr where the profile cannot be used. Safe to share between threads.
  void* (*makeTransform)(ByteView icc, ColourTransform kind) noexcept;
  void (*deleteTransform)(void* transform) noexcept;
  void (*transform)(void* transform, const void* in, void* out, std::uint32_t pixels) noexcept;
};

// The module's table, loaded once; a failure names the module and why.
Result<const ColourTable*> LoadColourModule();

}  // namespace vantrel::imaging
