#pragma once
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <vector>

#include "imaging/codec_test_pictures.h"
#include "common/bytes.h"

namespace vantrel::imaging::testing {

// Written by TurboJPEG, which can do every subsampling and progressive files.
inline Bytes JpegOf(int width, int height, int subsampling, int flags = 0, bool cmyk = false) {
  const Bitmap picture = NaturalPicture(width, height, 4);
  tjhandle handle = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  const int status = tjCompress2(handle, picture.pixels(), width, static_cast<int>(picture.stride()), height,
                                 cmyk ? TJPF_CMYK : TJPF_BGRA, &out, &size, subsampling, 90, flags);
  EXPECT_EQ(status, 0) << tjGetErrorStr2(handle);
  Bytes bytes(out, out + size);
  tjFree(out);
  tjDestroy(handle);
  return bytes;
}

// A progressive file ended after its first scan: libjpeg smooths the blocks
// whose coefficients are missing, looking at their neighbours.
inline Bytes FirstScanOnly(Bytes progressive) {
  std::size_t scans = 0;
  for (std::size_t i = 2; i + 1 < progressive.size(); ++i)
    if (progressive[i] == 0xFF && progressive[i + 1] == 0xDA && ++scans == 2) {
      progressive.resize(i);
      break;
    }
  EXPECT_EQ(scans, 2u);
  progressive.insert(progressive.end(), {0xFF, 0xD9});
  return progressive;
}

// TurboJPEG codes arithmetically, or with restart markers, when its
// environment says so.
inline Bytes JpegCodedWith(const char* variable, const char* value, int width, int height) {
  ::setenv(variable, value, 1);
  Bytes jpeg = JpegOf(width, height, TJSAMP_420);
  ::unsetenv(variable);
  EXPECT_NE(jpeg, JpegOf(width, height, TJSAMP_420)) << variable << " was not heard";
  return jpeg;
}

struct JpegKind {
  const char* what;
  Bytes bytes;
};

// One file of width x height for each subsampling and coding that decodes
// differently (upsampling, block smoothing, CMYK).
inline std::vector<JpegKind> EveryJpegKind(int width, int height) {
  return {
      {"4:4:4", JpegOf(width, height, TJSAMP_444)},
      {"4:2:2", JpegOf(width, height, TJSAMP_422)},
      {"4:2:0", JpegOf(width, height, TJSAMP_420)},
      {"4:4:0", JpegOf(width, height, TJSAMP_440)},
      {"4:1:1", JpegOf(width, height, TJSAMP_411)},
      {"grey", JpegOf(width, height, TJSAMP_GRAY)},
      {"progressive 4:2:0", JpegOf(width, height, TJSAMP_420, TJFLAG_PROGRESSIVE)},
      {"progressive 4:4:4", JpegOf(width, height, TJSAMP_444, TJFLAG_PROGRESSIVE)},
      {"progressive 4:2:0, first scan only", FirstScanOnly(JpegOf(width, height, TJSAMP_420, TJFLAG_PROGRESSIVE))},
      {"progressive grey, first scan only", FirstScanOnly(JpegOf(width, height, TJSAMP_GRAY, TJFLAG_PROGRESSIVE))},
      {"arithmetic", JpegCodedWith("TJ_ARITHMETIC", "1", width, height)},
      {"a restart marker every MCU row", JpegCodedWith("TJ_RESTART", "1", width, height)},
      {"a restart marker every 5 MCUs", JpegCodedWith("TJ_RESTART", "5B", width, height)},
      {"YCCK", JpegOf(width, height, TJSAMP_420, 0, true)},
  };
}

}  // namespace vantrel::imaging::testing
