#pragma once
#include <cstdint>

#include "common/bytes.h"
#include "imaging/colour/colour_module.h"

// The colour work done with Little CMS; reached through the module colour.so.
namespace vantrel::imaging {

ProfileSpace JudgeSpaceWithLcms(ByteView icc);
// sRGB by what the profile does (colour_profile.h, IsSrgbProfile).
bool JudgeSrgbWithLcms(ByteView icc);
void* MakeLcmsTransform(ByteView icc, ColourTransform kind);
void DeleteLcmsTransform(void* transform);
void ApplyLcmsTransform(void* transform, const void* in, void* out, std::uint32_t pixels);

}  // namespace vantrel::imaging
