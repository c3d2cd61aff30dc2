#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/bytes.h"
#include "common/result.h"
#include "imaging/pixels/bitmap.h"

namespace vantrel::imaging {

// The colour space an ICC profile describes, as far as this program cares.
enum class ProfileSpace { None, Rgb, Grey, Cmyk, Other };

// The space of a profile; None for no profile, Other for one that does not
// parse or describes anything else (Lab, YCbCr, ...).
ProfileSpace SpaceOfProfile(ByteView icc);

// Whether an RGB profile is sRGB by what it does, whatever its name: its
// colorants and white point within 0.003 (XYZ) of sRGB's (the white point D50
// as version 4 profiles store it, or D65 as many version 2 ones do), and each
// tone curve, at 33 points, giving back the encoded value within 1/255 when
// its output is encoded by sRGB's curve. Many sRGB variants exist.
bool IsSrgbProfile(ByteView icc);

// Turns CMYK rows into sRGB through a CMYK profile. Its transform is made
// once per profile and shared (profile_cache.h).
class CmykToSrgb {
 public:
  // inverted: the data stores 255 - ink (Adobe's JPEG files).
  static Result<CmykToSrgb> make(ByteView icc, bool inverted);

  // `pixels` CMYK pixels (4 bytes each) into blue-green-red, outStep bytes apart.
  void convert(const std::uint8_t* cmyk, std::size_t pixels, std::uint8_t* out, std::size_t outStep) const;

 private:
  CmykToSrgb() = default;
  std::shared_ptr<const void> transform_;
};

// Converts the picture's pixels from its RGB profile to sRGB in place (alpha
// stays as it is); fails when the profile cannot be used.
Status ConvertRgbToSrgb(Bitmap& picture, ByteView icc);

}  // namespace vantrel::imaging

namespace vantrel::imaging {

// Before a picture is written without its metadata: pixels in an RGB profile
// that is not sRGB (Display P3, Adobe RGB) are converted to sRGB, so that
// their colours do not shift when the profile goes. The profile is dropped.
// sRGB and untagged pictures are left alone, and so are the pixels under a
// profile that cannot be used.
void ConvertToSrgbBeforeStrip(Bitmap& picture);
// Whether it would convert a picture with this metadata.
bool ConvertsBeforeStrip(const PictureMetadata& metadata);

// A profile that does not describe the decoded RGB pixels (a CMYK source's,
// whose pixels are already sRGB, or a grey one) is dropped from the picture.
void DropProfileThatDoesNotFit(PictureMetadata& metadata);

}  // namespace vantrel::imaging
