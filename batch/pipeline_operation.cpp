#include "batch/pipeline_operation.h"

#include <type_traits>

#include "batch/output_format.h"
#include "batch/source_names.h"
#include "imaging/formats/codec.h"
#include "imaging/formats/format_table.h"
#include "imaging/metadata/metadata_pixels.h"
#include "imaging/operations/crop_bitmap.h"
#include "imaging/operations/scale_picture.h"
#include "imaging/operations/watermark_compositor.h"
#include "imaging/pixels/buffer_reuse.h"
#include "imaging/pixels/flatten.h"
#include "translation/catalogue.h"

namespace vantrel::batch {

using translation::Tr;
namespace {

// One step on a decoded picture. The operation of the step's own command is
// kept beside it for its checks and its size arithmetic.
struct Step {
  OperationParams params;
  std::unique_ptr<Operation> single;
  std::optional<imaging::PreparedWatermark> watermark;
};

class PipelineOperation final : public Operation {
 public:
  PipelineOperation(const std::vector<OperationParams>& steps, std::optional<std::string> outputExtension,
                    imaging::EncodeOptions encode)
      : outputExtension_(std::move(outputExtension)), encode_(encode) {
    for (const OperationParams& params : steps) {
      Step step{params, MakeOperation(params, encode), std::nullopt};
      if (const auto* watermark = std::get_if<WatermarkParams>(&params); watermark && !watermark->watermarkImage.empty()) {
        if (auto prepared = imaging::PreparedWatermark::fromBmp(watermark->watermarkImage))
          step.watermark = std::move(prepared).value();
      }
      steps_.push_back(std::move(step));
    }
    if (outputExtension_) outputFormat_ = imaging::FormatForExtension(outputExtension_->substr(1));
  }

  std::optional<std::string> check() const override {
    if (steps_.empty()) return std::string(Tr("run 需要至少一个步骤 (crop, scale 或 watermark)"));
    for (const Step& step : steps_) {
      if (std::holds_alternative<ConvertParams>(step.params)) return std::string(Tr("convert 不能作为 run 的步骤, 请用 --to"));
      if (auto message = step.single->check()) return message;
    }
    if (outputExtension_ && (!outputFormat_ || !imaging::FindFormat(*outputFormat_)->writable()))
      return Tr("不支持的目标格式: ") + *outputExtension_;
    return std::nullopt;
  }

  bool acceptsFolderFile(const std::string& path, SourceMode mode) const override {
    return imaging::FormatForExtension(ExtensionOf(path), {.aliases = mode == SourceMode::Auto}).has_value();
  }

  std::optional<imaging::PictureSize> resultSize(imaging::PictureSize source) const override {
    std::optional<imaging::PictureSize> size = source;
    for (const Step& step : steps_) {
      if (!size) break;
      size = step.single->resultSize(*size);
    }
    return size;
  }

  std::string outputFileName(const std::string& sourcePath) const override {
    return outputExtension_ ? BaseNameOf(sourcePath) + *outputExtension_ : FileNameOf(sourcePath);
  }

  Result<Bytes> transform(const std::string& sourcePath, Bytes& source, imaging::MetadataNotes& notes) const override {
    const imaging::Format format = outputFormat_ ? *outputFormat_ : OutputFormatFor(sourcePath, source);
    auto decoded = imaging::DecodePicture(source, &notes);
    if (!decoded) return Result<Bytes>::failure(decoded.error());
    imaging::GiveBuffer(std::move(source));  // kept for the next picture
    imaging::PictureMetadata metadata = std::move(decoded->metadata());
    const std::int32_t sourceWidth = decoded->width(), sourceHeight = decoded->height();
    bool whole = true;
    imaging::Bitmap picture = std::move(decoded).value();
    for (const Step& step : steps_) {
      auto next = apply(step, picture, notes, whole);
      if (!next) return Result<Bytes>::failure(next.error());
      picture = std::move(next).value();
    }
    if (encode_.keepMetadata && imaging::FormatCarriesMetadata(format))
      imaging::CarryMetadata(std::move(metadata), sourceWidth, sourceHeight, whole, picture);
    return imaging::EncodePicture(picture, format, encode_, &notes);
  }

  std::string completionText() const override { return Tr("处理完毕"); }

 private:
  // The step's own arithmetic: the crop's rectangle, the scale's size, the
  // watermark's place, as its single command computes them.
  Result<imaging::Bitmap> apply(const Step& step, imaging::Bitmap& picture, imaging::MetadataNotes& notes,
                                bool& whole) const {
    if (const auto* crop = std::get_if<CropParams>(&step.params)) {
      auto cut = imaging::CropBitmap(picture, {crop->x, crop->y, crop->width, crop->height});
      if (cut && (cut->width() != picture.width() || cut->height() != picture.height())) whole = false;
      return cut;
    }
    if (std::holds_alternative<ScaleParams>(step.params)) {
      const auto size = step.single->resultSize({picture.width(), picture.height()});
      if (!size) return Result<imaging::Bitmap>::failure(Tr("缩放后的宽和高都必须大于0!"));
      if (size->width * static_cast<std::int64_t>(picture.height()) !=
          size->height * static_cast<std::int64_t>(picture.width()))
        whole = false;
      return imaging::ScalePicture(picture, size->width, size->height);
    }
    const auto& params = std::get<WatermarkParams>(step.params);
    if (params.left >= picture.width() || params.top >= picture.height())
      notes.push_back(Tr("水印位置 (") + std::to_string(params.left) + ", " + std::to_string(params.top) + Tr(") 在图片 (") +
                      std::to_string(picture.width()) + "×" + std::to_string(picture.height()) +
                      Tr(") 之外, 图片未加水印"));
    imaging::Bitmap stamped = std::move(picture);
    if (stamped.hasAlpha()) {
      auto flat = imaging::FlattenOntoWhite(stamped);
      if (!flat) return flat;
      stamped = std::move(flat).value();
    }
    if (const Status status = imaging::CompositeWatermark(stamped, *step.watermark, params.left, params.top); !status)
      return Result<imaging::Bitmap>::failure(status.error());
    return stamped;
  }

  std::vector<Step> steps_;
  std::optional<std::string> outputExtension_;
  std::optional<imaging::Format> outputFormat_;
  imaging::EncodeOptions encode_;
};

}  // namespace

std::unique_ptr<Operation> MakePipelineOperation(const std::vector<OperationParams>& steps,
                                                 const std::optional<std::string>& outputExtension,
                                                 const imaging::EncodeOptions& encode) {
  if (steps.size() == 1) {
    if (!outputExtension) return MakeOperation(steps.front(), encode);
    if (const auto* crop = std::get_if<CropParams>(&steps.front())) {
      CropParams withExtension = *crop;
      withExtension.outputExtension = outputExtension;
      return MakeOperation(withExtension, encode);
    }
  }
  return std::make_unique<PipelineOperation>(steps, outputExtension, encode);
}

}  // namespace vantrel::batch
