/*
 * Turns the argument vector into a Command, or into a message that says what is wrong. The first
 * word chooses help, version, the separate run parser or one of four verbs. For a verb, the
 * options are registered on a CLI11 app that only splits the line into texts; the readers then
 * turn these into values, and the last steps check combinations and complete the request. One
 * failure is reported per call, so the order of the checks decides which message the user sees.
 */
#include "cli/arguments.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <vector>

#include "batch/convert_operation.h"
#include "cli/given_options.h"
#include "cli/picture_options.h"
#include "cli/run_arguments.h"
#include "cli/verb_options.h"
#include "imaging/formats/format_table.h"
#include "common/ascii_case.h"
#include "translation/catalogue.h"

namespace vantrel::cli {

using translation::Tr;

// HelpText filters this text line by line: a synopsis entry must start with "  vantrel-batch VERB
// ", its continuation lines with at least two spaces, and the line that ends the synopsis with
// fewer. Translations have to keep that layout.
const char* const kUsage = translation::TrLater(
    "用法:\n"
    "  vantrel-batch convert   --to EXT [--from EXT]                -o DIR SOURCE...\n"
    "  vantrel-batch scale     (--percent P | --size WIDTH HEIGHT)  -o DIR SOURCE...\n"
    "  vantrel-batch crop      --rect X Y WIDTH HEIGHT [--ext EXT]  -o DIR SOURCE...\n"
    "  vantrel-batch watermark --at LEFT TOP (--text TEXT [--font NAME] [--font-size N] [--color C]\n"
    "                          | --image FILE)                      -o DIR SOURCE...\n"
    "通用选项: -j N / --jobs N (默认: 全部核心), -q / --quiet,\n"
    "          -v / --verbose (每张图片写入、跳过或失败时打印一行),\n"
    "          --quality Q (0 到 100; 默认 JPEG 90, WebP 80, AVIF 60, JPEG XL 90),\n"
    "          --lossless (WebP, AVIF, JPEG XL 无损), --effort N (1 最快 到 9 最小),\n"
    "          --strip (不写入 EXIF、XMP 和 ICC 颜色配置, 例如去掉拍摄地点),\n"
    "          --overwrite-sources (目标文件夹即源文件夹时, 允许结果覆盖源图片本身)\n"
    "EXT: jpg, bmp, gif, png, tiff, webp, avif, jxl (可带点; jpeg, jpe, tif 亦可);\n"
    "     --from 另可为 heic, heif, hif (只读)。\n"
    "C: #RRGGBB, CSS 颜色名称 (red, navy, rebeccapurple …, 不分大小写) 或 set.ini 中的十进制颜色值。\n"
    "SOURCE 为文件时处理该图片, 为文件夹时处理其中的文件 (不含子文件夹)。\n"
    "退出状态: 0 全部写入, 1 有图片失败或没有找到图片, 2 参数错误,\n"
    "          128 + 信号编号 被 INT、TERM 或 HUP 取消。\n");

std::optional<std::string> NormalizeExtension(const std::string& text) {
  // The dot is added before the lookup, so even empty text becomes "." and substr(1) stays within
  // the string.
  const std::string ext = AsciiLower((!text.empty() && text[0] == '.') ? text : "." + text);
  if (!imaging::FormatForExtension(std::string_view(ext).substr(1))) return std::nullopt;
  return ext;
}

std::optional<std::string> NormalizeTargetExtension(const std::string& text) {
  const auto ext = NormalizeExtension(text);
  if (!ext) return std::nullopt;
  // The inner optional holds a value here, because NormalizeExtension has already succeeded with
  // the same lookup.
  const imaging::FormatRow* row = imaging::FindFormat(*imaging::FormatForExtension(std::string_view(*ext).substr(1)));
  if (!row->writable()) return std::nullopt;
  return std::string(row->extension);
}

namespace {

std::optional<Verb> verbNamed(const std::string& word) {
  if (word == "convert") return Verb::Convert;
  if (word == "scale") return Verb::Scale;
  if (word == "crop") return Verb::Crop;
  if (word == "watermark") return Verb::Watermark;
  return std::nullopt;
}

}  // namespace

Result<Command> ParseArguments(int argc, const char* const* argv) {
  Command command;
  if (argc < 2) return Result<Command>::failure(Tr("缺少操作 (convert, scale, crop 或 watermark)"));
  const std::string verbText = argv[1];
  if (verbText == "-h" || verbText == "--help" || verbText == "help") {
    command.help = true;
    return command;
  }
  if (verbText == "--version") {
    command.version = true;
    return command;
  }
  if (verbText == "run") return ParseRunArguments(std::vector<std::string>(argv + 2, argv + argc));
  const std::optional<Verb> verb = verbNamed(verbText);
  if (!verb) return Result<Command>::failure(Tr("未知的操作: ") + verbText);
  // Convert and crop share Other, which leaves them --auto-orient as their only picture option.
  const PictureVerb pictureVerb =
      verb == Verb::Scale ? PictureVerb::Scale : verb == Verb::Watermark ? PictureVerb::Watermark : PictureVerb::Other;

  CLI::App app;
  app.set_help_flag();  // our usage text is the help
  app.allow_extras();   // unknown options are told in our words
  // AddValues and AddFlag bind app to the fields of a Given and store a pointer to an option that
  // app owns, so both objects must stay in place until the last present() below.
  VerbArguments given;
  AddVerbOptions(app, *verb, pictureVerb, given);
  if (auto refused = ParseGiven(app, std::vector<std::string>(argv + 2, argv + argc))) {
    // Help is help, whatever else the line holds.
    if (!given.help.present()) return Result<Command>::failure(*refused);
  }
  if (given.help.present()) {
    command.help = true;
    command.helpVerb = verbText;
    return command;
  }

  command.request.mode = batch::SourceMode::Auto;
  command.request.entries = given.entries;
  OptionValues values;
  // The readers share values, which keeps the first failure and ignores later ones, so a single
  // test after the last reader is enough.
  ReadCommonOptions(given, values, command);
  PictureOptions pictureOptions;
  ReadPictureOptions(given.picture, values, pictureOptions);
  ReadShapeOptions(given.shape, values, command.shapeOptions);
  if (values.failed()) return Result<Command>::failure(values.error());
  if (!given.output.present()) return Result<Command>::failure(Tr("缺少 -o DIR (目标文件夹)"));
  // With a file list the sources may still be empty here; RunCommandLine repeats this check once
  // the list is read.
  if (command.request.entries.empty() && !command.shapeOptions.filesFrom)
    return Result<Command>::failure(Tr("缺少 SOURCE (图片文件或文件夹)"));
  if (auto refused = ReadVerbOptions(*verb, given, pictureOptions, values, command))
    return Result<Command>::failure(*refused);
  // This comes last because it fetches the scale or watermark parameters from request.operation,
  // which must hold the verb's alternative by then.
  if (auto refused = ApplyPictureOptions(pictureVerb, pictureOptions, given.percent.present() || given.size.present(),
                                         given.at.present(), command.request))
    return Result<Command>::failure(*refused);
  return command;
}

}  // namespace vantrel::cli
