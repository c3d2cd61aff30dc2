#include "cli/arguments.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "batch/convert_operation.h"
#include "cli/argument_reader.h"
#include "cli/picture_options.h"
#include "cli/run_arguments.h"
#include "imaging/formats/format_table.h"
#include "common/ascii_case.h"
#include "translation/catalogue.h"

namespace vantrel::cli {

using translation::Tr;

const char* const kUsage = translation::TrLater(
    "用法:\n"
    "  vantrel-batch convert   --to EXT [--from EXT]                -o DIR SOURCE...\n"
    "  vantrel-batch scale     (--percent P | --size WIDTH HEIGHT)  -o DIR SOURCE...\n"
    "  vantrel-batch crop      --rect X Y WIDTH HEIGHT [--ext EXT]  -o DIR SOURCE...\n"
    "  vantrel-batch watermark --at LEFT TOP (--text TEXT [--font NAME] [--font-size N] [--color C]\n"
    "                          | --image FILE)                      -o DIR SOURCE...\n"
    "通用选项: -j N / --jobs N (默认: 全部核心), -q / --quiet,\n"
    "          --quality Q (0 到 100; 默认 JPEG 90, WebP 80, AVIF 60, JPEG XL 90),\n"
    "          --lossless (WebP, AVIF, JPEG XL 无损), --effort N (1 最快 到 9 最小),\n"
    "          --strip (不写入 EXIF、XMP 和 ICC 颜色配置, 例如去掉拍摄地点),\n"
    "          --overwrite-sources (目标文件夹即源文件夹时, 允许结果覆盖源图片本身)\n"
    "EXT: jpg, bmp, gif, png, tiff, webp, avif, jxl (可带点; jpeg, jpe, tif 亦可);\n"
    "     --from 另可为 heic, heif, hif (只读)。C: #RRGGBB 或 set.ini 中的十进制颜色值。\n"
    "SOURCE 为文件时处理该图片, 为文件夹时处理其中的文件 (不含子文件夹)。\n"
    "退出状态: 0 全部写入, 1 有图片失败或没有找到图片, 2 参数错误,\n"
    "          128 + 信号编号 被 INT、TERM 或 HUP 取消。\n");

namespace {

enum class Verb { Convert, Scale, Crop, Watermark };

}  // namespace

std::optional<std::uint32_t> ParseColour(const std::string& text) {
  std::uint32_t value = 0;
  if (text.size() == 7 && text[0] == '#') {
    const auto [end, ec] = std::from_chars(text.data() + 1, text.data() + 7, value, 16);
    if (ec != std::errc() || end != text.data() + 7) return std::nullopt;
    const std::uint32_t r = value >> 16 & 0xFF, g = value >> 8 & 0xFF, b = value & 0xFF;
    return r | g << 8 | b << 16;
  }
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value > 0xFFFFFF) return std::nullopt;
  return value;
}

std::optional<std::string> NormalizeExtension(const std::string& text) {
  const std::string ext = AsciiLower((!text.empty() && text[0] == '.') ? text : "." + text);
  if (!imaging::FormatForExtension(std::string_view(ext).substr(1))) return std::nullopt;
  return ext;
}

std::optional<std::string> NormalizeTargetExtension(const std::string& text) {
  const auto ext = NormalizeExtension(text);
  if (!ext) return std::nullopt;
  const imaging::FormatRow* row = imaging::FindFormat(*imaging::FormatForExtension(std::string_view(*ext).substr(1)));
  if (!row->writable()) return std::nullopt;
  return std::string(row->extension);
}

Result<Command> ParseArguments(int argc, const char* const* argv) {
  Command command;
  ArgumentReader in(argc, argv);
  if (in.done()) return Result<Command>::failure(Tr("缺少操作 (convert, scale, crop 或 watermark)"));
  const std::string verbText = in.take();
  if (verbText == "-h" || verbText == "--help" || verbText == "help") {
    command.help = true;
    return command;
  }
  if (verbText == "run") return ParseRunArguments(std::vector<std::string>(argv + 2, argv + argc));
  Verb verb;
  if (verbText == "convert") verb = Verb::Convert;
  else if (verbText == "scale") verb = Verb::Scale;
  else if (verbText == "crop") verb = Verb::Crop;
  else if (verbText == "watermark") verb = Verb::Watermark;
  else return Result<Command>::failure(Tr("未知的操作: ") + verbText);

  batch::ConvertParams convert;
  convert.targetExtension.clear();
  batch::ScaleParams scale;
  bool scaleGiven = false;
  batch::CropParams crop;
  bool rectGiven = false;
  batch::WatermarkParams watermark;
  bool atGiven = false;
  text::WatermarkText watermarkText;
  bool textGiven = false;
  bool outputGiven = false;
  command.request.mode = batch::SourceMode::Auto;
  command.request.replaceOwnSources = false;
  PictureOptions pictureOptions;
  const PictureVerb pictureVerb =
      verb == Verb::Scale ? PictureVerb::Scale : verb == Verb::Watermark ? PictureVerb::Watermark : PictureVerb::Other;

  // Sources may be named by any extension of a format; what is written takes
  // the format's listed extension, and only a format we can write.
  auto extensionOption = [&](const std::string& option, std::string& out, bool written) {
    std::string value;
    if (!in.takeValue(option, value)) return false;
    const auto ext = written ? NormalizeTargetExtension(value) : NormalizeExtension(value);
    if (!ext) {
      in.fail(option + Tr(" 不是支持的格式: ") + value);
      return false;
    }
    out = *ext;
    return true;
  };

  while (!in.done()) {
    const std::string arg = in.take();
    bool ok = true;
    std::string value;
    if (arg == "-h" || arg == "--help") {
      command.help = true;
      return command;
    } else if (arg == "-o" || arg == "--output") {
      ok = in.takeValue(arg, command.request.destination);
      outputGiven = ok;
    } else if (arg == "-j" || arg == "--jobs") {
      std::int32_t jobs = 0;
      ok = in.takeInt(arg, jobs);
      if (ok && jobs < 1) ok = (in.fail(arg + Tr(" 必须至少为 1")), false);
      command.request.jobs = jobs;
    } else if (arg == "-q" || arg == "--quiet") {
      command.quiet = true;
    } else if (arg == "--overwrite-sources") {
      command.request.replaceOwnSources = true;
    } else if (arg == "--strip") {
      command.request.encode.keepMetadata = false;
    } else if (arg == "--quality") {
      // One quality for whichever format is written, on that encoder's own scale.
      std::int32_t quality = 0;
      ok = in.takeInt(arg, quality);
      if (ok && (quality < 0 || quality > 100)) ok = (in.fail(Tr("--quality 必须在 0 到 100 之间")), false);
      imaging::EncodeOptions& encode = command.request.encode;
      encode.jpegQuality = std::max(quality, 1);  // libjpeg's scale starts at 1
      encode.webpQuality = encode.avifQuality = encode.jxlQuality = quality;
    } else if (arg == "--lossless") {
      command.request.encode.lossless = true;
    } else if (arg == "--effort") {
      ok = in.takeInt(arg, command.request.encode.effort);
      if (ok && (command.request.encode.effort < 1 || command.request.encode.effort > 9))
        ok = (in.fail(Tr("--effort 必须在 1 到 9 之间")), false);
    } else if (verb == Verb::Convert && arg == "--to") {
      ok = extensionOption(arg, convert.targetExtension, true);
    } else if (verb == Verb::Convert && arg == "--from") {
      std::string from;
      ok = extensionOption(arg, from, false);
      convert.sourceExtension = from;
    } else if (verb == Verb::Scale && arg == "--percent") {
      if (scaleGiven && !scale.keepAspect) return Result<Command>::failure(Tr("--percent 和 --size 只能用一个"));
      scale.keepAspect = true;
      ok = in.takeInt(arg, scale.percent);
      scaleGiven = true;
    } else if (verb == Verb::Scale && arg == "--size") {
      if (scaleGiven && scale.keepAspect) return Result<Command>::failure(Tr("--percent 和 --size 只能用一个"));
      scale.keepAspect = false;
      ok = in.takeInt(arg, scale.width) && in.takeInt(arg, scale.height);
      scaleGiven = true;
    } else if (verb == Verb::Crop && arg == "--rect") {
      ok = in.takeInt(arg, crop.x) && in.takeInt(arg, crop.y) && in.takeInt(arg, crop.width) &&
           in.takeInt(arg, crop.height);
      rectGiven = true;
    } else if (verb == Verb::Crop && arg == "--ext") {
      std::string ext;
      ok = extensionOption(arg, ext, true);
      crop.outputExtension = ext;
    } else if (verb == Verb::Watermark && arg == "--at") {
      ok = in.takeInt(arg, watermark.left) && in.takeInt(arg, watermark.top);
      atGiven = true;
    } else if (verb == Verb::Watermark && arg == "--text") {
      ok = in.takeValue(arg, watermarkText.text);
      textGiven = true;
    } else if (verb == Verb::Watermark && arg == "--font") {
      ok = in.takeValue(arg, watermarkText.fontName);
    } else if (verb == Verb::Watermark && arg == "--font-size") {
      ok = in.takeInt(arg, watermarkText.pointSize);
      if (ok && watermarkText.pointSize < 1) ok = (in.fail(Tr("--font-size 必须大于 0")), false);
    } else if (verb == Verb::Watermark && (arg == "--color" || arg == "--colour")) {
      ok = in.takeValue(arg, value);
      if (ok) {
        const auto colour = ParseColour(value);
        if (!colour) ok = (in.fail(arg + Tr(" 不是有效的颜色: ") + value), false);
        else watermarkText.colour = *colour;
      }
    } else if (verb == Verb::Watermark && arg == "--image") {
      std::string path;
      ok = in.takeValue(arg, path);
      command.watermarkImagePath = path;
    } else if (TakePictureOption(pictureVerb, arg, in, pictureOptions, ok)) {
    } else if (TakeShapeOption(arg, in, command.shapeOptions, ok)) {
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Result<Command>::failure(Tr("未知的选项: ") + arg);
    } else {
      command.request.entries.push_back(arg);
    }
    if (!ok) return Result<Command>::failure(in.error());
  }

  if (!outputGiven) return Result<Command>::failure(Tr("缺少 -o DIR (目标文件夹)"));
  if (command.request.entries.empty() && !command.shapeOptions.filesFrom) return Result<Command>::failure(Tr("缺少 SOURCE (图片文件或文件夹)"));
  switch (verb) {
    case Verb::Convert:
      if (convert.targetExtension.empty()) return Result<Command>::failure(Tr("convert 需要 --to EXT"));
      command.request.operation = convert;
      break;
    case Verb::Scale:
      if (!scaleGiven && !pictureOptions.size)
        return Result<Command>::failure(Tr("scale 需要 --percent P 或 --size WIDTH HEIGHT"));
      command.request.operation = scale;
      break;
    case Verb::Crop:
      if (!rectGiven) return Result<Command>::failure(Tr("crop 需要 --rect X Y WIDTH HEIGHT"));
      if (crop.x < 0 || crop.y < 0 || crop.width <= 0 || crop.height <= 0)
        return Result<Command>::failure(Tr("--rect 的 X 和 Y 不能为负, WIDTH 和 HEIGHT 必须大于 0"));
      command.request.operation = crop;
      break;
    case Verb::Watermark:
      if (!atGiven && !pictureOptions.anchorGiven) return Result<Command>::failure(Tr("watermark 需要 --at LEFT TOP"));
      if (textGiven == command.watermarkImagePath.has_value())
        return Result<Command>::failure(Tr("watermark 需要 --text TEXT 或 --image FILE 之一"));
      if (textGiven && watermarkText.text.empty()) return Result<Command>::failure(Tr("--text 不能为空"));
      if (textGiven) command.watermarkText = watermarkText;
      command.request.operation = watermark;
      break;
  }
  if (auto refused = ApplyPictureOptions(pictureVerb, pictureOptions, scaleGiven, atGiven, command.request))
    return Result<Command>::failure(*refused);
  return command;
}

}  // namespace vantrel::cli
