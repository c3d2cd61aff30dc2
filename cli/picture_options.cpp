#include "cli/picture_options.h"

#include <charconv>

#include "translation/catalogue.h"

namespace vantrel::cli {

using translation::Tr;

const char* const kPictureUsage = translation::TrLater(
    "缩放的其他方式: --fit W H (放入 W×H 之内), --fill W H (填满 W×H 并裁去两边), --long-edge N, --short-edge N,\n"
    "          --shrink-only (只缩小, 不放大), --filter nearest|bilinear|bicubic|lanczos3 (默认 nearest)\n"
    "混合水印: --opacity P (0-100), --anchor top-left|top|top-right|left|centre|right|bottom-left|bottom|bottom-right\n"
    "          (代替 --at), --margin N | --margin N% (离边的距离), --relative-size P (水印宽为图片宽的 P%),\n"
    "          --outline, --shadow\n"
    "--auto-orient / --no-auto-orient: 先按 EXIF 方向把图片转正, 再写入方向 1 (--strip 时默认转正)\n");

namespace {

bool takePercent(ArgumentReader& in, const std::string& option, std::int32_t& value, std::int32_t most) {
  if (!in.takeInt(option, value)) return false;
  if (value >= 0 && value <= most) return true;
  in.fail(option + Tr(" 必须在 0 到 ") + std::to_string(most) + Tr(" 之间"));
  return false;
}

bool takeMargin(ArgumentReader& in, const std::string& option, imaging::Margin& margin) {
  std::string text;
  if (!in.takeValue(option, text)) return false;
  margin.percent = !text.empty() && text.back() == '%';
  if (margin.percent) text.pop_back();
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), margin.value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || margin.value < 0 ||
      (margin.percent && margin.value > 100)) {
    in.fail(option + Tr(" 需要像素数 N 或百分比 N%"));
    return false;
  }
  return true;
}

bool takeSize(ArgumentReader& in, const std::string& option, imaging::SizeMode mode, PictureOptions& options) {
  imaging::SizeRequest request;
  request.mode = mode;
  const bool box = mode == imaging::SizeMode::Fit || mode == imaging::SizeMode::Fill;
  const bool ok = box ? in.takeInt(option, request.width) && in.takeInt(option, request.height)
                      : in.takeInt(option, request.edge);
  options.size = request;
  ++options.sizeOptions;
  return ok;
}

}  // namespace

bool TakePictureOption(PictureVerb verb, const std::string& arg, ArgumentReader& in, PictureOptions& options,
                       bool& ok) {
  if (arg == "--auto-orient" || arg == "--no-auto-orient") {
    options.autoOrient = arg == "--auto-orient";
    return true;
  }
  if (verb == PictureVerb::Scale) {
    if (arg == "--fit") return (ok = takeSize(in, arg, imaging::SizeMode::Fit, options)), true;
    if (arg == "--fill") return (ok = takeSize(in, arg, imaging::SizeMode::Fill, options)), true;
    if (arg == "--long-edge") return (ok = takeSize(in, arg, imaging::SizeMode::LongEdge, options)), true;
    if (arg == "--short-edge") return (ok = takeSize(in, arg, imaging::SizeMode::ShortEdge, options)), true;
    if (arg == "--shrink-only") return (options.shrinkOnly = true);
    if (arg == "--filter") {
      std::string name;
      ok = in.takeValue(arg, name);
      if (ok && !(options.filter = imaging::ResizeFilterNamed(name)))
        ok = (in.fail(Tr("--filter 应为 nearest, bilinear, bicubic 或 lanczos3, 而不是 ") + name), false);
      return true;
    }
  }
  if (verb == PictureVerb::Watermark) {
    const bool blending = arg == "--opacity" || arg == "--relative-size" || arg == "--margin" || arg == "--outline" ||
                          arg == "--shadow" || arg == "--anchor";
    if (!blending) return false;
    options.blendGiven = true;
    if (arg == "--opacity") return (ok = takePercent(in, arg, options.blend.opacity, 100)), true;
    if (arg == "--relative-size") {
      ok = takePercent(in, arg, options.blend.relativeSize, 1000);
      if (ok && options.blend.relativeSize == 0) ok = (in.fail(Tr("--relative-size 必须大于 0")), false);
      return true;
    }
    if (arg == "--margin") return (ok = takeMargin(in, arg, options.blend.margin), options.marginGiven = true);
    if (arg == "--outline") return (options.blend.outline = true);
    if (arg == "--shadow") return (options.blend.shadow = true);
    if (arg == "--anchor") {
      std::string name;
      ok = in.takeValue(arg, name);
      options.anchorGiven = true;
      if (ok && !(options.blend.anchor = imaging::AnchorNamed(name)))
        ok = (in.fail(Tr("--anchor 不是有效的位置: ") + name), false);
      return true;
    }
  }
  return false;
}

std::optional<std::string> ApplyPictureOptions(PictureVerb verb, const PictureOptions& options,
                                               bool designedScaleGiven, bool atGiven, batch::RunRequest& request) {
  // Without --strip the orientation tag still turns the picture when it is shown.
  request.encode.autoOrient = options.autoOrient.value_or(!request.encode.keepMetadata);
  if (verb == PictureVerb::Scale) {
    auto& scale = std::get<batch::ScaleParams>(request.operation);
    if (options.sizeOptions + (designedScaleGiven ? 1 : 0) > 1)
      return std::string(Tr("scale 只能用 --percent, --size, --fit, --fill, --long-edge, --short-edge 之一"));
    if (options.size) {
      scale.size = options.size;
    } else if (options.shrinkOnly) {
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
    if (options.marginGiven && !options.anchorGiven) return std::string(Tr("--margin 需要 --anchor"));
    if (options.blendGiven) std::get<batch::WatermarkParams>(request.operation).blend = options.blend;
  }
  return std::nullopt;
}

}  // namespace vantrel::cli
