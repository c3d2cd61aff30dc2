#include <string>
#include <vector>

#include "imaging/colour/colour_profile.h"
#include "imaging/pixels/flatten.h"
#include "imaging/formats/jpeg/jpeg_codec.h"
#include "imaging/formats/jpeg/jpeg_compress.h"
#include "imaging/formats/jpeg/jpeg_decompress.h"
#include "imaging/formats/jpeg/jpeg_markers.h"
#include "imaging/formats/jpeg/metadata_jpeg.h"
#include "translation/catalogue.h"

namespace vantrel::imaging {

using translation::Tr;
namespace {

// The library cannot turn CMYK into RGB itself, so this one path goes through
// a CMYK buffer of its own. region is the part of the picture to decode
// (the whole picture for a full decode) and gives the picture's size.
Result<Bitmap> decodeCmyk(ByteView bytes, bool inverted, const JpegFrame& frame, const JpegRegion& region,
                          Bitmap picture, MetadataNotes& notes) {
  const std::size_t pitch = static_cast<std::size_t>(picture.width()) * 4;
  std::vector<std::uint8_t> cmyk(pitch * static_cast<std::size_t>(picture.height()));
  const auto rowAt = [&](int y) { return cmyk.data() + static_cast<std::size_t>(y) * pitch; };
  const bool whole = region.width == frame.width && region.height == frame.height;
  const Status decoded = whole ? DecompressJpeg(bytes, JpegOutput::Cmyk, frame.width, frame.height, rowAt, notes)
                               : DecompressJpegRegion(bytes, JpegOutput::Cmyk, frame.width, frame.height, region, rowAt, notes);
  if (!decoded) return Result<Bitmap>::failure(decoded.error());
  // Through the file's own CMYK profile into sRGB where it has a usable one;
  // the plain formula otherwise.
  const Bytes icc = ReadJpegMetadata(bytes).icc;
  if (auto profile = CmykToSrgb::make(icc, inverted)) {
    for (std::int32_t y = 0; y < picture.height(); ++y)
      profile->convert(cmyk.data() + static_cast<std::size_t>(y) * pitch, static_cast<std::size_t>(picture.width()),
                       picture.row(y), 3);
    return picture;
  }
  CmykToBitmap(cmyk.data(), pitch, inverted, picture);
  return picture;
}

// The checks both decodes make before any pixel memory: a readable frame
// header, and no more declared picture than the data can hold.
Result<JpegFrame> checkedFrame(ByteView bytes, JpegSegments& segments) {
  auto header = ReadJpegFrame(bytes);
  if (!header) return header;
  // A few bytes declaring a huge picture must not cost its memory first.
  segments = ReadJpegSegments(bytes);
  if (bytes.size() < LeastCodedBytes(segments, header->width, header->height))
    return Result<JpegFrame>::failure(Tr("JPEG 文件已损坏: 数据远少于所声明的图片尺寸"));
  return header;
}

// Arithmetic coding may hold a huge blank picture in a few bytes, so the
// size bound does not apply; but a whole decode reads to the end marker,
// and a file that cannot reach it fails there (any end of data fails such
// a file, see jpeg_decompress.cpp): refused before its picture is allocated.
Result<JpegFrame> wholeDecodeFrame(ByteView bytes, JpegSegments& segments) {
  auto header = checkedFrame(bytes, segments);
  if (!header || !segments.arithmetic) return header;
  if (const JpegEnd end = FindJpegEnd(bytes); end != JpegEnd::Whole)
    return Result<JpegFrame>::failure(std::string(Tr("JPEG 文件已损坏")) + ": " +
                                      (end == JpegEnd::EndsEarly ? Tr("文件在图片结束前中断") : Tr("图片数据有错")));
  return header;
}

// Rows are stored bottom-up; the writer takes them from the top.
Result<Bytes> compress(JpegRowWriter writer, const Bitmap& picture) {
  std::vector<const std::uint8_t*> rows(static_cast<std::size_t>(picture.height()));
  for (std::int32_t y = 0; y < picture.height(); ++y) rows[static_cast<std::size_t>(y)] = picture.row(y);
  if (const Status added = writer.addRows(rows.data(), picture.height()); !added)
    return Result<Bytes>::failure(added.error());
  return writer.finish();
}

}  // namespace

Result<PictureSize> ProbeJpeg(ByteView bytes) {
  auto header = ReadJpegFrame(bytes);
  if (!header) return Result<PictureSize>::failure(header.error());
  return PictureSize{header->width, header->height};
}

Result<Bitmap> DecodeJpeg(ByteView bytes) {
  MetadataNotes ignored;
  return DecodeJpegNoting(bytes, ignored);
}

Result<JpegFrame> CheckJpegBeforeDecoding(ByteView bytes) {
  JpegSegments segments;
  return wholeDecodeFrame(bytes, segments);
}

Result<Bitmap> DecodeJpegNoting(ByteView bytes, MetadataNotes& notes) {
  JpegSegments segments;
  auto header = wholeDecodeFrame(bytes, segments);
  if (!header) return Result<Bitmap>::failure(header.error());
  const bool adobe = segments.adobe;
  auto made = Bitmap::createForOverwrite(header->width, header->height, 3);
  if (!made) return made;
  if (header->cmyk)
    return decodeCmyk(bytes, adobe, header.value(), JpegRegion{0, 0, header->width, header->height}, std::move(made).value(),
                      notes);
  Bitmap& picture = made.value();
  // BGR rows are the Bitmap's own rows.
  const Status decoded = DecompressJpeg(bytes, JpegOutput::Bgr, picture.width(), picture.height(),
                                        [&](int y) { return picture.row(y); }, notes);
  if (!decoded) return Result<Bitmap>::failure(decoded.error());
  return made;
}

Result<Bitmap> DecodeJpegRegion(ByteView bytes, const JpegRegion& region, MetadataNotes& notes) {
  JpegSegments segments;
  auto header = checkedFrame(bytes, segments);
  if (!header) return Result<Bitmap>::failure(header.error());
  const bool adobe = segments.adobe;
  if (region.x < 0 || region.y < 0 || region.width <= 0 || region.height <= 0 ||
      region.x + std::int64_t{region.width} > header->width || region.y + std::int64_t{region.height} > header->height)
    return Result<Bitmap>::failure(Tr("剪裁区域在图片之外"));
  auto made = Bitmap::createForOverwrite(region.width, region.height, 3);
  if (!made) return made;
  if (header->cmyk) return decodeCmyk(bytes, adobe, header.value(), region, std::move(made).value(), notes);
  Bitmap& picture = made.value();
  const Status decoded = DecompressJpegRegion(bytes, JpegOutput::Bgr, header->width, header->height, region,
                                              [&](int y) { return picture.row(y); }, notes);
  if (!decoded) return Result<Bitmap>::failure(decoded.error());
  return made;
}

Result<Bytes> EncodeJpeg(const Bitmap& bitmap, const EncodeOptions& options) {
  auto writer = JpegRowWriter::start(bitmap.width(), bitmap.height(), options.jpegQuality);
  if (!writer) return Result<Bytes>::failure(writer.error());
  if (!bitmap.hasAlpha()) return compress(std::move(writer).value(), bitmap);
  auto flat = FlattenOntoWhite(bitmap);
  if (!flat) return Result<Bytes>::failure(flat.error());
  return compress(std::move(writer).value(), flat.value());
}

}  // namespace vantrel::imaging
