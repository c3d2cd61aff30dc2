// Colour profiles that do not fit the output: CMYK through its profile, grey
// profiles dropped, non-sRGB pictures converted before --strip.
#include "imaging/colour/colour_profile.h"
#include "imaging/colour/profile_cache.h"

#include <gtest/gtest.h>
#include <lcms2.h>
#include <tiffio.h>
#include <turbojpeg.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "codec_test_pictures.h"
#include "imaging/formats/codec.h"
#include "imaging/formats/jpeg/metadata_jpeg.h"
#include "imaging/formats/tiff/tiff_memory.h"
#include "support/temp_dir.h"
#include "imaging/test_profiles.h"

namespace vantrel::imaging {
namespace {

using testing::Rgba;

using testing::DisplayP3;
using testing::kAdobePrimaries;
using testing::kP3Primaries;
using testing::kSrgbPrimaries;
using testing::RgbProfile;
using testing::SavedProfile;
using testing::SrgbCurve;

// A grey profile of gamma 2.2; the profile keeps a copy of the curve.
Bytes greyProfile() {
  cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
  Bytes bytes = SavedProfile(cmsCreateGrayProfile(cmsD50_xyY(), curve));
  cmsFreeToneCurve(curve);
  return bytes;
}

TEST(ColourProfiles, SrgbIsKnownByWhatItDoesNotByItsName) {
  const struct {
    const char* what;
    Bytes icc;
    bool srgb;
  } cases[] = {
      {"Little CMS's own sRGB", SavedProfile(cmsCreate_sRGBProfile()), true},
      {"sRGB primaries and curve, made anew", RgbProfile(kSrgbPrimaries, SrgbCurve()), true},
      {"sRGB primaries, gamma 2.2", RgbProfile(kSrgbPrimaries, cmsBuildGamma(nullptr, 2.2)), false},
      {"Display P3", DisplayP3(), false},
      {"Adobe RGB (1998)", RgbProfile(kAdobePrimaries, cmsBuildGamma(nullptr, 2.19921875)), false},
      {"grey", greyProfile(), false},
      {"not a profile", Bytes(400, 7), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSrgbProfile(c.icc), c.srgb) << c.what;
}

// The sRGB curve and its inverse, for colours worked out by hand.
double toLinear(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
double toEncoded(double v) { return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055; }

// Display P3 to sRGB: both share the D65 white and the sRGB curve; only the
// primaries differ, by this matrix on linear light.
Rgba p3ToSrgb(Rgba p3) {
  static const double m[3][3] = {{1.2249, -0.2247, 0.0}, {-0.0420, 1.0419, 0.0}, {-0.0197, -0.0786, 1.0979}};
  double linear[3], out[3];
  for (int c = 0; c < 3; ++c) linear[c] = toLinear(p3[c] / 255.0);
  Rgba result = p3;
  for (int r = 0; r < 3; ++r) {
    out[r] = m[r][0] * linear[0] + m[r][1] * linear[1] + m[r][2] * linear[2];
    result[r] = static_cast<int>(std::lround(255 * toEncoded(std::clamp(out[r], 0.0, 1.0))));
  }
  return result;
}

TEST(ColourProfiles, StrippingConvertsDisplayP3ToSrgbAndLeavesSrgbAlone) {
  const Rgba colours[] = {{128, 128, 128, 255}, {200, 100, 50, 255}, {30, 180, 90, 200}, {255, 255, 255, 0},
                          {10, 20, 240, 255},   {250, 40, 40, 255}};
  for (const int channels : {3, 4}) {
    Bitmap picture = testing::MakeBitmap(6, 2, channels);
    for (int x = 0; x < 6; ++x)
      for (int y = 0; y < 2; ++y) testing::SetPixel(picture, x, y, colours[x]);
    Bitmap tagged = picture;
    tagged.metadata().icc = DisplayP3();
    ConvertToSrgbBeforeStrip(tagged);
    EXPECT_TRUE(tagged.metadata().icc.empty());
    for (int x = 0; x < 6; ++x) {
      Rgba want = p3ToSrgb(colours[x]);
      if (channels == 3) want[3] = 255;
      EXPECT_TRUE(testing::Near(testing::PixelAt(tagged, x, 1), want, 1)) << channels << " channels, colour " << x;
      if (channels == 4) {
        EXPECT_EQ(testing::PixelAt(tagged, x, 1)[3], colours[x][3]);
      }
    }
    // sRGB, and pictures without a profile, are not touched.
    Bitmap srgb = picture;
    srgb.metadata().icc = SavedProfile(cmsCreate_sRGBProfile());
    ConvertToSrgbBeforeStrip(srgb);
    EXPECT_EQ(srgb.file(), picture.file());
    Bitmap untagged = picture;
    ConvertToSrgbBeforeStrip(untagged);
    EXPECT_EQ(untagged.file(), picture.file());
  }
}

// A CMYK profile whose colours are known: the plain formula with the cyan and
// yellow inks swapped, so that a reader that ignores it shows other colours.
Rgba swappedInks(int c, int m, int y, int k) {
  auto light = [&](int ink) { return static_cast<int>(std::lround((255.0 - ink) * (255.0 - k) / 255.0)); };
  return {light(y), light(m), light(c), 255};
}

Bytes swappedInkProfile() {
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsHTRANSFORM toLab = cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  cmsHPROFILE cmyk = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(cmyk, 2.1);  // lut16Type: a table alone is enough
  cmsSetDeviceClass(cmyk, cmsSigOutputClass);
  cmsSetColorSpace(cmyk, cmsSigCmykData);
  cmsSetPCS(cmyk, cmsSigLabData);
  cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 4, 3);
  cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 17, 4, 3, nullptr);
  cmsStageSampleCLut16bit(
      clut,
      [](const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) -> cmsInt32Number {
        const Rgba rgb = swappedInks(in[0] / 257, in[1] / 257, in[2] / 257, in[3] / 257);
        const double rgbDouble[3] = {rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0};
        cmsCIELab labValue;
        cmsDoTransform(static_cast<cmsHTRANSFORM>(cargo), rgbDouble, &labValue, 1);
        cmsFloat2LabEncoded(out, &labValue);
        return TRUE;
      },
      toLab, 0);
  cmsPipelineInsertStage(pipeline, cmsAT_BEGIN, clut);
  cmsWriteTag(cmyk, cmsSigAToB0Tag, pipeline);
  cmsWriteTag(cmyk, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  cmsPipelineFree(pipeline);
  cmsDeleteTransform(toLab);
  cmsCloseProfile(srgb);
  cmsCloseProfile(lab);
  return SavedProfile(cmyk);
}

// Ink values of pixel x: steps through the cube, black included.
std::array<int, 4> inksAt(int x) { return {(x * 53) % 256, (x * 97 + 40) % 256, (x * 31 + 200) % 256, (x * 17) % 120}; }
constexpr int kCmykWidth = 24;

Bytes cmykJpeg(const Bytes& icc) {
  // TurboJPEG writes Adobe's inverted CMYK: stored values are 255 - ink.
  std::vector<std::uint8_t> stored(kCmykWidth * 4 * 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < kCmykWidth; ++x)
      for (int c = 0; c < 4; ++c) stored[(y * kCmykWidth + x) * 4 + c] = static_cast<std::uint8_t>(255 - inksAt(x)[c]);
  tjhandle handle = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  EXPECT_EQ(tjCompress2(handle, stored.data(), kCmykWidth, kCmykWidth * 4, 2, TJPF_CMYK, &out, &size, TJSAMP_444, 100,
                        0),
            0);
  Bytes jpeg(out, out + size);
  tjFree(out);
  tjDestroy(handle);
  PictureMetadata metadata;
  metadata.icc = icc;
  AddJpegMetadata(jpeg, metadata, nullptr);
  return jpeg;
}

Bytes cmykTiff(const Bytes& icc) {
  auto memory = TiffMemory::openForWriting();
  TIFF* tiff = memory->tiff();
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kCmykWidth);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 2);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(icc.size()), icc.data());
  std::vector<std::uint8_t> row(kCmykWidth * 4);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < kCmykWidth; ++x)
      for (int c = 0; c < 4; ++c) row[x * 4 + c] = static_cast<std::uint8_t>(inksAt(x)[c]);
    TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0);
  }
  EXPECT_TRUE(memory->finish());
  return std::move(memory->written());
}

// Tolerance: the profile's 17-point table of Lab values, the perceptual
// intent's handling of black for a version 2 profile, and JPEG's own rounding.
// The plain formula would be far off: the profile swaps two inks.
TEST(ColourProfiles, CmykGoesThroughItsProfileIntoSrgbAndTheProfileStaysBehind) {
  const Bytes profile = swappedInkProfile();
  ASSERT_EQ(SpaceOfProfile(profile), ProfileSpace::Cmyk);
  const struct {
    const char* what;
    Bytes file;
    int tolerance;
  } cases[] = {{"Adobe CMYK JPEG", cmykJpeg(profile), 12}, {"CMYK TIFF", cmykTiff(profile), 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto decoded = DecodePicture(c.file);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_TRUE(decoded->metadata().icc.empty());
    int far = 0, farFromPlain = 0;
    for (int x = 0; x < kCmykWidth; ++x) {
      const auto ink = inksAt(x);
      const Rgba want = swappedInks(ink[0], ink[1], ink[2], ink[3]);
      const Rgba got = testing::PixelAt(decoded.value(), x, 1);
      farFromPlain += !testing::Near(got, swappedInks(ink[2], ink[1], ink[0], ink[3]), 40);
      if (!testing::Near(got, want, c.tolerance) && ++far <= 3)
        ADD_FAILURE() << x << ": " << got[0] << "," << got[1] << "," << got[2] << " want " << want[0] << ","
                      << want[1] << "," << want[2];
    }
    EXPECT_EQ(far, 0);
    EXPECT_GT(farFromPlain, kCmykWidth / 2);
  }
}

TEST(ColourProfiles, AGreyProfileNeverLandsOnRgbPixels) {
  Bitmap grey = testing::NaturalPicture(16, 8, 3);
  grey.metadata().icc = greyProfile();
  for (const Format format : {Format::Png, Format::Jpeg, Format::Tiff}) {
    SCOPED_TRACE(static_cast<int>(format));
    auto decoded = DecodePicture(EncodePicture(grey, format).value());
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_TRUE(decoded->metadata().icc.empty());
    auto again = DecodePicture(EncodePicture(decoded.value(), format).value());
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_TRUE(again->metadata().icc.empty());
  }
}

// ImageMagick, where installed, takes our PNG of a CMYK source with its
// profile without a warning (it refused the CMYK profile on RGB pixels).
TEST(ColourProfiles, ImageMagickAcceptsThePngOfACmykSource) {
  if (!std::filesystem::exists("/usr/bin/identify")) GTEST_SKIP() << "ImageMagick is not installed";
  vantrel::testing::TempDir dir;
  auto decoded = DecodePicture(cmykJpeg(swappedInkProfile()));
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  const std::string path = dir.write("out.png", EncodePicture(decoded.value(), Format::Png).value());
  EXPECT_EQ(std::system(("/usr/bin/identify -regard-warnings '" + path + "' >/dev/null 2>&1").c_str()), 0);
}

// What a profile makes is judged and built once per profile bytes, shared by
// threads, within a bounded number of profiles.
// Each shade moves the red primary of Display P3 a little: a profile of its own bytes.
Bytes wideProfile(int shade) {
  const cmsCIExyYTRIPLE primaries = {{0.680 - shade * 0.001, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}};
  return RgbProfile(primaries, SrgbCurve());
}

Bitmap stripped(const Bytes& icc) {
  Bitmap picture = testing::NaturalPicture(64, 16, 3);
  picture.metadata().icc = icc;
  ConvertToSrgbBeforeStrip(picture);
  EXPECT_TRUE(picture.metadata().icc.empty());
  return picture;
}

TEST(ColourProfiles, PicturesWithTheSameProfileShareWhatItMakesAcrossThreads) {
  const Bytes icc = wideProfile(40);
  const std::uint64_t before = ProfileCacheInUse().made;
  const Bitmap first = stripped(icc);
  const std::uint64_t madeForOne = ProfileCacheInUse().made - before;
  ASSERT_GT(madeForOne, 0u);
  ASSERT_NE(first.file(), testing::NaturalPicture(64, 16, 3).file()) << "the profile must change the pixels";

  std::vector<Bitmap> results(32);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int i = t; i < 32; i += 8) results[i] = stripped(icc);
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(ProfileCacheInUse().made - before, madeForOne) << "nothing made again for the same profile";
  for (const Bitmap& result : results) EXPECT_EQ(result.file(), first.file());
}

TEST(ColourProfiles, KeepsABoundedNumberOfProfilesAndRebuildsWhatItDropped) {
  std::vector<Bytes> profiles;
  std::vector<Bitmap> firstResults;
  for (int shade = 0; shade < static_cast<int>(kMaxCachedProfiles) + 8; ++shade) {
    profiles.push_back(wideProfile(shade));
    firstResults.push_back(stripped(profiles.back()));
    const ProfileCacheUse use = ProfileCacheInUse();
    EXPECT_LE(use.profiles, kMaxCachedProfiles);
    EXPECT_LE(use.bytes, kMaxCachedProfileBytes);
  }
  const std::uint64_t made = ProfileCacheInUse().made;
  EXPECT_EQ(stripped(profiles.back()).file(), firstResults.back().file());
  EXPECT_EQ(ProfileCacheInUse().made, made) << "the latest profile is still kept";
  EXPECT_EQ(stripped(profiles.front()).file(), firstResults.front().file());
  EXPECT_GT(ProfileCacheInUse().made, made) << "the oldest profile had been dropped";
}

}  // namespace
}  // namespace vantrel::imaging
