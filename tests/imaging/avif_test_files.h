#pragma once
// AVIF files written by libavif itself (aom, quantizer 0: lossless for 4:4:4
// with the identity matrix), for the reading tests.
#include <avif/avif.h>
#include <gtest/gtest.h>

#include "common/bytes.h"

namespace vantrel::imaging::testing {

// Writes the image as it is, boxes and all, and destroys it.
inline Bytes WriteLosslessAvif(avifImage* image) {
  avifEncoder* encoder = avifEncoderCreate();
  encoder->codecChoice = AVIF_CODEC_CHOICE_AOM;
  encoder->minQuantizer = encoder->maxQuantizer = 0;
  avifRWData out = AVIF_DATA_EMPTY;
  EXPECT_EQ(avifEncoderWrite(encoder, image, &out), AVIF_RESULT_OK);
  Bytes file(out.data, out.data + out.size);
  avifRWDataFree(&out);
  avifEncoderDestroy(encoder);
  avifImageDestroy(image);
  return file;
}

}  // namespace vantrel::imaging::testing
