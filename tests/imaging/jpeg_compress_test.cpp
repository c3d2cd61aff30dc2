/*
 * Holds the JPEG encoder to byte-for-byte agreement with TurboJPEG, over a range of sizes,
 * qualities, alpha and metadata. Each comparison encodes one picture twice, through the project's
 * encoder and through turboJpeg, and firstDifference says where the files part. JpegRowWriter is
 * also driven directly: start, one addRow for each row from the top, then finish. The last test
 * breaks that order or the limits and expects errors.
 */
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <string>
#include <vector>

#include "codec_test_pictures.h"
#include "imaging/formats/codec.h"
#include "imaging/formats/jpeg/jpeg_codec.h"
#include "imaging/formats/jpeg/jpeg_compress.h"
#include "imaging/formats/jpeg/metadata_jpeg.h"
#include "imaging/pixels/flatten.h"

namespace vantrel::imaging {
namespace {

using testing::NaturalPicture;
using testing::ValueOrFail;

// What the encoder wrote before it fed libjpeg itself: TurboJPEG with these
// arguments, the metadata put in afterwards.
Bytes turboJpeg(const Bitmap& picture, int quality) {
  tjhandle handle = tjInitCompress();
  // With a null pointer and size 0 TurboJPEG allocates the output itself. That buffer has to go
  // back through tjFree, after its bytes are copied into the result.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // Pixel format, stride and the bottom-up flag describe how Bitmap lays out three channels. A
  // picture with alpha has four bytes a pixel and must be flattened before it comes here.
  EXPECT_EQ(tjCompress2(handle, picture.pixels(), picture.width(), static_cast<int>(picture.stride()),
                        picture.height(), TJPF_BGR, &out, &size, TJSAMP_420, quality, TJFLAG_BOTTOMUP),
            0)
      << tjGetErrorStr2(handle);
  Bytes jpeg(out, out + size);
  tjFree(out);
  tjDestroy(handle);
  return jpeg;
}

// The first byte where two files differ, for a message that says where.
std::string firstDifference(const Bytes& ours, const Bytes& theirs) {
  // If one file is a prefix of the other, i stops at the shorter length: 900 equal bytes against
  // 902 gives "byte 900 of 900 / 902".
  std::size_t i = 0;
  while (i < ours.size() && i < theirs.size() && ours[i] == theirs[i]) ++i;
  return "first difference at byte " + std::to_string(i) + " of " + std::to_string(ours.size()) + " / " +
         std::to_string(theirs.size());
}

struct Size {
  int width;
  int height;
};

// 1 x 1, sizes short of a 16 x 16 block group on either side, whole groups, and a
// photograph-like one of several groups with ragged edges.
const Size kSizes[] = {{1, 1}, {7, 5}, {16, 16}, {17, 33}, {33, 17}, {15, 200}, {250, 130}};

TEST(JpegRowWriter, WritesTheBytesTurboJpegWroteAtEveryQualityAndSize) {
  for (const Size size : kSizes) {
    const Bitmap picture = NaturalPicture(size.width, size.height);
    // Seven sizes at 100 qualities make 700 comparisons. Edge blocks count too: 17x33 needs 2 x 3
    // block groups, and both encoders must pad them alike.
    for (int quality = 1; quality <= 100; ++quality) {
      const Bytes ours = ValueOrFail(EncodeJpeg(picture, EncodeOptions{quality}));
      const Bytes theirs = turboJpeg(picture, quality);
      // Comparing inside ASSERT_TRUE avoids a dump of both files; firstDifference runs only on
      // failure.
      ASSERT_TRUE(ours == theirs) << size.width << "x" << size.height << " q" << quality << ": "
                                  << firstDifference(ours, theirs);
    }
  }
}

TEST(JpegRowWriter, PictureWithAlphaIsLaidOverWhiteFirst) {
  const Bitmap picture = NaturalPicture(41, 23, 4);
  // The reference gets a picture flattened beforehand, so equal bytes show that EncodeJpeg blends
  // exactly as FlattenOntoWhite does.
  const Bitmap flat = ValueOrFail(FlattenOntoWhite(picture));
  for (const int quality : {50, 90, 100})
    EXPECT_TRUE(ValueOrFail(EncodeJpeg(picture, EncodeOptions{quality})) == turboJpeg(flat, quality)) << quality;
}

TEST(JpegRowWriter, RowsGivenOneAtATimeMakeTheSameFile) {
  const Bitmap picture = NaturalPicture(250, 130);
  for (const int quality : {75, 96}) {
    auto started = JpegRowWriter::start(picture.width(), picture.height(), quality);
    ASSERT_TRUE(started.ok()) << started.error();
    JpegRowWriter& writer = started.value();
    // JPEG codes from the top down, so rows go in by picture.row(y), not in storage order. 130
    // rows are eight groups of 16 and 2 more, which leaves an incomplete group for the end.
    for (int y = 0; y < picture.height(); ++y) ASSERT_TRUE(writer.addRow(picture.row(y)).ok()) << y;
    EXPECT_TRUE(ValueOrFail(writer.finish()) == ValueOrFail(EncodeJpeg(picture, EncodeOptions{quality}))) << quality;
  }
}

// EXIF, XMP and an ICC profile of three segments, as the format row writes them.
TEST(JpegRowWriter, MetadataKeptOrStrippedAsBefore) {
  Bitmap picture = NaturalPicture(33, 17);
  picture.metadata().exif = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 0};
  const std::string xmp = "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>";
  picture.metadata().xmp.assign(xmp.begin(), xmp.end());
  // A segment carries at most 65519 profile bytes after its length and ICC header: 150000 = 2 x
  // 65519 + 18962, hence three segments.
  picture.metadata().icc.assign(150000, 7);
  for (const bool keep : {true, false}) {
    EncodeOptions options;
    options.keepMetadata = keep;
    Bytes theirs = turboJpeg(picture, options.jpegQuality);
    // turboJpeg reads pixels only, so its file is already the stripped one; metadata is added just
    // for the kept case.
    if (keep) AddJpegMetadata(theirs, picture.metadata(), nullptr);
    const Bytes ours = ValueOrFail(EncodePicture(picture, Format::Jpeg, options));
    EXPECT_TRUE(ours == theirs) << keep << ": " << firstDifference(ours, theirs);
  }
}

TEST(JpegRowWriter, RefusesWhatItCannotWrite) {
  for (const int quality : {0, 101}) {
    const auto refused = JpegRowWriter::start(8, 8, quality);
    ASSERT_FALSE(refused.ok()) << quality;
    EXPECT_NE(refused.error().find("JPEG"), std::string::npos) << refused.error();
  }
  EXPECT_FALSE(JpegRowWriter::start(0, 8, 90).ok());
  EXPECT_FALSE(JpegRowWriter::start(70000, 8, 90).ok());  // beyond JPEG's 65500

  const Bitmap picture = NaturalPicture(8, 3);
  auto shortOne = JpegRowWriter::start(8, 3, 90);
  ASSERT_TRUE(shortOne.ok());
  ASSERT_TRUE(shortOne->addRow(picture.row(0)).ok());
  // One row of three was given, so finish must report an error rather than return a short file.
  const auto unfinished = shortOne->finish();
  ASSERT_FALSE(unfinished.ok());
  EXPECT_NE(unfinished.error().find("JPEG 编码失败"), std::string::npos) << unfinished.error();

  auto longOne = JpegRowWriter::start(8, 3, 90);
  ASSERT_TRUE(longOne.ok());
  for (int y = 0; y < 3; ++y) ASSERT_TRUE(longOne->addRow(picture.row(y)).ok());
  // The picture is already complete, so this is a fourth row for a height of 3. It spoils the
  // writer, and finish fails although all the needed rows had arrived.
  const Status extra = longOne->addRow(picture.row(0));
  EXPECT_FALSE(extra.ok());
  // A failed writer stays failed, with the same reason.
  EXPECT_EQ(longOne->finish().error(), extra.error());
}

}  // namespace
}  // namespace vantrel::imaging
