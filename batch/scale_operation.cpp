#include "batch/scale_operation.h"

#include <algorithm>

#include "batch/decode_source.h"
#include "batch/source_names.h"
#include "imaging/colour/colour_profile.h"
#include "imaging/formats/codec.h"
#include "imaging/pixels/flatten.h"
#include "imaging/formats/format_table.h"
#include "imaging/metadata/metadata_pixels.h"
#include "imaging/operations/jpeg_in_bands.h"
#include "imaging/operations/resample.h"
#include "imaging/operations/scale_jpeg.h"
#include "translation/catalogue.h"

namespace vantrel::batch {

using translation::Tr;
namespace {

// w x p / 100 in floating point, multiplication first, truncated toward zero.
std::int32_t percentOf(std::int32_t side, std::int32_t percent) {
  const double scaled = static_cast<double>(side) * percent / 100;
  return static_cast<std::int32_t>(std::min(scaled, 2147483647.0));
}

// The two designed modes size as they always did, a side of 0 included (it is refused).
imaging::ScaleGeometry geometryFor(const ScaleParams& params, std::int32_t width, std::int32_t height) {
  if (params.size) return imaging::PlanScale(*params.size, width, height);
  const std::int32_t w = params.keepAspect ? percentOf(width, params.percent) : params.width;
  const std::int32_t h = params.keepAspect ? percentOf(height, params.percent) : params.height;
  return {w, h, 0, 0, w, h};
}

class ScaleOperation final : public Operation {
 public:
  ScaleOperation(ScaleParams params, imaging::EncodeOptions encode) : params_(params), encode_(encode) {}

  std::optional<std::string> check() const override {
    if (params_.size) {
      if (imaging::IsValidSizeRequest(*params_.size)) return std::nullopt;
      return std::string(Tr("缩放的尺寸必须大于0!"));
    }
    if (params_.keepAspect && params_.percent <= 0) return std::string(Tr("缩放百分比必须大于0!"));
    if (!params_.keepAspect && (params_.width <= 0 || params_.height <= 0))
      return std::string(Tr("缩放后的宽和高都必须大于0!"));
    return std::nullopt;
  }

  bool acceptsFolderFile(const std::string& path, SourceMode mode) const override {
    // The command line takes every name of the five formats.
    return imaging::FormatForExtension(ExtensionOf(path), {.aliases = mode == SourceMode::Auto}).has_value();
  }

  std::optional<imaging::PictureSize> resultSize(imaging::PictureSize source) const override {
    const imaging::ScaleGeometry geometry = geometryFor(params_, source.width, source.height);
    if (geometry.width <= 0 || geometry.height <= 0) return std::nullopt;
    return imaging::PictureSize{geometry.width, geometry.height};
  }

  Status applyToPicture(imaging::Bitmap& picture, imaging::Format, imaging::MetadataNotes&,
                        bool& whole) const override {
    const imaging::ScaleGeometry geometry = geometryFor(params_, picture.width(), picture.height());
    auto scaled = imaging::ResizeBitmap(picture, params_.filter, geometry);
    if (!scaled) return Status::failure(scaled.error());
    whole = whole && geometry.wholePicture();
    picture = std::move(scaled).value();
    return {};
  }

  Result<Bytes> transform(const std::string&, imaging::Format format, imaging::KeptBuffer source,
                          imaging::MetadataNotes& notes) const override {
    if (auto banded = imaging::JpegSourceInBands(source.bytes(), encode_.autoOrient, !encode_.keepMetadata))
      if (auto written = scaleInBands(source, banded.value(), format, notes)) return std::move(*written);
    auto decoded = DecodeSource(std::move(source), encode_.autoOrient, &notes);
    if (!decoded) return Result<Bytes>::failure(decoded.error());
    if (!encode_.keepMetadata) imaging::ConvertToSrgbBeforeStrip(decoded.value());
    const imaging::Bitmap& picture = decoded.value();
    const imaging::ScaleGeometry geometry = geometryFor(params_, picture.width(), picture.height());
    auto scaled = imaging::ResizeBitmap(picture, params_.filter, geometry);
    if (!scaled) return Result<Bytes>::failure(scaled.error());
    return encode(std::move(scaled).value(),
                  carried(std::move(decoded->metadata()), picture.width(), picture.height(), geometry, format), format,
                  notes);
  }

  std::string completionText() const override { return Tr("转换完毕!"); }

 private:
  // A JPEG source is scaled as it decodes, and one written
  // back as JPEG is encoded as it is made. nullopt: the whole decode answers.
  std::optional<Result<Bytes>> scaleInBands(imaging::KeptBuffer& source, imaging::JpegInBands& banded,
                                            imaging::Format format, imaging::MetadataNotes& notes) const {
    const imaging::JpegFrame& frame = banded.frame;
    const imaging::ScaleGeometry geometry = geometryFor(params_, frame.width, frame.height);
    if (!geometry.fits()) return std::nullopt;
    imaging::PictureMetadata metadata = carried(std::move(banded.metadata), frame.width, frame.height, geometry, format);
    if (format == imaging::Format::Jpeg)
      return imaging::ScaleJpegToJpeg(source.bytes(), frame, params_.filter, geometry, metadata, encode_, notes);
    auto scaled = imaging::ScaleJpeg(source.bytes(), frame, params_.filter, geometry);
    if (!scaled) return std::nullopt;
    source = {};  // back for reuse before the encoder asks
    return encode(std::move(*scaled), std::move(metadata), format, notes);
  }

  // The metadata the result carries: the source's with its sizes brought up
  // to date, where they are kept and the output format holds them.
  imaging::PictureMetadata carried(imaging::PictureMetadata metadata, std::int32_t sourceWidth,
                                   std::int32_t sourceHeight, const imaging::ScaleGeometry& geometry,
                                   imaging::Format format) const {
    if (!encode_.keepMetadata || !imaging::FormatCarriesMetadata(format)) return {};
    imaging::CarryMetadataTo(metadata, sourceWidth, sourceHeight, geometry.wholePicture(), geometry.windowWidth,
                             geometry.windowHeight);
    return metadata;
  }

  // The scaled picture, with the metadata it carries, in the output format.
  Result<Bytes> encode(imaging::Bitmap scaled, imaging::PictureMetadata metadata, imaging::Format format,
                       imaging::MetadataNotes& notes) const {
    // Transparency stays where the output format holds it (PNG, TIFF; GIF
    // keeps it as on or off); JPEG and BMP results are laid over white.
    if (scaled.hasAlpha() && !imaging::FormatHoldsAlpha(format)) {
      auto flat = imaging::FlattenOntoWhite(scaled);
      if (!flat) return Result<Bytes>::failure(flat.error());
      scaled = std::move(flat).value();
    }
    // A scaled picture is already a 24-bit BMP file in memory.
    if (format == imaging::Format::Bmp) return std::move(scaled).releaseFile();
    scaled.metadata() = std::move(metadata);
    return imaging::EncodePicture(scaled, format, encode_, &notes);
  }

  ScaleParams params_;
  imaging::EncodeOptions encode_;
};

}  // namespace

std::unique_ptr<Operation> MakeScaleOperation(const ScaleParams& params, const imaging::EncodeOptions& encode) {
  return std::make_unique<ScaleOperation>(params, encode);
}

}  // namespace vantrel::batch
