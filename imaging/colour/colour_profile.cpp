#include "imaging/colour/colour_profile.h"
#include "imaging/colour/profile_cache.h"
#include "translation/catalogue.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

namespace vantrel::imaging {

using translation::Tr;
namespace {

constexpr double kXyzTolerance = 0.003;
constexpr double kCurveTolerance = 1.0 / 255;

void quiet(cmsContext, cmsUInt32Number, const char*) {}

// Little CMS prints nothing; a profile it cannot read is simply not used.
void silence() {
  static std::once_flag once;
  std::call_once(once, [] { cmsSetLogErrorHandler(quiet); });
}

struct ProfileCloser {
  void operator()(void* p) const { cmsCloseProfile(p); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

Profile open(ByteView icc) {
  silence();
  if (icc.empty() || icc.size() > (64u << 20)) return Profile();
  return Profile(cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size())));
}

Profile srgb() { return Profile(cmsCreate_sRGBProfile()); }

bool near(const cmsCIEXYZ* a, const cmsCIEXYZ& b) {
  return a && std::fabs(a->X - b.X) <= kXyzTolerance && std::fabs(a->Y - b.Y) <= kXyzTolerance &&
         std::fabs(a->Z - b.Z) <= kXyzTolerance;
}

const cmsCIEXYZ* xyzTag(void* profile, cmsTagSignature tag) {
  return cmsIsTag(profile, tag) ? static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, tag)) : nullptr;
}

// The sRGB tone curve's inverse: linear light to the encoded value.
double srgbEncoded(double linear) {
  if (linear <= 0.0031308) return linear * 12.92;
  return 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

bool curveIsSrgb(void* profile, cmsTagSignature tag) {
  if (!cmsIsTag(profile, tag)) return false;
  const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(profile, tag));
  if (!curve) return false;
  for (int i = 0; i <= 32; ++i) {
    const double v = i / 32.0;
    // Decoded by the profile's curve and encoded again by sRGB's: where the
    // two agree, the value comes back.
    const double linear = cmsEvalToneCurveFloat(curve, static_cast<cmsFloat32Number>(v));
    if (std::fabs(srgbEncoded(std::max(0.0, linear)) - v) > kCurveTolerance) return false;
  }
  return true;
}

ProfileSpace judgeSpace(ByteView icc) {
  const Profile profile = open(icc);
  if (!profile) return ProfileSpace::Other;
  switch (cmsGetColorSpace(profile.get())) {
    case cmsSigRgbData: return ProfileSpace::Rgb;
    case cmsSigGrayData: return ProfileSpace::Grey;
    case cmsSigCmykData: return ProfileSpace::Cmyk;
    default: return ProfileSpace::Other;
  }
}

bool judgeSrgb(ByteView icc) {
  const Profile profile = open(icc);
  if (!profile || cmsGetColorSpace(profile.get()) != cmsSigRgbData) return false;
  // sRGB's colorants, adapted to D50 as profiles store them.
  static const cmsCIEXYZ red{0.4360747, 0.2225045, 0.0139322}, green{0.3850649, 0.7168786, 0.0971045},
      blue{0.1430804, 0.0606169, 0.7141733}, d50{0.9642, 1.0, 0.8249}, d65{0.9505, 1.0, 1.0890};
  const cmsCIEXYZ* white = xyzTag(profile.get(), cmsSigMediaWhitePointTag);
  return near(xyzTag(profile.get(), cmsSigRedColorantTag), red) &&
         near(xyzTag(profile.get(), cmsSigGreenColorantTag), green) &&
         near(xyzTag(profile.get(), cmsSigBlueColorantTag), blue) && (near(white, d50) || near(white, d65)) &&
         curveIsSrgb(profile.get(), cmsSigRedTRCTag) && curveIsSrgb(profile.get(), cmsSigGreenTRCTag) &&
         curveIsSrgb(profile.get(), cmsSigBlueTRCTag);
}

template <class T>
T keptJudgement(ByteView icc, ProfileProduct product, T (*judge)(ByteView)) {
  const ProfileMade made = MadeFromProfile(icc, product, [&] { return std::make_shared<const T>(judge(icc)); });
  return *static_cast<const T*>(made.get());
}

// A transform into sRGB out of icc, kept with the profile. Little CMS
// transforms may be shared by threads: each call keeps its own pixel cache.
ProfileMade keptTransform(ByteView icc, ProfileProduct product, cmsColorSpaceSignature space,
                          cmsUInt32Number inFormat, cmsUInt32Number outFormat, cmsUInt32Number flags) {
  return MadeFromProfile(icc, product, [&]() -> ProfileMade {
    const Profile from = open(icc);
    if (!from || cmsGetColorSpace(from.get()) != space) return nullptr;
    const Profile to = srgb();
    void* transform = cmsCreateTransform(from.get(), inFormat, to.get(), outFormat, INTENT_PERCEPTUAL, flags);
    if (!transform) return nullptr;
    return ProfileMade(transform, [](const void* t) { cmsDeleteTransform(const_cast<void*>(t)); });
  });
}

}  // namespace

ProfileSpace SpaceOfProfile(ByteView icc) {
  if (icc.empty()) return ProfileSpace::None;
  return keptJudgement(icc, ProfileProduct::Space, judgeSpace);
}

bool IsSrgbProfile(ByteView icc) { return keptJudgement(icc, ProfileProduct::Srgb, judgeSrgb); }

Result<CmykToSrgb> CmykToSrgb::make(ByteView icc, bool inverted) {
  CmykToSrgb converter;
  converter.transform_ = keptTransform(icc, inverted ? ProfileProduct::InvertedCmykToSrgb : ProfileProduct::CmykToSrgb,
                                       cmsSigCmykData, inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8, TYPE_BGR_8, 0);
  if (!converter.transform_) return Result<CmykToSrgb>::failure(Tr("CMYK 颜色配置文件无法使用"));
  return converter;
}

void CmykToSrgb::convert(const std::uint8_t* cmyk, std::size_t pixels, std::uint8_t* out, std::size_t outStep) const {
  if (outStep == 3) {
    cmsDoTransform(const_cast<void*>(transform_.get()), cmyk, out, static_cast<cmsUInt32Number>(pixels));
    return;
  }
  std::uint8_t bgr[3];
  for (std::size_t i = 0; i < pixels; ++i, cmyk += 4, out += outStep) {
    cmsDoTransform(const_cast<void*>(transform_.get()), cmyk, bgr, 1);
    std::memcpy(out, bgr, 3);
  }
}

Status ConvertRgbToSrgb(Bitmap& picture, ByteView icc) {
  const bool alpha = picture.hasAlpha();
  const cmsUInt32Number format = alpha ? TYPE_BGRA_8 : TYPE_BGR_8;
  const ProfileMade transform = keptTransform(icc, alpha ? ProfileProduct::RgbaToSrgb : ProfileProduct::RgbToSrgb,
                                              cmsSigRgbData, format, format, alpha ? cmsFLAGS_COPY_ALPHA : 0);
  if (!transform) return Status::failure(Tr("RGB 颜色配置文件无法使用"));
  void* shared = const_cast<void*>(transform.get());
  for (std::int32_t i = 0; i < picture.height(); ++i)
    cmsDoTransform(shared, picture.storedRow(i), picture.storedRow(i), static_cast<cmsUInt32Number>(picture.width()));
  return {};
}

}  // namespace vantrel::imaging

namespace vantrel::imaging {

void ConvertToSrgbBeforeStrip(Bitmap& picture) {
  Bytes& icc = picture.metadata().icc;
  if (icc.empty() || SpaceOfProfile(icc) != ProfileSpace::Rgb || IsSrgbProfile(icc)) return;
  // A profile Little CMS cannot use says nothing a reader could use either:
  // stripping it changes no colour, so the pixels stay.
  (void)ConvertRgbToSrgb(picture, icc);
  icc.clear();
}

void DropProfileThatDoesNotFit(PictureMetadata& metadata) {
  if (!metadata.icc.empty() && SpaceOfProfile(metadata.icc) != ProfileSpace::Rgb) metadata.icc.clear();
}

}  // namespace vantrel::imaging
