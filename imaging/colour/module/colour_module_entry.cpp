// The entry of the module colour.so: the colour work done with Little CMS.
#include "imaging/colour/colour_module.h"
#include "imaging/colour/lcms/lcms_profile.h"
#include "platform/modules/module_entry.h"

namespace vantrel::imaging {
namespace {

// Little CMS is C; these only keep a bad_alloc of ours from leaving the module.
ProfileSpace space(ByteView icc) noexcept {
  try {
    return JudgeSpaceWithLcms(icc);
  } catch (...) {
    return ProfileSpace::Other;
  }
}

bool isSrgb(ByteView icc) noexcept {
  try {
    return JudgeSrgbWithLcms(icc);
  } catch (...) {
    return false;
  }
}

void* makeTransform(ByteView icc, ColourTransform kind) noexcept {
  try {
    return MakeLcmsTransform(icc, kind);
  } catch (...) {
    return nullptr;
  }
}

void deleteTransform(void* transform) noexcept { DeleteLcmsTransform(transform); }

void transform(void* transform, const void* in, void* out, std::uint32_t pixels) noexcept {
  ApplyLcmsTransform(transform, in, out, pixels);
}

constexpr ColourTable kColour{space, isSrgb, makeTransform, deleteTransform, transform};

}  // namespace
}  // namespace vantrel::imaging

VANTREL_MODULE(vantrel::imaging::kColour, vantrel::modules::StartModuleTexts)
