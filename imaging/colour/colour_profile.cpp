/*
 * Answers questions about ICC profiles and converts pixels to sRGB, leaving the colour work itself
 * to the function table of the colour module. Judgements and transforms go the same way: load the
 * table, then ask the profile cache, which calls back into the table only when it holds no answer
 * for those bytes. The strip functions at the end build on this: they judge the space first, then
 * sRGB, and convert only what is neither.
 */
#include "imaging/colour/colour_profile.h"

#include <cstring>

#include "imaging/colour/colour_module.h"
#include "imaging/colour/profile_cache.h"
#include "translation/catalogue.h"
#include "translation/reason.h"

namespace vantrel::imaging {

using translation::Tr;
namespace {

// Without the module nothing can be read out of a profile: it is taken as one
// that does not parse.
template <class T, class Judge>
T keptJudgement(ByteView icc, ProfileProduct product, Judge ColourTable::*judge, T unread) {
  const auto table = LoadColourModule();
  // Returning before the cache is asked means that unread is never stored as the profile's answer.
  if (!table) return unread;
  const ProfileMade made = MadeFromProfile(
      icc, product, [&] { return std::make_shared<const T>((table.value()->*judge)(icc)); });
  // The cache erases the type, so each product must go with one T: Space with ProfileSpace, Srgb
  // with bool.
  return *static_cast<const T*>(made.get());
}

ProfileProduct productOf(ColourTransform kind) {
  switch (kind) {
    case ColourTransform::RgbToSrgb: return ProfileProduct::RgbToSrgb;
    case ColourTransform::RgbaToSrgb: return ProfileProduct::RgbaToSrgb;
    case ColourTransform::CmykToSrgb: return ProfileProduct::CmykToSrgb;
    case ColourTransform::InvertedCmykToSrgb: return ProfileProduct::InvertedCmykToSrgb;
  }
  return ProfileProduct::RgbToSrgb;
}

// A transform into sRGB out of icc, kept with the profile; the failure says
// why there is none.
Result<ProfileMade> keptTransform(ByteView icc, ColourTransform kind, const char* unusable) {
  if (icc.empty()) return Result<ProfileMade>::failure(Tr(unusable));
  const auto table = LoadColourModule();
  if (!table) return Result<ProfileMade>::failure(translation::ReasonWith(Tr(unusable), table.error()));
  const ColourTable* colour = table.value();
  // A null result is kept as well, so an unusable profile is not tried again while it stays
  // cached. The deleter captures the table and not icc, whose bytes may be gone when the last
  // holder lets go.
  ProfileMade made = MadeFromProfile(icc, productOf(kind), [&]() -> ProfileMade {
    void* transform = colour->makeTransform(icc, kind);
    if (!transform) return nullptr;
    return ProfileMade(transform, [colour](const void* t) { colour->deleteTransform(const_cast<void*>(t)); });
  });
  if (!made) return Result<ProfileMade>::failure(Tr(unusable));
  return made;
}

// value() relies on keptTransform having loaded the table before any transform could exist. The
// pixel count must fit in 32 bits.
void apply(const ProfileMade& transform, const void* in, void* out, std::size_t pixels) {
  LoadColourModule().value()->transform(const_cast<void*>(transform.get()), in, out,
                                        static_cast<std::uint32_t>(pixels));
}

}  // namespace

ProfileSpace SpaceOfProfile(ByteView icc) {
  if (icc.empty()) return ProfileSpace::None;
  return keptJudgement(icc, ProfileProduct::Space, &ColourTable::space, ProfileSpace::Other);
}

bool IsSrgbProfile(ByteView icc) { return keptJudgement(icc, ProfileProduct::Srgb, &ColourTable::isSrgb, false); }

Result<CmykToSrgb> CmykToSrgb::make(ByteView icc, bool inverted) {
  auto transform = keptTransform(icc, inverted ? ColourTransform::InvertedCmykToSrgb : ColourTransform::CmykToSrgb,
                                 translation::TrLater("CMYK 颜色配置文件无法使用"));
  if (!transform) return Result<CmykToSrgb>::failure(transform.error());
  CmykToSrgb converter;
  converter.transform_ = std::move(transform).value();
  return converter;
}

void CmykToSrgb::convert(const std::uint8_t* cmyk, std::size_t pixels, std::uint8_t* out, std::size_t outStep) const {
  if (outStep == 3) {
    apply(transform_, cmyk, out, pixels);
    return;
  }
  // The transform packs its output 3 bytes apart, so any other step goes pixel by pixel through
  // bgr. With outStep 4, pixel 2 lands in bytes 8 to 10 and byte 11 keeps its value.
  std::uint8_t bgr[3];
  for (std::size_t i = 0; i < pixels; ++i, cmyk += 4, out += outStep) {
    apply(transform_, cmyk, bgr, 1);
    std::memcpy(out, bgr, 3);
  }
}

Status ConvertRgbToSrgb(Bitmap& picture, ByteView icc) {
  const bool alpha = picture.hasAlpha();
  const auto transform =
      keptTransform(icc, alpha ? ColourTransform::RgbaToSrgb : ColourTransform::RgbToSrgb,
                    translation::TrLater("RGB 颜色配置文件无法使用"));
  if (!transform) return Status::failure(transform.error());
  // A row can be its own output because both RGB transforms write the same pixel layout they read.
  for (std::int32_t i = 0; i < picture.height(); ++i)
    apply(transform.value(), picture.storedRow(i), picture.storedRow(i), static_cast<std::size_t>(picture.width()));
  return {};
}

bool ConvertsBeforeStrip(const PictureMetadata& metadata) {
  const Bytes& icc = metadata.icc;
  return !icc.empty() && SpaceOfProfile(icc) == ProfileSpace::Rgb && !IsSrgbProfile(icc);
}

void ConvertToSrgbBeforeStrip(Bitmap& picture) {
  if (!ConvertsBeforeStrip(picture.metadata())) return;
  Bytes& icc = picture.metadata().icc;
  // A profile Little CMS cannot use says nothing a reader could use either:
  // stripping it changes no colour, so the pixels stay.
  (void)ConvertRgbToSrgb(picture, icc);
  // Cleared last, because the conversion reads the profile from this same buffer.
  icc.clear();
}

void DropProfileThatDoesNotFit(PictureMetadata& metadata) {
  // Without the module the profile is kept: nothing says it does not fit.
  if (metadata.icc.empty() || !LoadColourModule()) return;
  // An unreadable profile counts as Other and is dropped here too.
  if (SpaceOfProfile(metadata.icc) != ProfileSpace::Rgb) metadata.icc.clear();
}

}  // namespace vantrel::imaging
