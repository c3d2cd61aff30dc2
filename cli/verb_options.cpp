/*
 * Registers the command-line options of the verbs and converts the given values into a Command.
 * The Add functions bind options to fields of VerbArguments before parsing; the Read functions run
 * after it. ReadCommonOptions fills the settings shared by the verbs and leaves failures in
 * OptionValues, while ReadVerbOptions builds the chosen verb's operation and returns the first
 * reason it cannot. Both write into the same Command.
 */
#include "cli/verb_options.h"

#include <CLI/CLI.hpp>

#include <algorithm>

#include "common/ascii_case.h"
#include "imaging/colour/colour_names.h"
#include "translation/catalogue.h"

namespace vantrel::cli {

using translation::Tr;

namespace {

// Each verb's own options: their names and how many values they take.
struct VerbOption {
  Verb verb;
  const char* names;
  std::size_t count;
  // A pointer to member, so that one constant table serves whichever VerbArguments is passed in.
  Given VerbArguments::*given;
};
// AddVerbOptions registers from this table, but reading is separate: a new row also needs its
// field in VerbArguments and its handling in ReadVerbOptions.
constexpr VerbOption kVerbOptions[] = {
    {Verb::Convert, "--to", 1, &VerbArguments::to},
    {Verb::Convert, "--from", 1, &VerbArguments::from},
    {Verb::Scale, "--percent", 1, &VerbArguments::percent},
    {Verb::Scale, "--size", 2, &VerbArguments::size},
    {Verb::Crop, "--rect", 4, &VerbArguments::rect},
    {Verb::Crop, "--ext", 1, &VerbArguments::ext},
    {Verb::Watermark, "--at", 2, &VerbArguments::at},
    {Verb::Watermark, "--text", 1, &VerbArguments::text},
    {Verb::Watermark, "--font", 1, &VerbArguments::font},
    {Verb::Watermark, "--font-size", 1, &VerbArguments::fontSize},
    {Verb::Watermark, "--color,--colour", 1, &VerbArguments::colour},
    {Verb::Watermark, "--image", 1, &VerbArguments::image},
};

// Sources may be named by any extension of a format; what is written takes
// the format's listed extension, and only a format we can write.
bool readExtension(OptionValues& values, const std::string& option, const Given& given, std::string& out,
                   bool written) {
  // out is assigned only on success, so a caller's default survives a bad value.
  std::string text;
  if (!values.text(option, given, text)) return false;
  const auto ext = written ? NormalizeTargetExtension(text) : NormalizeExtension(text);
  if (!ext) return values.fail(option + Tr(" 不是支持的格式: ") + text);
  out = *ext;
  return true;
}

// What --color takes, after the text it did not.
std::string UnknownColourMessage(const std::string& text) {
  // Letters only counts as an attempted colour name and may get a suggestion; text such as "#12"
  // is reported as an invalid colour instead.
  const bool word = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return AsciiLower(c) >= 'a' && AsciiLower(c) <= 'z';
  });
  std::string message = std::string("--color: ") + (word ? Tr("未知的颜色名称: ") : Tr("不是有效的颜色: ")) + text;
  if (const auto near = word ? imaging::NearestColourName(text) : std::nullopt)
    message += Tr(", 是否要用 ") + std::string(*near) + "?";
  return message + Tr(" (可用 #RRGGBB, CSS 颜色名称如 red, navy, 或 set.ini 中的十进制颜色值)");
}

}  // namespace

// Also used on its own, without a verb, to recognise options that concern a whole run.
void AddCommonOptions(CLI::App& app, VerbArguments& given) {
  AddFlag(app, "-h,--help", given.help);
  AddValues(app, "-o,--output", 1, given.output);
  AddValues(app, "-j,--jobs", 1, given.jobs);
  AddFlag(app, "-q,--quiet", given.quiet);
  AddFlag(app, "-v,--verbose", given.verbose);
  AddFlag(app, "--overwrite-sources", given.overwriteSources);
  AddFlag(app, "--strip", given.strip);
  AddValues(app, "--quality", 1, given.quality);
  AddFlag(app, "--lossless", given.lossless);
  AddValues(app, "--effort", 1, given.effort);
}

void AddVerbOptions(CLI::App& app, Verb verb, PictureVerb pictureVerb, VerbArguments& given) {
  AddCommonOptions(app, given);
  for (const VerbOption& option : kVerbOptions)
    if (option.verb == verb) AddValues(app, option.names, option.count, given.*option.given);
  AddPictureOptions(app, pictureVerb, given.picture);
  AddShapeOptions(app, given.shape);
  app.add_option("SOURCE", given.entries);
}

void ReadCommonOptions(const VerbArguments& given, OptionValues& values, Command& command) {
  batch::RunRequest& request = command.request;
  command.quiet = given.quiet.on;
  command.verbose = given.verbose.on;
  request.replaceOwnSources = given.overwriteSources.on;
  // The option is stated the other way round: metadata is kept unless --strip is given.
  request.encode.keepMetadata = !given.strip.on;
  request.encode.lossless = given.lossless.on;
  if (given.output.present()) values.text("--output", given.output, request.destination);
  // The range is checked only after the number has parsed, so one bad value does not give two
  // failures.
  if (given.jobs.present() && values.integer("--jobs", given.jobs, request.jobs) && request.jobs < 1)
    values.fail(std::string("--jobs") + Tr(" 必须至少为 1"));
  if (std::int32_t quality = 0; given.quality.present() && values.integer("--quality", given.quality, quality)) {
    // One quality for whichever format is written, on that encoder's own scale.
    if (quality < 0 || quality > 100) values.fail(Tr("--quality 必须在 0 到 100 之间"));
    // Quality 0 becomes 1 for JPEG and stays 0 for the other three formats. An out-of-range number
    // is stored as well, but the failure is already in values.
    request.encode.jpegQuality = std::max(quality, 1);  // libjpeg's scale starts at 1
    request.encode.webpQuality = request.encode.avifQuality = request.encode.jxlQuality = quality;
  }
  if (given.effort.present() && values.integer("--effort", given.effort, request.encode.effort) &&
      (request.encode.effort < 1 || request.encode.effort > 9))
    values.fail(Tr("--effort 必须在 1 到 9 之间"));
}

// The verb's own options; the failure names what is missing or wrong.
std::optional<std::string> ReadVerbOptions(Verb verb, const VerbArguments& given, const PictureOptions& picture,
                                           OptionValues& values, Command& command) {
  // Each case fills a local parameter object and assigns it to the request only after its checks
  // pass. Failures in values are returned before missing options are looked for, so a mistyped
  // value is not reported as a missing one.
  switch (verb) {
    case Verb::Convert: {
      batch::ConvertParams convert;
      // Cleared so that an empty extension below can only mean that --to was not given.
      convert.targetExtension.clear();
      if (given.to.present()) readExtension(values, "--to", given.to, convert.targetExtension, true);
      if (std::string from; given.from.present() && readExtension(values, "--from", given.from, from, false))
        convert.sourceExtension = from;
      if (values.failed()) return values.error();
      if (convert.targetExtension.empty()) return std::string(Tr("convert 需要 --to EXT"));
      command.request.operation = convert;
      break;
    }
    case Verb::Scale: {
      batch::ScaleParams scale;
      // Checked before either value is read, so the conflict is reported even when one of them is
      // malformed.
      if (given.percent.present() && given.size.present()) return std::string(Tr("--percent 和 --size 只能用一个"));
      if (given.percent.present()) {
        scale.keepAspect = true;
        values.integer("--percent", given.percent, scale.percent);
      } else if (given.size.present()) {
        scale.keepAspect = false;
        // The numbers go to the targets in order: --size 800 600 sets width 800 and height 600.
        values.integers("--size", given.size, {&scale.width, &scale.height});
      }
      if (values.failed()) return values.error();
      // A size among the picture options is enough on its own; scale then keeps its defaults.
      if (!given.percent.present() && !given.size.present() && !picture.size)
        return std::string(Tr("scale 需要 --percent P 或 --size WIDTH HEIGHT"));
      command.request.operation = scale;
      break;
    }
    case Verb::Crop: {
      batch::CropParams crop;
      if (given.rect.present()) values.integers("--rect", given.rect, {&crop.x, &crop.y, &crop.width, &crop.height});
      if (std::string ext; given.ext.present() && readExtension(values, "--ext", given.ext, ext, true))
        crop.outputExtension = ext;
      if (values.failed()) return values.error();
      if (!given.rect.present()) return std::string(Tr("crop 需要 --rect X Y WIDTH HEIGHT"));
      // Zero is a valid corner but not a valid extent: 0 0 100 50 passes, 0 0 100 0 is refused.
      if (crop.x < 0 || crop.y < 0 || crop.width <= 0 || crop.height <= 0)
        return std::string(Tr("--rect 的 X 和 Y 不能为负, WIDTH 和 HEIGHT 必须大于 0"));
      command.request.operation = crop;
      break;
    }
    case Verb::Watermark: {
      batch::WatermarkParams watermark;
      // Kept local until the checks pass, so command receives a text only when --text was given
      // and is usable.
      text::WatermarkText watermarkText;
      if (given.at.present()) values.integers("--at", given.at, {&watermark.left, &watermark.top});
      if (given.text.present()) values.text("--text", given.text, watermarkText.text);
      if (given.font.present()) values.text("--font", given.font, watermarkText.fontName);
      if (given.fontSize.present() && values.integer("--font-size", given.fontSize, watermarkText.pointSize) &&
          watermarkText.pointSize < 1)
        values.fail(Tr("--font-size 必须大于 0"));
      if (std::string colour; given.colour.present() && values.text("--color", given.colour, colour)) {
        if (const auto parsed = imaging::ParseColourText(colour)) watermarkText.colour = *parsed;
        else values.fail(UnknownColourMessage(colour));
      }
      if (std::string path; given.image.present() && values.text("--image", given.image, path))
        command.watermarkImagePath = path;
      if (values.failed()) return values.error();
      // An anchor from the picture options can stand in for --at; left and top then keep their
      // defaults.
      if (!given.at.present() && !picture.anchorGiven) return std::string(Tr("watermark 需要 --at LEFT TOP"));
      // Equal means both or neither were given, and both cases are refused: exactly one source is
      // needed.
      if (given.text.present() == given.image.present())
        return std::string(Tr("watermark 需要 --text TEXT 或 --image FILE 之一"));
      // --text "" counts as given, so it passes the check above and has to be caught here.
      if (given.text.present() && watermarkText.text.empty()) return std::string(Tr("--text 不能为空"));
      if (given.text.present()) command.watermarkText = watermarkText;
      command.request.operation = watermark;
      break;
    }
  }
  // No reason means success, with the operation set in command.
  return std::nullopt;
}

}  // namespace vantrel::cli
