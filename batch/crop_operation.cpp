#include "batch/crop_operation.h"

#include <algorithm>
#include <array>
#include <span>

#include "batch/decode_source.h"
#include "imaging/colour/colour_profile.h"
#include "imaging/formats/codec.h"
#include "imaging/operations/crop_bitmap.h"
#include "imaging/operations/crop_bmp.h"
#include "imaging/operations/crop_jpeg.h"
#include "imaging/formats/jpeg/jpeg_markers.h"
#include "imaging/operations/crop_rect.h"
#include "imaging/formats/format_table.h"
#include "imaging/pixels/bmp_file_header.h"
#include "imaging/metadata/metadata_pixels.h"
#include "platform/files/file_reader.h"
#include "platform/files/whole_file.h"
#include "translation/catalogue.h"

namespace vantrel::batch {

using translation::Tr;
namespace {

bool hasPixels(const Bytes& bmp) {
  const auto header = imaging::ReadBmpFileHeader(bmp);
  return header && header->width != 0 && header->height != 0;
}

class CropOperation final : public Operation {
 public:
  CropOperation(CropParams params, imaging::EncodeOptions encode)
      : params_(std::move(params)), encode_(encode), rect_{params_.x, params_.y, params_.width, params_.height} {}

  std::optional<imaging::PictureSize> resultSize(imaging::PictureSize source) const override {
    auto clipped = imaging::ClipCropRect(source.width, source.height, rect_);
    if (!clipped || clipped->width <= 0 || clipped->height <= 0) return std::nullopt;
    return imaging::PictureSize{clipped->width, clipped->height};
  }

  Status applyToPicture(imaging::Bitmap& picture, imaging::Format, imaging::MetadataNotes&,
                        bool& whole) const override {
    auto cut = imaging::CropBitmap(picture, rect_);
    if (!cut) return Status::failure(cut.error());
    whole = whole && cut->width() == picture.width() && cut->height() == picture.height();
    picture = std::move(cut).value();
    return {};
  }

  std::optional<std::string> outputExtension() const override { return params_.outputExtension; }

  Result<Bytes> transform(const std::string&, imaging::Format format, imaging::KeptBuffer source,
                          imaging::MetadataNotes& notes) const override {
    // A BMP is cut byte for byte, keeping its bit depth and colour table. A
    // cut-out without pixels is left to the rules below, which refuse it.
    auto cut = imaging::CropBmp(source.bytes(), rect_);
    if (cut && hasPixels(cut.value())) {
      if (auto encoded = encodeCut(std::move(cut).value(), format)) return std::move(*encoded);
    }
    // A JPEG decodes only the rows and columns of the cut-out.
    if (auto jpeg = imaging::CropJpeg(source.bytes(), rect_, encode_.autoOrient, &notes)) {
      if (!*jpeg) return Result<Bytes>::failure(jpeg->error());
      return encodeCutOut(std::move(jpeg->value()), format, notes);
    }
    // Anything else that decodes (other formats, compressed or top-down BMPs)
    // is cut by the same rules.
    auto decoded = DecodeSource(std::move(source), encode_.autoOrient, &notes);
    if (!decoded) return Result<Bytes>::failure(decoded.error());
    if (!encode_.keepMetadata) imaging::ConvertToSrgbBeforeStrip(decoded.value());
    auto picture = imaging::CropBitmap(decoded.value(), rect_);
    if (!picture) return Result<Bytes>::failure(picture.error());
    if (encode_.keepMetadata && imaging::FormatCarriesMetadata(format)) {
      const bool whole = picture->width() == decoded->width() && picture->height() == decoded->height();
      imaging::CarryMetadata(std::move(decoded->metadata()), decoded->width(), decoded->height(), whole,
                             picture.value());
    }
    return imaging::EncodePicture(picture.value(), format, encode_, &notes);
  }

  // A stored BMP needs only the rows of the rectangle, and a JPEG only the
  // scan data down to them: a small cut-out near the top of a big picture
  // reads a small part of the file. Anything unusual, or a JPEG prefix that
  // falls short, goes the whole-file way, which gives the same result or
  // says what is wrong.
  std::optional<Result<Bytes>> transformPartly(const std::string& sourcePath, imaging::Format format,
                                               imaging::MetadataNotes& notes) const override {
    auto file = files::FileReader::open(sourcePath);
    if (!file || file->size() > files::kMaxWholeFile) return std::nullopt;
    std::array<std::uint8_t, kHeadBytes> head;
    auto headBytes = static_cast<std::size_t>(std::min<std::uint64_t>(file->size(), imaging::kBmpCropHeadBytes));
    if (!file->readAt(0, std::span(head.data(), headBytes))) return std::nullopt;
    if (auto cut = cropBmpRows(file.value(), ByteView(head.data(), headBytes), format)) return cut;
    // Camera data ahead of a JPEG's first scan often takes more than the
    // BMP's head.
    if (imaging::ReadJpegSegments(ByteView(head.data(), headBytes)).scanAt == 0) {
      const auto more = static_cast<std::size_t>(std::min<std::uint64_t>(file->size(), kHeadBytes));
      if (!file->readAt(headBytes, std::span(head.data() + headBytes, more - headBytes))) return std::nullopt;
      headBytes = more;
    }
    return cropJpegPrefix(file.value(), ByteView(head.data(), headBytes), format, notes);
  }

  std::string completionText() const override { return Tr("处理完毕"); }

 private:
  // Enough for the segments ahead of the first scan of nearly every JPEG,
  // camera data and a colour profile included.
  static constexpr std::size_t kHeadBytes = 64 * 1024;

  std::optional<Result<Bytes>> cropBmpRows(const files::FileReader& file, ByteView head, imaging::Format format) const {
    auto plan = imaging::PlanCropBmp(head, file.size(), rect_);
    if (!plan || plan->rows == 0) return std::nullopt;
    std::uint8_t* to = plan->output.data() + plan->outputRowsAt;
    std::uint64_t from = plan->firstRowAt;
    for (std::int32_t i = 0; i < plan->rows; ++i, from += plan->sourceStride, to += plan->outputStride) {
      if (!file.readAt(from, std::span(to, plan->rowBytes))) return std::nullopt;
    }
    return encodeCut(std::move(plan->output), format);
  }

  std::optional<Result<Bytes>> cropJpegPrefix(const files::FileReader& file, ByteView head, imaging::Format format,
                                              imaging::MetadataNotes& notes) const {
    const auto prefixBytes = imaging::JpegCropPrefixBytes(head, file.size(), rect_, encode_.autoOrient);
    if (!prefixBytes || *prefixBytes <= head.size()) return std::nullopt;
    imaging::KeptBuffer prefix(imaging::TakeBuffer(static_cast<std::size_t>(*prefixBytes)));
    Bytes& bytes = prefix.bytes();
    std::copy(head.begin(), head.end(), bytes.begin());
    if (!file.readAt(head.size(), std::span(bytes.data() + head.size(), bytes.size() - head.size())))
      return std::nullopt;
    // Warnings and failures may come from the prefix's end, not the file's.
    auto jpeg = imaging::CropJpeg(bytes, rect_, encode_.autoOrient, &notes);
    if (!jpeg || !*jpeg) return std::nullopt;
    return encodeCutOut(std::move(jpeg->value()), format, notes);
  }

  // The byte cut of a BMP in the output's format; nullopt when it does not
  // decode for re-encoding.
  std::optional<Result<Bytes>> encodeCut(Bytes cut, imaging::Format format) const {
    if (format == imaging::Format::Bmp) return Result<Bytes>(std::move(cut));
    auto picture = imaging::DecodePicture(cut);
    if (!picture) return std::nullopt;
    return imaging::EncodePicture(picture.value(), format, encode_);
  }

  Result<Bytes> encodeCutOut(imaging::JpegCut cut, imaging::Format format, imaging::MetadataNotes& notes) const {
    imaging::Bitmap& picture = cut.picture;
    if (!encode_.keepMetadata) imaging::ConvertToSrgbBeforeStrip(picture);
    imaging::PictureMetadata metadata = std::move(picture.metadata());
    picture.metadata() = {};
    if (encode_.keepMetadata && imaging::FormatCarriesMetadata(format)) {
      const bool whole = picture.width() == cut.sourceWidth && picture.height() == cut.sourceHeight;
      imaging::CarryMetadata(std::move(metadata), cut.sourceWidth, cut.sourceHeight, whole, picture);
    }
    return imaging::EncodePicture(picture, format, encode_, &notes);
  }

  CropParams params_;
  imaging::EncodeOptions encode_;
  imaging::CropRect rect_;
};

}  // namespace

std::unique_ptr<Operation> MakeCropOperation(const CropParams& params, const imaging::EncodeOptions& encode) {
  return std::make_unique<CropOperation>(params, encode);
}

}  // namespace vantrel::batch
