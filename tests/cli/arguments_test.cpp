#include "cli/arguments.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantrel::cli {
namespace {

Result<Command> parse(std::vector<const char*> args) {
  args.insert(args.begin(), "vantrel-batch");
  return ParseArguments(static_cast<int>(args.size()), args.data());
}

TEST(Arguments, EachVerbFillsItsRequest) {
  auto convert = parse({"convert", "--to", "PNG", "--from", ".jpg", "-o", "/out", "a.jpg", "dir", "-j", "3"});
  ASSERT_TRUE(convert) << convert.error();
  const auto& c = std::get<batch::ConvertParams>(convert->request.operation);
  EXPECT_EQ(c.targetExtension, ".png");
  EXPECT_EQ(c.sourceExtension, ".jpg");
  EXPECT_EQ(convert->request.destination, "/out");
  EXPECT_EQ(convert->request.entries, (std::vector<std::string>{"a.jpg", "dir"}));
  EXPECT_EQ(convert->request.jobs, 3);
  EXPECT_EQ(convert->request.mode, batch::SourceMode::Auto);

  auto scale = parse({"scale", "--size", "100", "50", "-o", "/out", "a.jpg"});
  ASSERT_TRUE(scale) << scale.error();
  const auto& s = std::get<batch::ScaleParams>(scale->request.operation);
  EXPECT_FALSE(s.keepAspect);
  EXPECT_EQ(s.width, 100);
  EXPECT_EQ(s.height, 50);

  auto crop = parse({"crop", "--rect", "1", "2", "3", "4", "--ext", "bmp", "-o", "/out", "a.bmp", "--quality", "75"});
  ASSERT_TRUE(crop) << crop.error();
  const auto& r = std::get<batch::CropParams>(crop->request.operation);
  EXPECT_EQ(std::vector<int>({r.x, r.y, r.width, r.height}), std::vector<int>({1, 2, 3, 4}));
  EXPECT_EQ(r.outputExtension, ".bmp");
  EXPECT_EQ(crop->request.encode.jpegQuality, 75);

  auto watermark = parse({"watermark", "--at", "-5", "300", "--text", "样张", "--font", "黑体", "--font-size", "48",
                          "--color", "#FF8000", "-q", "-o", "/out", "a.jpg"});
  ASSERT_TRUE(watermark) << watermark.error();
  EXPECT_TRUE(watermark->quiet);
  EXPECT_EQ(std::get<batch::WatermarkParams>(watermark->request.operation).left, -5);
  ASSERT_TRUE(watermark->watermarkText);
  EXPECT_EQ(watermark->watermarkText->text, "样张");
  EXPECT_EQ(watermark->watermarkText->fontName, "黑体");
  EXPECT_EQ(watermark->watermarkText->pointSize, 48);
  EXPECT_EQ(watermark->watermarkText->colour, 0x0080FFu);
}

TEST(Arguments, NewerFormatsTheirAliasesQualityLosslessAndEffort) {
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
  EXPECT_EQ(plain->request.encode.jpegQuality, 90);
  EXPECT_EQ(plain->request.encode.webpQuality, 80);
  EXPECT_EQ(plain->request.encode.avifQuality, 60);
  EXPECT_EQ(plain->request.encode.jxlQuality, 90);
  EXPECT_FALSE(plain->request.encode.lossless);
  EXPECT_EQ(plain->request.encode.effort, 0);
  auto tuned = parse({"convert", "--to", "webp", "--quality", "0", "--lossless", "--effort", "9", "-o", "/out", "a.jpg"});
  ASSERT_TRUE(tuned) << tuned.error();
  EXPECT_EQ(tuned->request.encode.webpQuality, 0);
  EXPECT_EQ(tuned->request.encode.jpegQuality, 1);
  EXPECT_TRUE(tuned->request.encode.lossless);
  EXPECT_EQ(tuned->request.encode.effort, 9);
  for (const char* effort : {"0", "10"})
    EXPECT_FALSE(parse({"convert", "--to", "jxl", "--effort", effort, "-o", "/out", "a.jpg"})) << effort;
  EXPECT_FALSE(parse({"convert", "--to", "jxl", "--quality", "101", "-o", "/out", "a.jpg"}));
  EXPECT_FALSE(parse({"crop", "--rect", "1", "2", "3", "4", "--ext", "heic", "-o", "/out", "a.jpg"}));
}

TEST(Arguments, BadArgumentsAreRefusedWithAReason) {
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
  };
  for (const auto& args : bad) {
    const auto parsed = parse(args);
    EXPECT_FALSE(parsed) << (args.empty() ? "(none)" : args[0]);
    if (!parsed) {
      EXPECT_FALSE(parsed.error().empty());
    }
  }
}

TEST(Arguments, ColoursInBothNotations) {
  EXPECT_EQ(ParseColour("#FF0000"), 0x0000FFu);  // red sits in the low byte
  EXPECT_EQ(ParseColour("#0000ff"), 0xFF0000u);
  EXPECT_EQ(ParseColour("255"), 255u);
  EXPECT_EQ(ParseColour("16777215"), 0xFFFFFFu);
  EXPECT_FALSE(ParseColour("16777216"));
  EXPECT_FALSE(ParseColour("-1"));
  EXPECT_FALSE(ParseColour("red"));
}

}  // namespace
}  // namespace vantrel::cli
