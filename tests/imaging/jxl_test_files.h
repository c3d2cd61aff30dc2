#pragma once
// JPEG XL files written by libjxl itself, for the reading tests.
#include <gtest/gtest.h>
#include <jxl/encode.h>

#include "common/bytes.h"

namespace vantrel::imaging::testing {

// Closes the encoder's input and gives the whole file (up to 1 MB).
inline Bytes FinishJxl(JxlEncoder* encoder) {
  JxlEncoderCloseInput(encoder);
  Bytes file(1 << 20);
  std::uint8_t* next = file.data();
  std::size_t available = file.size();
  EXPECT_EQ(JxlEncoderProcessOutput(encoder, &next, &available), JXL_ENC_SUCCESS);
  file.resize(file.size() - available);
  return file;
}

}  // namespace vantrel::imaging::testing
