#include "batch/watermark_operation.h"

#include "batch/decode_source.h"
#include "imaging/colour/colour_profile.h"
#include "imaging/formats/codec.h"
#include "imaging/pixels/flatten.h"
#include "imaging/formats/format_table.h"
#include "imaging/operations/jpeg_in_bands.h"
#include "imaging/operations/watermark_compositor.h"
#include "imaging/operations/watermark_jpeg_bands.h"
#include "translation/catalogue.h"

namespace vantrel::batch {

using translation::Tr;
namespace {

class WatermarkOperation final : public Operation {
 public:
  WatermarkOperation(const WatermarkParams& params, imaging::EncodeOptions encode)
      : left_(params.left), top_(params.top), encode_(encode), generated_(!params.watermarkImage.empty()) {
    if (!generated_) return;
    if (params.blend) {
      auto prepared = imaging::BlendedWatermark::fromBmp(params.watermarkImage, *params.blend);
      if (prepared) {
        blended_ = std::move(prepared).value();
      } else {
        invalid_ = prepared.error();
      }
      return;
    }
    auto prepared = imaging::PreparedWatermark::fromBmp(params.watermarkImage);
    if (prepared) {
      watermark_ = std::move(prepared).value();
    } else {
      invalid_ = prepared.error();
    }
  }

  std::optional<std::string> check() const override {
    if (!generated_) return std::string(Tr("请先生成水印!"));
    if (!watermark_ && !blended_) return invalid_;
    return std::nullopt;
  }

  Status applyToPicture(imaging::Bitmap& picture, imaging::Format output, imaging::MetadataNotes& notes,
                        bool&) const override {
    if (!watermark_ && !blended_) return Status::failure(check().value_or(""));
    noteMiss(picture.width(), picture.height(), notes, notes.size());
    if (picture.hasAlpha() && !imaging::FormatHoldsAlpha(output)) {
      imaging::PictureMetadata metadata = std::move(picture.metadata());
      auto flat = imaging::FlattenOntoWhite(picture);
      if (!flat) return Status::failure(flat.error());
      picture = std::move(flat).value();
      picture.metadata() = std::move(metadata);
    }
    return watermark_ ? imaging::CompositeWatermark(picture, *watermark_, left_, top_)
                      : blended_->stampOnto(picture, left_, top_);
  }

  Result<Bytes> transform(const std::string&, imaging::Format format, imaging::KeptBuffer source,
                          imaging::MetadataNotes& notes) const override {
    if (!watermark_ && !blended_) return Result<Bytes>::failure(check().value_or(""));
    // A miss is judged on the picture as it is stamped, turned upright where
    // it is, and told before what the decoder says.
    const std::size_t missAt = notes.size();
    // A 24-bit BMP written back as BMP is stamped where it lies: headers,
    // padding and every other byte stay as they are. (A BMP has no EXIF
    // orientation to turn it by.)
    if (watermark_ && format == imaging::Format::Bmp &&
        imaging::CompositeWatermark(source.bytes(), *watermark_, left_, top_)) {
      if (const auto size = imaging::ProbePictureSize(source.bytes())) noteMiss(size->width, size->height, notes, missAt);
      return std::move(source).release();
    }

    // A JPEG written back as JPEG is stamped band by band as it is decoded.
    if (format == imaging::Format::Jpeg)
      if (const auto banded = imaging::JpegSourceInBands(source.bytes(), encode_.autoOrient, !encode_.keepMetadata)) {
        noteMiss(banded->frame.width, banded->frame.height, notes, missAt);
        return stampInBands(source.bytes(), banded.value(), notes);
      }

    auto decoded = DecodeSource(std::move(source), encode_.autoOrient, &notes);
    if (!decoded) return Result<Bytes>::failure(decoded.error());
    noteMiss(decoded->width(), decoded->height(), notes, missAt);
    if (!encode_.keepMetadata) imaging::ConvertToSrgbBeforeStrip(decoded.value());
    // Transparency stays where the output format holds it (PNG, TIFF; GIF
    // keeps it as on or off); JPEG and BMP results are laid over white first.
    if (decoded->hasAlpha() && !imaging::FormatHoldsAlpha(format)) {
      imaging::PictureMetadata metadata = std::move(decoded->metadata());
      decoded = imaging::FlattenOntoWhite(decoded.value());
      if (!decoded) return Result<Bytes>::failure(decoded.error());
      decoded->metadata() = std::move(metadata);
    }
    imaging::Bitmap& picture = decoded.value();
    const Status stamped = watermark_ ? imaging::CompositeWatermark(picture, *watermark_, left_, top_)
                                      : blended_->stampOnto(picture, left_, top_);
    if (!stamped) return Result<Bytes>::failure(stamped.error());
    if (format == imaging::Format::Bmp) return std::move(picture).releaseFile();
    return imaging::EncodePicture(picture, format, encode_, &notes);
  }

  std::string completionText() const override { return Tr("水印添加完毕!"); }

 private:
  Result<Bytes> stampInBands(ByteView jpeg, const imaging::JpegInBands& banded, imaging::MetadataNotes& notes) const {
    if (watermark_)
      return imaging::WatermarkJpegInBands(jpeg, banded.frame, banded.metadata, &*watermark_, left_, top_, encode_, notes);
    const auto laid = blended_->laidOn(banded.frame.width, banded.frame.height, left_, top_);
    if (!laid) return Result<Bytes>::failure(laid.error());
    const auto& shown = laid.value();
    return imaging::WatermarkJpegInBands(jpeg, banded.frame, banded.metadata, shown ? &shown->pixels : nullptr,
                                         shown ? shown->left : 0, shown ? shown->top : 0, encode_, notes);
  }

  // Negative offsets count as 0: a watermark misses a picture only to its right or below it.
  void noteMiss(std::int32_t width, std::int32_t height, imaging::MetadataNotes& notes, std::size_t at) const {
    if (left_ < width && top_ < height) return;
    notes.insert(notes.begin() + static_cast<std::ptrdiff_t>(at),
                 Tr("水印位置 (") + std::to_string(left_) + ", " + std::to_string(top_) + Tr(") 在图片 (") +
                     std::to_string(width) + "×" + std::to_string(height) + Tr(") 之外, 图片未加水印"));
  }

  std::int32_t left_;
  std::int32_t top_;
  imaging::EncodeOptions encode_;
  bool generated_;
  std::optional<imaging::PreparedWatermark> watermark_;
  std::optional<imaging::BlendedWatermark> blended_;
  std::string invalid_;
};

}  // namespace

std::unique_ptr<Operation> MakeWatermarkOperation(const WatermarkParams& params, const imaging::EncodeOptions& encode) {
  return std::make_unique<WatermarkOperation>(params, encode);
}

}  // namespace vantrel::batch
