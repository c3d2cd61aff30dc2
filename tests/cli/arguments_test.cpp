/*
 * Feeds command lines to ParseArguments and checks the Command that comes back, or the exact
 * Chinese wording of the refusal. The tests go from single verbs to defaults and ranges, bad
 * lines, common spelling habits, help texts, and then the run verb, which chains several steps
 * separated by --then. A single verb leaves its settings in request.operation, whereas run fills
 * steps; options such as quality, jobs and destination land in the shared request either way. Much
 * of the checking is about where a word belongs: option, value, verb, separator or source.
 */
#include "cli/arguments.h"
#include "cli/help_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantrel::cli {
namespace {

// Puts the program name in front, as argv[0] would hold it, so an empty list still gives an
// argument count of 1. The vector is taken by value and can be changed freely.
Result<Command> parse(std::vector<const char*> args) {
  args.insert(args.begin(), "vantrel-batch");
  return ParseArguments(static_cast<int>(args.size()), args.data());
}

TEST(Arguments, EachVerbFillsItsRequest) {
  // The extension may come in upper case or with its dot; both end as lower case with a dot.
  // Options may also follow the sources, as -j does here.
  auto convert = parse({"convert", "--to", "PNG", "--from", ".jpg", "-o", "/out", "a.jpg", "dir", "-j", "3"});
  ASSERT_TRUE(convert) << convert.error();
  const auto& c = std::get<batch::ConvertParams>(convert->request.operation);
  EXPECT_EQ(c.targetExtension, ".png");
  EXPECT_EQ(c.sourceExtension, ".jpg");
  EXPECT_EQ(convert->request.destination, "/out");
  EXPECT_EQ(convert->request.entries, (std::vector<std::string>{"a.jpg", "dir"}));
  EXPECT_EQ(convert->request.jobs, 3);
  // Without an option for it, the mode stays Auto.
  EXPECT_EQ(convert->request.mode, batch::SourceMode::Auto);

  auto scale = parse({"scale", "--size", "100", "50", "-o", "/out", "a.jpg"});
  ASSERT_TRUE(scale) << scale.error();
  const auto& s = std::get<batch::ScaleParams>(scale->request.operation);
  // Two explicit sides switch off the kept aspect ratio.
  EXPECT_FALSE(s.keepAspect);
  EXPECT_EQ(s.width, 100);
  EXPECT_EQ(s.height, 50);

  auto crop = parse({"crop", "--rect", "1", "2", "3", "4", "--ext", "bmp", "-o", "/out", "a.bmp", "--quality", "75"});
  ASSERT_TRUE(crop) << crop.error();
  const auto& r = std::get<batch::CropParams>(crop->request.operation);
  // Comparing the four numbers as one vector shows the whole rectangle when the test fails.
  EXPECT_EQ(std::vector<int>({r.x, r.y, r.width, r.height}), std::vector<int>({1, 2, 3, 4}));
  EXPECT_EQ(r.outputExtension, ".bmp");
  EXPECT_EQ(crop->request.encode.jpegQuality, 75);

  // The -5 after --at must be read as a number, although it starts like a short option.
  auto watermark = parse({"watermark", "--at", "-5", "300", "--text", "样张", "--font", "黑体", "--font-size", "48",
                          "--color", "#FF8000", "-q", "-o", "/out", "a.jpg"});
  ASSERT_TRUE(watermark) << watermark.error();
  EXPECT_TRUE(watermark->quiet);
  EXPECT_EQ(std::get<batch::WatermarkParams>(watermark->request.operation).left, -5);
  // The text and its font stay beside the request, in the command itself, while the position is
  // already in the operation's parameters.
  ASSERT_TRUE(watermark->watermarkText);
  EXPECT_EQ(watermark->watermarkText->text, "样张");
  EXPECT_EQ(watermark->watermarkText->fontName, "黑体");
  EXPECT_EQ(watermark->watermarkText->pointSize, 48);
  // The colour is stored as 0x00BBGGRR, so #FF8000 with red FF, green 80 and blue 00 becomes
  // 0x0080FF.
  EXPECT_EQ(watermark->watermarkText->colour, 0x0080FFu);
}

TEST(Arguments, NewerFormatsTheirAliasesQualityLosslessAndEffort) {
  // Aliases are treated differently on the two sides: --to folds jpeg and JPE into .jpg, whereas
  // --from keeps the spelling, so tif stays .tif and hif stays .hif, because it has to match the
  // names of the sources.
  const struct {
    const char* to;
    const char* from;
    const char* target;  // what is written
    const char* source;  // the pattern of the sources
  } cases[] = {
      {"webp", "heic", ".webp", ".heic"}, {".AVIF", "HEIF", ".avif", ".heif"}, {"jxl", "hif", ".jxl", ".hif"},
      {"jpeg", "tif", ".jpg", ".tif"},    {"JPE", ".webp", ".jpg", ".webp"},
  };
  for (const auto& c : cases) {
    auto parsed = parse({"convert", "--to", c.to, "--from", c.from, "-o", "/out", "a"});
    ASSERT_TRUE(parsed) << c.to << ": " << parsed.error();
    const auto& convert = std::get<batch::ConvertParams>(parsed->request.operation);
    EXPECT_EQ(convert.targetExtension, c.target);
    EXPECT_EQ(convert.sourceExtension, c.source);
  }
  // Each encoder keeps its own default until a quality is given; then all take it.
  auto plain = parse({"convert", "--to", "avif", "-o", "/out", "a.jpg"});
  ASSERT_TRUE(plain);
  // These defaults differ between encoders, so a single shared default would break this block.
  EXPECT_EQ(plain->request.encode.jpegQuality, 90);
  EXPECT_EQ(plain->request.encode.webpQuality, 80);
  EXPECT_EQ(plain->request.encode.avifQuality, 60);
  EXPECT_EQ(plain->request.encode.jxlQuality, 90);
  EXPECT_FALSE(plain->request.encode.lossless);
  // 0 means that no effort was given; the option itself refuses 0, as checked below.
  EXPECT_EQ(plain->request.encode.effort, 0);
  auto tuned = parse({"convert", "--to", "webp", "--quality", "0", "--lossless", "--effort", "9", "-o", "/out", "a.jpg"});
  ASSERT_TRUE(tuned) << tuned.error();
  EXPECT_EQ(tuned->request.encode.webpQuality, 0);
  // One --quality value goes to the encoders, but JPEG raises 0 to 1 while WebP keeps the 0.
  EXPECT_EQ(tuned->request.encode.jpegQuality, 1);
  EXPECT_TRUE(tuned->request.encode.lossless);
  EXPECT_EQ(tuned->request.encode.effort, 9);
  // The values just outside the range; 9, its upper end, was taken above.
  for (const char* effort : {"0", "10"})
    EXPECT_FALSE(parse({"convert", "--to", "jxl", "--effort", effort, "-o", "/out", "a.jpg"})) << effort;
  EXPECT_FALSE(parse({"convert", "--to", "jxl", "--quality", "101", "-o", "/out", "a.jpg"}));
  // HEIC can be read but not written, so it is fine after --from and refused as an output
  // extension.
  EXPECT_FALSE(parse({"crop", "--rect", "1", "2", "3", "4", "--ext", "heic", "-o", "/out", "a.jpg"}));
}

TEST(Arguments, BadArgumentsAreRefusedWithAReason) {
  // Beyond unknown words, the table holds missing parts (no verb, destination, source or size),
  // pairs that exclude each other in both orders, and numbers out of range. A negative crop origin
  // is refused, though a watermark position may be negative. A new rule for refusal should get a
  // line here.
  const std::vector<std::vector<const char*>> bad = {
      {},
      {"resize", "-o", "/out", "a.jpg"},
      {"convert", "--to", "psd", "-o", "/out", "a.jpg"},
      {"convert", "--to", "heic", "-o", "/out", "a.jpg"},
      {"convert", "--to", "png", "a.jpg"},
      {"convert", "--to", "png", "-o", "/out"},
      {"scale", "--percent", "abc", "-o", "/out", "a.jpg"},
      {"scale", "-o", "/out", "a.jpg"},
      {"crop", "--rect", "1", "2", "3", "-o", "/out", "a.jpg"},
      {"watermark", "--at", "1", "2", "-o", "/out", "a.jpg"},
      {"watermark", "--at", "1", "2", "--text", "x", "--image", "w.png", "-o", "/out", "a.jpg"},
      {"watermark", "--at", "1", "2", "--text", "x", "--color", "#GG0000", "-o", "/out", "a.jpg"},
      {"convert", "--to", "png", "--percent", "5", "-o", "/out", "a.jpg"},
      {"convert", "--to", "png", "-j", "0", "-o", "/out", "a.jpg"},
      {"crop", "--rect", "-1", "0", "5", "5", "-o", "/out", "a.jpg"},
      {"crop", "--rect", "0", "-3", "5", "5", "-o", "/out", "a.jpg"},
      {"crop", "--rect", "0", "0", "0", "5", "-o", "/out", "a.jpg"},
      {"crop", "--rect", "0", "0", "5", "-2", "-o", "/out", "a.jpg"},
      {"scale", "--percent", "50", "--size", "10", "10", "-o", "/out", "a.jpg"},
      {"scale", "--size", "10", "10", "--percent", "50", "-o", "/out", "a.jpg"},
      {"watermark", "--at", "1", "2", "--text", "", "-o", "/out", "a.jpg"},
      // What the parser itself finds wrong.
      {"convert", "-o", "/out", "a.jpg", "--to"},
      {"convert", "--to", "png", "--strip=maybe", "-o", "/out", "a.jpg"},
      {"convert", "--to", "png", "--bogus", "-o", "/out", "a.jpg"},
      {"crop", "-o", "/out", "a.jpg", "--rect", "1", "2"},
      {"run", "--strip", "crop", "--rect", "1", "2", "3", "4", "--bogus", "-o", "/out", "a.jpg"},
  };
  for (const auto& args : bad) {
    const auto parsed = parse(args);
    EXPECT_FALSE(parsed) << (args.empty() ? "(none)" : args[0]);
    // The wording is looked at only for refused lines, since an accepted one has no error to read.
    // The fragments below are typical of English parser messages; xpected matches with either a
    // capital or a small first letter.
    if (!parsed) {
      EXPECT_FALSE(parsed.error().empty());
      // Our words, never the parser's English.
      for (const char* english : {"required", "xpected", "argument", "The following", "Could not", "allowed", "flag"})
        EXPECT_EQ(parsed.error().find(english), std::string::npos) << parsed.error();
    }
  }
}

TEST(Arguments, WhatUsersOfOtherToolsExpect) {
  // --opt=value and bundled short options.
  auto joined = parse({"scale", "--percent=25", "-qj2", "--quality=70", "--output=/out", "a.jpg"});
  // -qj2 splits into -q and -j with the value 2, which the checks on quiet and jobs confirm.
  ASSERT_TRUE(joined) << joined.error();
  EXPECT_EQ(std::get<batch::ScaleParams>(joined->request.operation).percent, 25);
  EXPECT_TRUE(joined->quiet);
  EXPECT_EQ(joined->request.jobs, 2);
  EXPECT_EQ(joined->request.encode.jpegQuality, 70);
  EXPECT_EQ(joined->request.destination, "/out");
  auto attached = parse({"crop", "--rect=1", "2", "3", "4", "-o/out", "-j3", "a.jpg"});
  // Only the first number of --rect is attached by the equals sign; the other three follow as
  // separate words and must not end up among the sources.
  ASSERT_TRUE(attached) << attached.error();
  const auto& rect = std::get<batch::CropParams>(attached->request.operation);
  EXPECT_EQ(std::vector<int>({rect.x, rect.y, rect.width, rect.height}), std::vector<int>({1, 2, 3, 4}));
  EXPECT_EQ(attached->request.destination, "/out");
  EXPECT_EQ(attached->request.jobs, 3);
  EXPECT_EQ(attached->request.entries, std::vector<std::string>{"a.jpg"});

  // "--" ends the options: names that start with "-" are sources.
  auto dashed = parse({"convert", "--to", "png", "-o", "/out", "--", "-leading.png", "--strip"});
  ASSERT_TRUE(dashed) << dashed.error();
  EXPECT_EQ(dashed->request.entries, (std::vector<std::string>{"-leading.png", "--strip"}));
  // The --strip after the double dash is a file name, so metadata is still kept.
  EXPECT_TRUE(dashed->request.encode.keepMetadata);
  // Without it such a name is an option we do not know.
  auto undashed = parse({"convert", "--to", "png", "-o", "/out", "-leading.png"});
  ASSERT_FALSE(undashed);
  // The message quotes the word as typed, so the user sees which name was taken for an option.
  EXPECT_EQ(undashed.error(), "未知的选项: -leading.png");

  // Given twice, the last counts; an option of several values takes them all again.
  auto twice = parse({"scale", "--percent", "5", "--percent", "7", "-o", "/a", "-o", "/b", "a.jpg"});
  ASSERT_TRUE(twice) << twice.error();
  EXPECT_EQ(std::get<batch::ScaleParams>(twice->request.operation).percent, 7);
  EXPECT_EQ(twice->request.destination, "/b");
  auto rectTwice = parse({"crop", "--rect", "1", "2", "3", "4", "--rect", "5", "6", "7", "8", "-o", "/out", "a.jpg"});
  ASSERT_TRUE(rectTwice) << rectTwice.error();
  // The second --rect replaces the first as a whole; x would be 1 if the first had won.
  EXPECT_EQ(std::get<batch::CropParams>(rectTwice->request.operation).x, 5);

  // Each mistake the parser finds, told in our words and naming the option.
  const struct {
    std::vector<const char*> args;
    // Compared in full, so a change of wording in the parser's messages has to be made here too.
    const char* reason;
  } refused[] = {
      {{"crop", "--rect", "1", "2", "3", "-o", "/out", "a.jpg"}, "--rect 缺少参数值"},
      {{"crop", "--rect", "1", "2", "3", "4", "--rect", "5", "6", "-o", "/out", "a.jpg"}, "--rect 缺少参数值"},
      {{"convert", "--to", "png", "a.jpg", "-o"}, "--output 缺少参数值"},
      {{"convert", "--to", "png", "--strip=maybe", "-o", "/out", "a.jpg"}, "--strip 不带参数值"},
      {{"convert", "--to", "png", "--bogus", "-o", "/out", "a.jpg"}, "未知的选项: --bogus"},
      {{"convert", "--to", "png", "-o", "/out", "a.jpg", "--percent", "5"}, "未知的选项: --percent"},
      {{"scale", "--percent", "x5", "-o", "/out", "a.jpg"}, "--percent 需要整数, 而不是 \"x5\""},
  };
  // In the first case -o must not be swallowed as the fourth number, and in the second the two new
  // numbers are not filled up from the earlier --rect. A short -o is reported by its long name
  // --output. --percent is unknown after convert because that verb has no such option.
  for (const auto& c : refused) {
    const auto parsed = parse(c.args);
    ASSERT_FALSE(parsed) << c.reason;
    EXPECT_EQ(parsed.error(), c.reason);
  }
}

TEST(Arguments, HelpForEachVerbAndTheVersion) {
  // Help is help, whatever else the line holds.
  for (const std::vector<const char*>& args : std::vector<std::vector<const char*>>{
           {"crop", "--help"}, {"crop", "--rect", "1", "--bogus", "-h"}, {"run", "-q", "crop", "--rect", "1", "-h"}}) {
    // Help wins over an incomplete --rect and an unknown option, so it has to be found before the
    // rest of the line is judged. Inside a run it belongs to the step's verb.
    auto help = parse(args);
    ASSERT_TRUE(help) << help.error();
    EXPECT_TRUE(help->help);
    EXPECT_EQ(help->helpVerb, "crop");
  }
  // An empty verb name gives the text for the entire program.
  const std::string whole = HelpText("");
  EXPECT_TRUE(whole.starts_with(kUsage));
  EXPECT_NE(whole.find("vantrel-batch run"), std::string::npos);
  // The fragments are searched literally, so the runs of spaces must match the aligned columns of
  // the usage text. kept must appear in the help of the verb and left must not. The watermark
  // fragment does not contain its verb, which shows that the rest of an entry goes along with it.
  const struct {
    const char* verb;
    const char* kept;
    const char* left;
  } verbs[] = {
      {"crop", "crop      --rect", "scale     (--percent"},
      {"scale", "scale     (--percent", "crop      --rect"},
      {"watermark", "| --image FILE)", "convert   --to"},
      {"convert", "convert   --to", "| --image FILE)"},
  };
  for (const auto& v : verbs) {
    const std::string help = HelpText(v.verb);
    EXPECT_TRUE(help.starts_with("用法:\n")) << v.verb;
    EXPECT_NE(help.find(v.kept), std::string::npos) << v.verb;
    EXPECT_EQ(help.find(v.left), std::string::npos) << v.verb;
    EXPECT_NE(help.find("通用选项"), std::string::npos) << v.verb;
    EXPECT_NE(help.find("--dry-run"), std::string::npos) << v.verb;
  }
  // The run verb gets the whole text, the same as no verb.
  EXPECT_EQ(HelpText("run"), whole);
  auto version = parse({"--version"});
  ASSERT_TRUE(version);
  EXPECT_TRUE(version->version);
}

TEST(Arguments, RunStepsTakeTheSameHabits) {
  // The first --then separates two steps; the one after the double dash is a file name like
  // -a.bmp. --to stands inside the last step but belongs to the run, so it sets runExtension.
  auto run = parse({"run", "--strip", "-qj2", "crop", "--rect=2", "2", "20", "12", "--then", "scale", "--percent=50",
                    "--to=jpg", "-o", "/out", "--", "-a.bmp", "--then"});
  ASSERT_TRUE(run) << run.error();
  // Must stop the test on a mismatch, since the steps are indexed next.
  ASSERT_EQ(run->steps.size(), 2u);
  // The third number of --rect is the width, so 2 2 20 12 gives 20.
  EXPECT_EQ(std::get<batch::CropParams>(run->steps[0].params).width, 20);
  EXPECT_EQ(std::get<batch::ScaleParams>(run->steps[1].params).percent, 50);
  EXPECT_EQ(run->runExtension, ".jpg");
  EXPECT_EQ(run->request.entries, (std::vector<std::string>{"-a.bmp", "--then"}));
  // Set by the --strip that precedes the first step.
  EXPECT_FALSE(run->request.encode.keepMetadata);
  EXPECT_TRUE(run->quiet);
  EXPECT_EQ(run->request.jobs, 2);
  auto wrongTo = parse({"run", "crop", "--rect", "1", "1", "2", "2", "--to=psd", "-o", "/out", "a.bmp"});
  ASSERT_FALSE(wrongTo);
  EXPECT_EQ(wrongTo.error(), "--to 不是支持的格式: psd");
}

TEST(Arguments, RunRefusesARunWideOptionInsideAnEarlierStep) {
  // Such an option would reach no step: the run takes the leading ones and the last step's.
  const struct {
    // Words put at the end of the crop step, which is not the last one.
    std::vector<const char*> earlierStep;
    const char* message;  // empty: taken
  } cases[] = {
      {{"--strip"}, "crop: --strip 对整个运行有效, 请写在第一个步骤之前或最后一个步骤里"},
      {{"-q"}, "crop: -q 对整个运行有效, 请写在第一个步骤之前或最后一个步骤里"},
      {{"--quality=70"}, "crop: --quality 对整个运行有效, 请写在第一个步骤之前或最后一个步骤里"},
      {{"-o", "/elsewhere"}, "crop: -o 对整个运行有效, 请写在第一个步骤之前或最后一个步骤里"},
      {{"--on-exists", "skip"}, "crop: --on-exists 对整个运行有效, 请写在第一个步骤之前或最后一个步骤里"},
      {{"--auto-orient"}, "crop: --auto-orient 对整个运行有效, 请写在第一个步骤之前或最后一个步骤里"},
      {{"-v"}, ""},            // about the whole run wherever it stands
      {{"--ext", "png"}, ""},  // the step's own
  };
  for (const auto& c : cases) {
    std::vector<const char*> args{"run", "crop", "--rect", "0", "0", "5", "5"};
    args.insert(args.end(), c.earlierStep.begin(), c.earlierStep.end());
    // The last step has --strip and -o of its own, which are allowed there, so a refusal can only
    // come from the words added to the crop step.
    args.insert(args.end(), {"--then", "scale", "--percent", "50", "--strip", "-o", "/out", "a.jpg"});
    SCOPED_TRACE(c.earlierStep.front());
    auto run = parse(args);
    // Tests the first character, so an empty message marks a case that must be accepted.
    if (*c.message) {
      ASSERT_FALSE(run);
      // The option is named as typed but without its value: --quality=70 is reported as --quality,
      // and -o /elsewhere as -o.
      EXPECT_EQ(run.error(), c.message);
    } else {
      EXPECT_TRUE(run) << run.error();
    }
  }
  // The same options before the first step or in the last are taken, and the
  // value of a step's option that looks like one is still a value.
  auto leading = parse({"run", "--strip", "-q", "crop", "--rect", "0", "0", "5", "5", "--then", "watermark", "--at",
                        "0", "0", "--text", "--strip", "--quality", "70", "-o", "/out", "a.jpg"});
  // --strip occurs twice here: the leading one drops the metadata, the other is the text to be
  // drawn.
  ASSERT_TRUE(leading) << leading.error();
  EXPECT_FALSE(leading->request.encode.keepMetadata);
  EXPECT_EQ(leading->request.encode.jpegQuality, 70);
  auto valueLikeAnOption = parse({"run", "watermark", "--at", "0", "0", "--text", "--strip", "--then", "scale",
                                  "--percent", "50", "-o", "/out", "a.jpg"});
  // The watermark is an earlier step, where a real --strip would be refused; as the value of
  // --text it has to pass the check. The search for misplaced options must therefore skip the
  // values of a step's options.
  EXPECT_TRUE(valueLikeAnOption) << valueLikeAnOption.error();
}

TEST(Arguments, RunTakesTheValuesOfOptionsAsValuesWhateverTheySay) {
  // A common option's value that is a verb's name, and a step's that is --then or --to.
  auto named = parse({"run", "--name", "scale", "crop", "--rect", "0", "0", "5", "5", "-o", "/out", "a.jpg"});
  ASSERT_TRUE(named) << named.error();
  ASSERT_EQ(named->steps.size(), 1u);
  // The word after --name is a value, so the run has the single step crop and no scale step.
  EXPECT_EQ(named->shapeOptions.shape.namePattern, "scale");
  // Of the three --then words, the first and third separate steps and the second is text. Of the
  // two --to words, the first is text and the second sets the output format. Splitting the line at
  // each --then without knowing how many values an option takes would give the wrong steps.
  auto text = parse({"run", "scale", "--percent", "50", "--then", "watermark", "--at", "0", "0", "--text", "--then",
                     "--then", "watermark", "--at", "1", "1", "--text", "--to", "--to", "png", "-o", "/out", "a.jpg"});
  ASSERT_TRUE(text) << text.error();
  // Must hold before steps 1 and 2 are read.
  ASSERT_EQ(text->steps.size(), 3u);
  EXPECT_EQ(text->steps[1].watermarkText->text, "--then");
  EXPECT_EQ(text->steps[2].watermarkText->text, "--to");
  EXPECT_EQ(text->runExtension, ".png");
  EXPECT_EQ(text->request.entries, std::vector<std::string>{"a.jpg"});
}

TEST(Arguments, ColourNamesAndTheMessageForOneThatIsNot) {
  const struct {
    const char* given;
    // Empty where the colour must be refused. Navy is #000080, so its blue byte ends up on top as
    // 0x800000; the plain number 255 is taken in this order already and means red.
    std::optional<std::uint32_t> colour;  // 0x00BBGGRR
    // Only the beginning of the message, and null for accepted colours. blurple is close enough to
    // purple for a suggestion and xyzzy gets none; a word with a space or a bad # value counts as
    // an invalid colour, not as an unknown name.
    const char* message;
  } cases[] = {
      {"Navy", 0x800000u, nullptr},
      {"#FF8000", 0x0080FFu, nullptr},
      {"255", 0x0000FFu, nullptr},
      {"blurple", std::nullopt, "--color: 未知的颜色名称: blurple, 是否要用 purple? (可用 #RRGGBB, CSS 颜色名称如 red, navy"},
      {"xyzzy", std::nullopt, "--color: 未知的颜色名称: xyzzy (可用 #RRGGBB"},
      {"#GG0000", std::nullopt, "--color: 不是有效的颜色: #GG0000 ("},
      {"light blue", std::nullopt, "--color: 不是有效的颜色: light blue ("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    auto parsed = parse({"watermark", "--at", "1", "2", "--text", "x", "--color", c.given, "-o", "/out", "a.jpg"});
    // Decides which field may be read: the message is null when a colour is present.
    if (c.colour) {
      ASSERT_TRUE(parsed) << parsed.error();
      EXPECT_EQ(parsed->watermarkText->colour, *c.colour);
    } else {
      ASSERT_FALSE(parsed);
      // Compares the start only, so the hints that follow may change without breaking the test.
      EXPECT_TRUE(parsed.error().starts_with(c.message)) << parsed.error();
    }
  }
}

}  // namespace
}  // namespace vantrel::cli
