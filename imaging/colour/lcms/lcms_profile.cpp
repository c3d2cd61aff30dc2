/*
 * Judges ICC profiles and makes pixel transforms out of them with Little CMS. Each judgement opens
 * the profile from memory, reads what it needs and closes it again through the owning pointer, so
 * nothing is kept between calls. A profile that does not open ends in the cautious answer: Other,
 * not sRGB, or no transform. A transform outlives the profiles it was made from and belongs to the
 * caller until it is deleted.
 */
#include "imaging/colour/lcms/lcms_profile.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace vantrel::imaging {
namespace {

constexpr double kXyzTolerance = 0.003;
constexpr double kCurveTolerance = 1.0 / 255;

void quiet(cmsContext, cmsUInt32Number, const char*) {}

// Little CMS prints nothing; a profile it cannot read is simply not used.
void silence() {
  static std::once_flag once;
  // The handler is global to Little CMS's default context, so one call before the first profile is
  // opened covers every later one.
  std::call_once(once, [] { cmsSetLogErrorHandler(quiet); });
}

struct ProfileCloser {
  void operator()(void* p) const { cmsCloseProfile(p); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

Profile open(ByteView icc) {
  silence();
  // The 64 MiB limit also keeps the size within the 32 bits that the cast below leaves.
  if (icc.empty() || icc.size() > (64u << 20)) return Profile();
  return Profile(cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size())));
}

Profile srgb() { return Profile(cmsCreate_sRGBProfile()); }

// A null a, which is how xyzTag reports a missing tag, is never near, so a profile lacking a
// colorant or white point is not taken for sRGB.
bool near(const cmsCIEXYZ* a, const cmsCIEXYZ& b) {
  return a && std::fabs(a->X - b.X) <= kXyzTolerance && std::fabs(a->Y - b.Y) <= kXyzTolerance &&
         std::fabs(a->Z - b.Z) <= kXyzTolerance;
}

// The result belongs to the profile and is valid only while that stays open.
const cmsCIEXYZ* xyzTag(void* profile, cmsTagSignature tag) {
  return cmsIsTag(profile, tag) ? static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, tag)) : nullptr;
}

// The sRGB tone curve's inverse: linear light to the encoded value.
double srgbEncoded(double linear) {
  // Below the threshold the curve is a straight line; above it a power: 0.5 gives 1.055 * 0.749 -
  // 0.055, about 0.735.
  if (linear <= 0.0031308) return linear * 12.92;
  return 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

bool curveIsSrgb(void* profile, cmsTagSignature tag) {
  if (!cmsIsTag(profile, tag)) return false;
  const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(profile, tag));
  if (!curve) return false;
  // A plain 2.2 gamma fails at i = 1: 0.03125 decodes to about 0.00049, which sRGB encodes as
  // 0.0063, some 0.025 away where 0.0039 is allowed.
  for (int i = 0; i <= 32; ++i) {
    const double v = i / 32.0;
    // Decoded by the profile's curve and encoded again by sRGB's: where the
    // two agree, the value comes back.
    const double linear = cmsEvalToneCurveFloat(curve, static_cast<cmsFloat32Number>(v));
    if (std::fabs(srgbEncoded(std::max(0.0, linear)) - v) > kCurveTolerance) return false;
  }
  return true;
}

}  // namespace

ProfileSpace JudgeSpaceWithLcms(ByteView icc) {
  const Profile profile = open(icc);
  if (!profile) return ProfileSpace::Other;
  switch (cmsGetColorSpace(profile.get())) {
    case cmsSigRgbData: return ProfileSpace::Rgb;
    case cmsSigGrayData: return ProfileSpace::Grey;
    case cmsSigCmykData: return ProfileSpace::Cmyk;
    default: return ProfileSpace::Other;
  }
}

bool JudgeSrgbWithLcms(ByteView icc) {
  const Profile profile = open(icc);
  // The space is checked first, since only an RGB profile is expected to have the three colorants
  // and curves read below.
  if (!profile || cmsGetColorSpace(profile.get()) != cmsSigRgbData) return false;
  // sRGB's colorants, adapted to D50 as profiles store them.
  static const cmsCIEXYZ red{0.4360747, 0.2225045, 0.0139322}, green{0.3850649, 0.7168786, 0.0971045},
      blue{0.1430804, 0.0606169, 0.7141733}, d50{0.9642, 1.0, 0.8249}, d65{0.9505, 1.0, 1.0890};
  const cmsCIEXYZ* white = xyzTag(profile.get(), cmsSigMediaWhitePointTag);
  // The cheap comparisons run before the curves are sampled. A D65 white misses d50 by 0.0137 in X
  // alone, hence the second comparison.
  return near(xyzTag(profile.get(), cmsSigRedColorantTag), red) &&
         near(xyzTag(profile.get(), cmsSigGreenColorantTag), green) &&
         near(xyzTag(profile.get(), cmsSigBlueColorantTag), blue) && (near(white, d50) || near(white, d65)) &&
         curveIsSrgb(profile.get(), cmsSigRedTRCTag) && curveIsSrgb(profile.get(), cmsSigGreenTRCTag) &&
         curveIsSrgb(profile.get(), cmsSigBlueTRCTag);
}

struct TransformShape {
  cmsColorSpaceSignature space;
  cmsUInt32Number inFormat, outFormat, flags;
};

// The layouts must match the caller's buffers: blue comes first, and TYPE_CMYK_8_REV reads a
// stored 255 as no ink. cmsFLAGS_COPY_ALPHA carries the fourth byte over, which a transform does
// not do by itself.
TransformShape shapeOf(ColourTransform kind) {
  switch (kind) {
    case ColourTransform::RgbToSrgb: return {cmsSigRgbData, TYPE_BGR_8, TYPE_BGR_8, 0};
    case ColourTransform::RgbaToSrgb: return {cmsSigRgbData, TYPE_BGRA_8, TYPE_BGRA_8, cmsFLAGS_COPY_ALPHA};
    case ColourTransform::CmykToSrgb: return {cmsSigCmykData, TYPE_CMYK_8, TYPE_BGR_8, 0};
    case ColourTransform::InvertedCmykToSrgb: return {cmsSigCmykData, TYPE_CMYK_8_REV, TYPE_BGR_8, 0};
  }
  return {cmsSigRgbData, TYPE_BGR_8, TYPE_BGR_8, 0};
}

// Little CMS transforms may be shared by threads: each call keeps its own pixel cache.
void* MakeLcmsTransform(ByteView icc, ColourTransform kind) {
  const TransformShape shape = shapeOf(kind);
  const Profile from = open(icc);
  // A profile of another space would not fit the input layout, such as a CMYK profile with 3-byte
  // pixels, so it is refused here.
  if (!from || cmsGetColorSpace(from.get()) != shape.space) return nullptr;
  const Profile to = srgb();
  return cmsCreateTransform(from.get(), shape.inFormat, to.get(), shape.outFormat, INTENT_PERCEPTUAL, shape.flags);
}

void DeleteLcmsTransform(void* transform) { cmsDeleteTransform(transform); }

// pixels counts pixels, not bytes; the formats given at creation set how far in and out advance.
void ApplyLcmsTransform(void* transform, const void* in, void* out, std::uint32_t pixels) {
  cmsDoTransform(transform, in, out, pixels);
}

}  // namespace vantrel::imaging
