/*
 * Handles the picture options in three steps that must run in order. AddPictureOptions registers
 * what the verb takes, ReadPictureOptions turns the given texts into a PictureOptions, and
 * ApplyPictureOptions checks combinations and writes the result into the run request. Bad values
 * are collected in the shared OptionValues, which the caller must test before applying; forbidden
 * combinations are returned directly.
 */
#include "cli/picture_options.h"

#include <charconv>

#include "translation/catalogue.h"

namespace vantrel::cli {

using translation::Tr;

// HelpText appends these lines unfiltered, so the help of each verb shows them all.
const char* const kPictureUsage = translation::TrLater(
    "缩放的其他方式: --fit W H (放入 W×H 之内), --fill W H (填满 W×H 并裁去两边), --long-edge N, --short-edge N,\n"
    "          --shrink-only (只缩小, 不放大), --filter nearest|bilinear|bicubic|lanczos3 (默认 nearest)\n"
    "混合水印: --opacity P (0-100), --anchor top-left|top|top-right|left|centre|right|bottom-left|bottom|bottom-right\n"
    "          (代替 --at), --margin N | --margin N% (离边的距离), --relative-size P (水印宽为图片宽的 P%),\n"
    "          --outline, --shadow\n"
    "--auto-orient / --no-auto-orient: 先按 EXIF 方向把图片转正, 再写入方向 1 (--strip 时默认转正)\n");

namespace {

// Both bounds are allowed. The range is tested only after the text has parsed, so a malformed
// number keeps its own message.
void readPercent(OptionValues& values, const std::string& option, const Given& given, std::int32_t& value,
                 std::int32_t most) {
  if (values.integer(option, given, value) && (value < 0 || value > most))
    values.fail(option + Tr(" 必须在 0 到 ") + std::to_string(most) + Tr(" 之间"));
}

// Accepts pixels or a percentage: "12%" loses its sign and gives 12 with percent set, while "150"
// is valid as pixels but "150%" is refused. A lone "%" leaves empty text and fails, and so does
// "12px", because parsing stops before the end.
void readMargin(OptionValues& values, const std::string& option, const Given& given, imaging::Margin& margin) {
  std::string text;
  if (!values.text(option, given, text)) return;
  margin.percent = !text.empty() && text.back() == '%';
  if (margin.percent) text.pop_back();
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), margin.value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || margin.value < 0 ||
      (margin.percent && margin.value > 100))
    values.fail(option + Tr(" 需要像素数 N 或百分比 N%"));
}

// Each mode given overwrites options.size but also raises sizeOptions, so "--fit 800 600
// --long-edge 1000" ends with the long edge and a count of 2, which ApplyPictureOptions refuses.
// Repeating the same option counts once.
void readSize(OptionValues& values, const std::string& option, const Given& given, imaging::SizeMode mode,
              PictureOptions& options) {
  if (!given.present()) return;
  imaging::SizeRequest request;
  request.mode = mode;
  const bool box = mode == imaging::SizeMode::Fit || mode == imaging::SizeMode::Fill;
  if (box) values.integers(option, given, {&request.width, &request.height});
  else values.integer(option, given, request.edge);
  options.size = request;
  ++options.sizeOptions;
}

}  // namespace

// An option of another verb is not registered, so ParseGiven reports it as unknown. Its Given
// keeps a null option and present() stays false, which lets ReadPictureOptions go through all of
// them without knowing the verb.
void AddPictureOptions(CLI::App& app, PictureVerb verb, PictureArguments& given) {
  AddFlag(app, "--auto-orient,!--no-auto-orient", given.autoOrient);
  if (verb == PictureVerb::Scale) {
    AddValues(app, "--fit", 2, given.fit);
    AddValues(app, "--fill", 2, given.fill);
    AddValues(app, "--long-edge", 1, given.longEdge);
    AddValues(app, "--short-edge", 1, given.shortEdge);
    AddFlag(app, "--shrink-only", given.shrinkOnly);
    AddValues(app, "--filter", 1, given.filter);
  }
  if (verb == PictureVerb::Watermark) {
    AddValues(app, "--opacity", 1, given.opacity);
    AddValues(app, "--relative-size", 1, given.relativeSize);
    AddValues(app, "--margin", 1, given.margin);
    AddFlag(app, "--outline", given.outline);
    AddFlag(app, "--shadow", given.shadow);
    AddValues(app, "--anchor", 1, given.anchor);
  }
}

void ReadPictureOptions(const PictureArguments& given, OptionValues& values, PictureOptions& options) {
  // The last of --auto-orient and --no-auto-orient counts.
  if (given.autoOrient.present()) options.autoOrient = given.autoOrient.on;

  readSize(values, "--fit", given.fit, imaging::SizeMode::Fit, options);
  readSize(values, "--fill", given.fill, imaging::SizeMode::Fill, options);
  readSize(values, "--long-edge", given.longEdge, imaging::SizeMode::LongEdge, options);
  readSize(values, "--short-edge", given.shortEdge, imaging::SizeMode::ShortEdge, options);
  options.shrinkOnly = given.shrinkOnly.on;
  // When text() fails it has already stored its reason, and the condition stops there; the message
  // below is only for a name that matches no filter.
  if (std::string name; given.filter.present() && values.text("--filter", given.filter, name) &&
                        !(options.filter = imaging::ResizeFilterNamed(name)))
    values.fail(Tr("--filter 应为 nearest, bilinear, bicubic 或 lanczos3, 而不是 ") + name);

  // One of these is enough to turn the watermark into a blended one; the others then keep their
  // defaults.
  for (const Given* blending :
       {&given.opacity, &given.relativeSize, &given.margin, &given.outline, &given.shadow, &given.anchor})
    options.blendGiven = options.blendGiven || blending->present();
  if (given.opacity.present()) readPercent(values, "--opacity", given.opacity, options.blend.opacity, 100);
  if (given.relativeSize.present()) {
    readPercent(values, "--relative-size", given.relativeSize, options.blend.relativeSize, 1000);
    // readPercent lets 0 through, so it is refused here, which leaves 1 to 1000.
    if (!values.failed() && options.blend.relativeSize == 0) values.fail(Tr("--relative-size 必须大于 0"));
  }
  options.marginGiven = given.margin.present();
  if (options.marginGiven) readMargin(values, "--margin", given.margin, options.blend.margin);
  options.blend.outline = given.outline.on;
  options.blend.shadow = given.shadow.on;
  options.anchorGiven = given.anchor.present();
  if (std::string name; options.anchorGiven && values.text("--anchor", given.anchor, name) &&
                        !(options.blend.anchor = imaging::AnchorNamed(name)))
    values.fail(Tr("--anchor 不是有效的位置: ") + name);
}

// The request must already hold the final keepMetadata and the parameters of this verb: std::get
// throws std::bad_variant_access for another alternative.
std::optional<std::string> ApplyPictureOptions(PictureVerb verb, const PictureOptions& options,
                                               bool designedScaleGiven, bool atGiven, batch::RunRequest& request) {
  // Without --strip the orientation tag still turns the picture when it is shown.
  request.encode.autoOrient = options.autoOrient.value_or(!request.encode.keepMetadata);
  if (verb == PictureVerb::Scale) {
    auto& scale = std::get<batch::ScaleParams>(request.operation);
    // --percent and --size together count as one here, so "--percent 50 --fit 800 600" gives 2 and
    // is refused. A count of 0 passes.
    if (options.sizeOptions + (designedScaleGiven ? 1 : 0) > 1)
      return std::string(Tr("scale 只能用 --percent, --size, --fit, --fill, --long-edge, --short-edge 之一"));
    if (options.size) {
      scale.size = options.size;
    } else if (options.shrinkOnly) {
      // The shrink-only flag lives in SizeRequest, so a plain percentage or size is first
      // rewritten as one: Percent when keepAspect is set, Exact otherwise. Without the flag,
      // scale.size is left alone.
      imaging::SizeRequest designed;
      designed.mode = scale.keepAspect ? imaging::SizeMode::Percent : imaging::SizeMode::Exact;
      designed.percent = scale.percent;
      designed.width = scale.width;
      designed.height = scale.height;
      scale.size = designed;
    }
    if (scale.size) scale.size->shrinkOnly = options.shrinkOnly;
    if (options.filter) scale.filter = *options.filter;
  }
  if (verb == PictureVerb::Watermark) {
    if (options.anchorGiven && atGiven) return std::string(Tr("watermark 需要 --at 或 --anchor 之一, 不能同时给出"));
    // Together with the check above, this also refuses --margin beside --at, since a margin is
    // measured only from an anchor.
    if (options.marginGiven && !options.anchorGiven) return std::string(Tr("--margin 需要 --anchor"));
    // Left unset without a blending option, and prepareWatermark then renders a text watermark as
    // not blended.
    if (options.blendGiven) std::get<batch::WatermarkParams>(request.operation).blend = options.blend;
  }
  return std::nullopt;
}

}  // namespace vantrel::cli
