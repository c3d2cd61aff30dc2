// Every failure reason starts in our own words; the library's or the
// system's own text may only follow in parentheses.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "codec_test_pictures.h"
#include "imaging/formats/codec.h"
#include "imaging/formats/bmp/bmp_codec.h"
#include "imaging/formats/gif/gif_codec.h"
#include "imaging/formats/jpeg/jpeg_codec.h"
#include "imaging/formats/png/png_codec.h"
#include "imaging/formats/tiff/tiff_codec.h"
#include "platform/files/file_reader.h"
#include "platform/files/whole_file.h"

namespace vantrel::imaging {
namespace {

// The reason without its parenthesised library text and without format names
// holds no English word.
::testing::AssertionResult inOurWords(const std::string& reason) {
  // An empty reason holds no English word and would pass the search below, so it is turned down
  // first.
  if (reason.empty()) return ::testing::AssertionFailure() << "empty reason";
  // The cut falls at the first full-width parenthesis. Without one, find gives npos and substr
  // keeps the whole reason, so library text passed on bare is still searched.
  const std::string ours = reason.substr(0, reason.find("（"));
  const std::string rest = std::regex_replace(ours, std::regex("JPEG|PNG|TIFF|GIF|BMP|RLE|ICC"), "");
  // Two letters in a row count as a word, so a lone letter such as the x in 3x4 passes. The format
  // names are taken out in capitals only: "Jpeg" would still be reported.
  if (std::regex_search(rest, std::regex("[A-Za-z]{2,}")))
    return ::testing::AssertionFailure() << "English outside the parentheses: " << reason;
  return ::testing::AssertionSuccess();
}

// Works on its own copy and leaves the first from bytes as they were. The pattern is the same on
// each run: byte 0 would become 7, byte 1 158, byte 2 309 - 256 = 53.
Bytes garbledAfter(Bytes bytes, std::size_t from) {
  for (std::size_t i = from; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 151 + 7);
  return bytes;
}

TEST(FailureReasons, DecodersSayWhatFailedInOurWordsFirst) {
  const Bitmap picture = testing::NaturalPicture(120, 90, 3);
  const Bytes jpeg = testing::ValueOrFail(EncodeJpeg(picture, EncodeOptions{}));
  const Bytes png = testing::ValueOrFail(EncodePng(picture));
  const Bytes tiff = testing::ValueOrFail(EncodeTiff(picture));
  const Bytes gif = testing::ValueOrFail(EncodeGif(picture));
  const Bytes bmp = testing::ValueOrFail(EncodeBmp(picture));
  // Apart from the last case, the damage starts behind the file's first bytes, so the signature
  // stays and the failure comes from deeper inside the format.
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"JPEG cut short", testing::Prefix(jpeg, jpeg.size() / 2)},
      {"JPEG without a frame", testing::Prefix(jpeg, 20)},
      {"JPEG with garbled entropy data", garbledAfter(jpeg, jpeg.size() / 3)},
      {"PNG with garbled image data", garbledAfter(png, 60)},
      {"PNG cut short", testing::Prefix(png, png.size() / 2)},
      {"TIFF cut short", testing::Prefix(tiff, tiff.size() / 2)},
      {"TIFF header only", testing::Prefix(tiff, 8)},
      {"TIFF garbled", garbledAfter(tiff, 200)},
      {"GIF cut short", testing::Prefix(gif, gif.size() / 2)},
      {"GIF garbled", garbledAfter(gif, 30)},
      {"BMP cut short", testing::Prefix(bmp, 60)},
      {"not a picture", Bytes(64, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto decoded = DecodePicture(c.bytes);
    ASSERT_FALSE(decoded.ok());
    EXPECT_TRUE(inOurWords(decoded.error()));
    auto size = ProbePictureSize(c.bytes);
    // The size may still be readable when only later data is damaged, so a successful probe is
    // allowed and just the wording of a failed one is checked.
    if (!size.ok()) {
      EXPECT_TRUE(inOurWords(size.error()));
    }
  }
}

TEST(FailureReasons, FileErrorsSayWhatWentWrongInOurWordsFirst) {
  const std::string missing = "/nonexistent-folder-of-vantrel/none.jpg";
  auto whole = files::ReadWholeFile(missing);
  ASSERT_FALSE(whole.ok());
  EXPECT_TRUE(inOurWords(whole.error()));
  EXPECT_NE(whole.error().find("找不到文件"), std::string::npos) << whole.error();
  auto reader = files::FileReader::open(missing);
  ASSERT_FALSE(reader.ok());
  EXPECT_NE(reader.error().find("找不到文件"), std::string::npos) << reader.error();
  // The root folder exists, so this failure has another cause than a missing file.
  auto folder = files::ReadWholeFile("/");
  ASSERT_FALSE(folder.ok());
  EXPECT_TRUE(inOurWords(folder.error()));
}

}  // namespace
}  // namespace vantrel::imaging
