#include <algorithm>
#include <optional>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/support/harness.h"
#include "imaging/formats/codec.h"
#include "imaging/formats/format_table.h"
#include "imaging/formats/bmp/bmp_codec.h"
#include "imaging/formats/jpeg/jpeg_codec.h"
#include "imaging/formats/jpeg/jpeg_markers.h"
#include "imaging/formats/png/png_codec.h"
#include "imaging/formats/gif/gif_codec.h"
#include "imaging/formats/tiff/tiff_codec.h"
#include "imaging/operations/crop_bitmap.h"
#include "imaging/operations/crop_jpeg.h"
#include "imaging/operations/jpeg_in_bands.h"
#include "imaging/operations/png_to_jpeg.h"
#include "imaging/operations/reencode.h"
#include "imaging/operations/resample.h"
#include "imaging/operations/scale_jpeg.h"
#include "imaging/pixels/little_endian.h"

namespace vantrel::fuzz {
namespace {

using imaging::Bitmap;

// The targets of the newer formats, by their rows of the format table.
const imaging::FormatRow* newerFormat(std::string_view format) {
  if (format == "webp") return imaging::FindFormat(imaging::Format::Webp);
  if (format == "avif") return imaging::FindFormat(imaging::Format::Avif);
  if (format == "jxl") return imaging::FindFormat(imaging::Format::Jxl);
  if (format == "heif") return imaging::FindFormat(imaging::Format::Heif);
  return nullptr;
}

Result<Bitmap> decode(std::string_view format, ByteView input) {
  if (const imaging::FormatRow* row = newerFormat(format)) return row->decode(input);
  if (format == "bmp") return imaging::DecodeBmp(input);
  if (format == "jpeg") return imaging::DecodeJpeg(input);
  if (format == "png") return imaging::DecodePng(input);
  if (format == "tiff") return imaging::DecodeTiff(input);
  return imaging::DecodeGif(input);
}

Result<imaging::PictureSize> probe(std::string_view format, ByteView input) {
  if (const imaging::FormatRow* row = newerFormat(format)) return row->probe(input);
  if (format == "bmp") return imaging::ProbeBmp(input);
  if (format == "jpeg") return imaging::ProbeJpeg(input);
  if (format == "png") return imaging::ProbePng(input);
  if (format == "tiff") return imaging::ProbeTiff(input);
  return imaging::ProbeGif(input);
}

// The header a Bitmap carries must describe its own rows exactly.
std::string checkLayout(const Bitmap& b) {
  if (b.width() <= 0 || b.height() <= 0 || b.width() * std::int64_t{b.height()} > Bitmap::kMaxPixels)
    return "decoded size out of range";
  if (b.channels() != 3 && b.channels() != 4) return "decoded channels not 3 or 4";
  if (b.stride() != Bitmap::strideFor(b.width(), b.channels())) return "stride does not match width";
  const Bytes& file = b.file();
  if (file.size() != Bitmap::kHeaderSize + b.pixelBytes()) return "file size does not match rows";
  const std::uint8_t* h = file.data();
  if (h[0] != 'B' || h[1] != 'M' || imaging::le::getSigned32(h + 18) != b.width() ||
      imaging::le::getSigned32(h + 22) != b.height() || imaging::le::get16(h + 28) != b.channels() * 8 ||
      imaging::le::get32(h + 10) != Bitmap::kHeaderSize)
    return "header does not describe the rows";
  return {};
}

// Small pictures go through the BMP writer and reader and must come back the same.
std::string checkRoundTrip(const Bitmap& b) {
  if (b.channels() != 3 || b.pixelBytes() > (1u << 20)) return {};
  auto encoded = imaging::EncodeBmp(b);
  if (!encoded) return "EncodeBmp refused a decoded picture: " + encoded.error();
  auto back = imaging::DecodeBmp(encoded.value());
  if (!back) return "DecodeBmp refused what EncodeBmp wrote: " + back.error();
  if (back->width() != b.width() || back->height() != b.height() || back->channels() != 3)
    return "BMP round trip changed the size";
  for (std::int32_t y = 0; y < b.height(); ++y)
    if (std::memcmp(back->storedRow(y), b.storedRow(y), static_cast<std::size_t>(b.width()) * 3) != 0)
      return "BMP round trip changed pixels";
  return {};
}

// A picture decoded by content, written in format and read back at its size.
std::string writeAgain(const Bitmap& whole, imaging::Format format, const imaging::EncodeOptions& options,
                       const Bitmap& b) {
  auto written = imaging::EncodePicture(whole, format, options);
  if (!written) return "cannot write a decoded picture again: " + written.error();
  auto back = imaging::DecodePicture(written.value());
  if (!back) return "a picture written with its metadata does not decode: " + back.error();
  if (back->width() != b.width() || back->height() != b.height()) return "writing again changed the size";
  return {};
}

// The conversion path for formats that carry metadata: decoded by content with
// its metadata, written again in its own format, read back at the same size.
std::string checkRewrite(std::string_view format, ByteView input, const Bitmap& b) {
  const auto code = format == "jpeg"   ? std::optional(imaging::Format::Jpeg)
                    : format == "png"  ? std::optional(imaging::Format::Png)
                    : format == "tiff" ? std::optional(imaging::Format::Tiff)
                                       : std::nullopt;
  if (!code || b.pixelBytes() > (256u << 10)) return {};
  auto whole = imaging::DecodePicture(input);
  if (!whole) return "DecodePicture refused what the format's decoder read: " + whole.error();
  return writeAgain(whole.value(), *code, {}, b);
}

// The newer formats are written again in their own format (HEIF, read only,
// as WebP) at the fastest effort, with the metadata they came with.
std::string checkNewerRewrite(const imaging::FormatRow& row, ByteView input, const Bitmap& b) {
  // A file whose brands name another format goes to that format's decoder.
  if (b.pixelBytes() > (64u << 10) || imaging::SniffFormat(input) != &row) return {};
  auto whole = imaging::DecodePicture(input);
  if (!whole) return "DecodePicture refused what the format's decoder read: " + whole.error();
  if (whole->file() != b.file()) return "DecodePicture and the format's decoder disagree on the pixels";
  imaging::EncodeOptions fastest;
  fastest.effort = 1;
  return writeAgain(whole.value(), row.writable() ? row.format : imaging::Format::Webp, fastest, b);
}

// A JPEG read despite libjpeg's warnings is the same picture with or without
// the notes asked for, and each note starts with our own words.
std::string checkJpegNotes(ByteView input, const Bitmap& b) {
  imaging::MetadataNotes notes;
  auto noted = imaging::DecodeJpegNoting(input, notes);
  if (!noted) return "the JPEG decoder refused with notes what it read without: " + noted.error();
  if (noted->file() != b.file()) return "notes changed the decoded JPEG";
  for (const std::string& note : notes)
    if (note.rfind("JPEG 文件有小错", 0) != 0) return "a JPEG note in other words: " + note;
  return {};
}

// A cut-out decoded from its own rows and columns without a warning is the
// cut of the whole decode: the middle of the picture, and its bottom right
// corner, which ends on the last row. (After a warning the crop takes the
// whole decode instead.)
std::string checkJpegRegion(ByteView input, const Bitmap& b) {
  const int width = b.width(), height = b.height();
  const imaging::JpegRegion regions[] = {{width / 3, height / 3, width / 3 + 1, height / 3 + 1},
                                         {width - (width + 1) / 2, height - (height + 1) / 2, (width + 1) / 2,
                                          (height + 1) / 2}};
  for (const imaging::JpegRegion& region : regions) {
    imaging::MetadataNotes notes;
    auto cut = imaging::DecodeJpegRegion(input, region, notes);
    if (!cut) return "a cut-out of a JPEG that decodes whole failed: " + cut.error();
    if (!notes.empty()) continue;
    const std::size_t rowBytes = static_cast<std::size_t>(region.width) * b.channels();
    for (int y = 0; y < region.height; ++y)
      if (std::memcmp(cut->row(y), b.row(region.y + y) + static_cast<std::size_t>(region.x) * b.channels(), rowBytes) != 0)
        return "a JPEG cut-out differs from the cut of the whole decode";
  }
  return {};
}

// Arithmetic coding may hold a huge valid picture in a few bytes, whose
// decode costs seconds by design: the JPEG checks leave frames of more than
// 8 M samples alone, so that a slow input stays a finding. (Their refusal
// when broken is the hostile-input tests' and FindJpegEnd's.)
bool arithmeticAndHuge(ByteView input) {
  const imaging::JpegSegments segments = imaging::ReadJpegSegments(input);
  return segments.arithmetic && segments.blocks * 64 > (8u << 20);
}

// The same for TIFF codings without such a bound (CCITT fax: a blank row of
// G4 costs a bit): a first directory of another compression than none,
// PackBits, LZW or deflate, declaring more than 8 M pixels, is left alone.
// Classic TIFF only.
bool unboundedTiffAndHuge(ByteView input) {
  if (input.size() < 8 || !(input[0] == input[1] && (input[0] == 'I' || input[0] == 'M'))) return false;
  const bool little = input[0] == 'I';
  const auto get = [&](std::size_t at, int bytes) -> std::uint32_t {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint32_t{input[at + (little ? i : bytes - 1 - i)]} << (8 * i);
    return v;
  };
  if (get(2, 2) != 42) return false;
  const std::size_t ifd = get(4, 4);
  if (ifd + 2 > input.size()) return false;
  std::uint64_t width = 0, height = 0, compression = 1;
  for (std::size_t i = 0, n = get(ifd, 2); i < n && ifd + 2 + 12 * (i + 1) <= input.size(); ++i) {
    const std::size_t entry = ifd + 2 + 12 * i;
    const std::uint32_t tag = get(entry, 2), value = get(entry + 2, 2) == 3 ? get(entry + 8, 2) : get(entry + 8, 4);
    if (tag == 256) width = value;
    if (tag == 257) height = value;
    if (tag == 259) compression = value;
  }
  const bool bounded = compression == 1 || compression == 5 || compression == 8 || compression == 32773 ||
                       compression == 32946;
  return !bounded && width * height > (8u << 20);
}

}  // namespace

// A JPEG resized band by band gives the pixels of resizing its whole decode,
// shrunk and enlarged, nearest and filtered, a window of it too.
std::string checkJpegStreamedScale(ByteView input, const Bitmap& whole) {
  const int width = whole.width(), height = whole.height();
  if (static_cast<std::int64_t>(width) * height > (1 << 20)) return {};  // keeps each input quick
  const auto source = imaging::JpegSourceInBands(input, false, false);
  if (!source) return {};
  const imaging::ScaleGeometry geometries[] = {
      {std::max(1, width / 2), std::max(1, height / 2), 0, 0, std::max(1, width / 2), std::max(1, height / 2)},
      {width + width / 2, height + height / 2, width / 4, height / 4, width, height}};
  for (const imaging::ResizeFilter filter : {imaging::ResizeFilter::Nearest, imaging::ResizeFilter::Lanczos3})
    for (const imaging::ScaleGeometry& geometry : geometries) {
      if (!geometry.fits()) continue;
      auto streamed = imaging::ScaleJpeg(input, source->frame, filter, geometry);
      if (!streamed) continue;  // the whole decode answers for files that warn
      auto expected = imaging::ResizeBitmap(whole, filter, geometry);
      if (!expected) return "a streamed resize made a picture the whole resize refuses: " + expected.error();
      if (streamed->file() != expected->file()) return "a JPEG resized band by band differs from the resize of its whole decode";
    }
  return {};
}

// A crop handed only the first bytes of a JPEG (as a run hands it the prefix
// it planned) fails, warns, or gives the cut of the whole decode: a prefix
// that falls short never shows as other pixels.
std::string checkJpegPrefixCrop(ByteView input, const Bitmap& whole) {
  if (static_cast<std::int64_t>(whole.width()) * whole.height() > (1 << 20)) return {};  // keeps each input quick
  const imaging::CropRect rect{whole.width() / 4, whole.height() / 5, whole.width() / 2 + 1, whole.height() / 4 + 1};
  auto expected = imaging::CropBitmap(whole, rect);
  if (!expected) return {};
  std::vector<std::size_t> lengths = {input.size() / 4, input.size() / 2, input.size() * 3 / 4};
  if (auto planned = imaging::JpegCropPrefixBytes(input, input.size(), rect, false))
    lengths.push_back(static_cast<std::size_t>(*planned));
  for (const std::size_t length : lengths) {
    auto cut = imaging::CropJpeg(input.first(std::min(length, input.size())), rect, false, nullptr);
    if (!cut || !*cut) continue;
    if (cut->value().picture.file() != expected->file()) return "a JPEG prefix gave other pixels than the whole file";
  }
  return {};
}

// A PNG written as JPEG a band at a time gives the bytes of the whole path.
std::string checkPngStreamedToJpeg(ByteView input) {
  imaging::MetadataNotes streamedNotes, wholeNotes;
  const imaging::EncodeOptions options{};
  auto streamed = imaging::StreamPngToJpeg(input, options, &streamedNotes);
  if (!streamed) return {};
  auto whole = imaging::ReencodePicture(input, imaging::Format::Jpeg, options, &wholeNotes);
  if (!*streamed || !whole) return "a PNG streamed to JPEG where the whole path fails, or the other way round";
  if (streamed->value() != whole.value() || streamedNotes != wholeNotes)
    return "a PNG streamed to JPEG differs from the whole path";
  return {};
}

std::string CheckJpegDecode(ByteView input) {
  if (arithmeticAndHuge(input)) return {};
  imaging::MetadataNotes notes;
  auto decoded = imaging::DecodeJpegNoting(input, notes);
  if (!decoded) return decoded.error().empty() ? "refusal without a reason" : std::string();
  for (const std::string& note : notes)
    if (note.rfind("JPEG 文件有小错", 0) != 0) return "a JPEG note in other words: " + note;
  return checkLayout(decoded.value());
}

std::string CheckDecoder(std::string_view format, ByteView input) {
  if ((format == "jpeg" && arithmeticAndHuge(input)) || (format == "tiff" && unboundedTiffAndHuge(input))) return {};
  if (format == "png")
    if (std::string wrong = CheckPngReaders(input); !wrong.empty()) return wrong;
  if (format == "png")
    if (std::string wrong = checkPngStreamedToJpeg(input); !wrong.empty()) return wrong;
  auto decoded = decode(format, input);
  auto size = probe(format, input);
  if (!decoded) return decoded.error().empty() ? "refusal without a reason" : std::string();
  if (format == "jpeg")
    if (std::string wrong = checkJpegNotes(input, decoded.value()); !wrong.empty()) return wrong;
  if (format == "jpeg")
    if (std::string wrong = checkJpegRegion(input, decoded.value()); !wrong.empty()) return wrong;
  if (format == "jpeg")
    if (std::string wrong = checkJpegStreamedScale(input, decoded.value()); !wrong.empty()) return wrong;
  if (format == "jpeg")
    if (std::string wrong = checkJpegPrefixCrop(input, decoded.value()); !wrong.empty()) return wrong;
  if (std::string wrong = checkLayout(decoded.value()); !wrong.empty()) return wrong;
  // Where the size is in one header, the probe must agree with the decoder.
  if (format == "bmp" || format == "jpeg" || format == "png" || newerFormat(format)) {
    if (!size) return "probe refused a picture that decodes: " + size.error();
    if (size->width != decoded->width() || size->height != decoded->height()) return "probe and decoder disagree on the size";
  }
  if (std::string wrong = checkRoundTrip(decoded.value()); !wrong.empty()) return wrong;
  if (const imaging::FormatRow* row = newerFormat(format)) return checkNewerRewrite(*row, input, decoded.value());
  return checkRewrite(format, input, decoded.value());
}

}  // namespace vantrel::fuzz
