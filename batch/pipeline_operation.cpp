/*
 * Runs a list of steps on one picture in memory: decode, apply each step, flatten if the format
 * holds no alpha, carry the metadata over, encode. The steps are operations made by MakeOperation,
 * and their checks, sizes and pixel work are used in list order. Members are set only in the
 * constructor and transform works on locals, so workers can share one object. The factory at the
 * end bypasses the class when a single step's own operation can do the whole job.
 */
#include "batch/pipeline_operation.h"

#include "batch/decode_source.h"
#include "batch/source_names.h"
#include "imaging/colour/colour_profile.h"
#include "imaging/formats/codec.h"
#include "imaging/formats/format_table.h"
#include "imaging/metadata/metadata_pixels.h"
#include "imaging/operations/crop_jpeg.h"
#include "imaging/pixels/flatten.h"
#include "translation/catalogue.h"

namespace vantrel::batch {

using translation::Tr;
namespace {

class PipelineOperation final : public Operation {
 public:
  PipelineOperation(const std::vector<OperationParams>& steps, std::optional<std::string> outputExtension,
                    imaging::EncodeOptions encode)
      : outputExtension_(std::move(outputExtension)), encode_(encode) {
    for (const OperationParams& params : steps) {
      // A convert step is only noted here; check refuses it later, where a message can be
      // returned.
      convertStep_ = convertStep_ || std::holds_alternative<ConvertParams>(params);
      steps_.push_back(MakeOperation(params, encode));
    }
    // Only a crop in first place qualifies, since a later one cuts what earlier steps have made.
    // The test for an empty list keeps front() from being called on it.
    if (const auto* crop = steps.empty() ? nullptr : std::get_if<CropParams>(&steps.front()))
      firstCrop_ = imaging::CropRect{crop->x, crop->y, crop->width, crop->height};
    // Drops the leading dot, so ".png" is looked up as "png"; the extension must not be empty.
    if (outputExtension_) outputFormat_ = imaging::FormatForExtension(outputExtension_->substr(1));
  }

  std::optional<std::string> check() const override {
    if (steps_.empty()) return std::string(Tr("run 需要至少一个步骤 (crop, scale 或 watermark)"));
    if (convertStep_) return std::string(Tr("convert 不能作为 run 的步骤, 请用 --to"));
    for (const auto& step : steps_)
      if (auto message = step->check()) return message;
    if (outputExtension_ && (!outputFormat_ || !imaging::FindFormat(*outputFormat_)->writable()))
      return Tr("不支持的目标格式: ") + *outputExtension_;
    return std::nullopt;
  }

  bool acceptsFolderFile(const std::string& path, SourceMode mode) const override {
    return imaging::FormatForExtension(ExtensionOf(path), {.aliases = mode == SourceMode::Auto}).has_value();
  }

  std::optional<imaging::PictureSize> resultSize(imaging::PictureSize source) const override {
    std::optional<imaging::PictureSize> size = source;
    // Each step is asked about the size the step before it produces, and the first refusal ends
    // the chain with nullopt.
    for (const auto& step : steps_) {
      if (!size) break;
      size = step->resultSize(*size);
    }
    return size;
  }

  std::optional<std::string> outputExtension() const override { return outputExtension_; }

  // Orientation first, then each step in memory, then one encode. A first
  // crop of a JPEG decodes only its cut-out (turned as the whole would be).
  Result<Bytes> transform(const std::string&, imaging::Format format, imaging::KeptBuffer source,
                          imaging::MetadataNotes& notes) const override {
    imaging::Bitmap picture;
    std::int32_t sourceWidth = 0, sourceHeight = 0;
    std::size_t firstStep = 0;
    // Three outcomes: nullopt leaves the source to the full decode below, a failure ends the
    // transform, and a value is the finished cut-out. The source is moved only in the full decode,
    // so it is still there when no cut is made.
    auto cut = firstCrop_ ? imaging::CropJpeg(source.bytes(), *firstCrop_, encode_.autoOrient, &notes) : std::nullopt;
    if (cut) {
      if (!*cut) return Result<Bytes>::failure(cut->error());
      picture = std::move(cut->value().picture);
      sourceWidth = cut->value().sourceWidth;
      sourceHeight = cut->value().sourceHeight;
      // The cut has already done step 0; starting there again would crop twice.
      firstStep = 1;
    } else {
      auto decoded = DecodeSource(std::move(source), encode_.autoOrient, &notes);
      if (!decoded) return Result<Bytes>::failure(decoded.error());
      picture = std::move(decoded).value();
      sourceWidth = picture.width();
      sourceHeight = picture.height();
    }
    // Runs while the picture still has its metadata, which the next statement moves out.
    if (!encode_.keepMetadata) imaging::ConvertToSrgbBeforeStrip(picture);
    imaging::PictureMetadata metadata = std::move(picture.metadata());
    // A cut-out smaller than its source starts as not whole, for example 1000x1000 out of
    // 4000x3000; the steps get the flag by reference and may clear it.
    bool whole = picture.width() == sourceWidth && picture.height() == sourceHeight;
    for (std::size_t i = firstStep; i < steps_.size(); ++i) {
      if (const Status done = steps_[i]->applyToPicture(picture, format, notes, whole); !done)
        return Result<Bytes>::failure(done.error());
    }
    // Tested after the last step, so it covers any alpha the steps leave. Replacing the picture
    // loses no metadata, which is held separately by now.
    if (picture.hasAlpha() && !imaging::FormatHoldsAlpha(format)) {
      auto flat = imaging::FlattenOntoWhite(picture);
      if (!flat) return Result<Bytes>::failure(flat.error());
      picture = std::move(flat).value();
    }
    if (encode_.keepMetadata && imaging::FormatCarriesMetadata(format))
      imaging::CarryMetadata(std::move(metadata), sourceWidth, sourceHeight, whole, picture);
    return imaging::EncodePicture(picture, format, encode_, &notes);
  }

  std::string completionText() const override { return Tr("处理完毕"); }

 private:
  std::vector<std::unique_ptr<Operation>> steps_;
  std::optional<imaging::CropRect> firstCrop_;
  bool convertStep_ = false;
  std::optional<std::string> outputExtension_;
  std::optional<imaging::Format> outputFormat_;
  imaging::EncodeOptions encode_;
};

}  // namespace

std::unique_ptr<Operation> MakePipelineOperation(const std::vector<OperationParams>& steps,
                                                 const std::optional<std::string>& outputExtension,
                                                 const imaging::EncodeOptions& encode) {
  // One step without an extension is that step's own operation, and one crop takes the extension
  // through its parameters. Any other single step with an extension goes to the pipeline, as does
  // an empty list, which check then refuses.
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
