/*
 * Feeds command lines to ParseArguments and checks the parameters that come out, without running
 * the program or touching a picture. The paths in them are therefore never opened by the tests
 * themselves. Two helpers build the argument list: parse puts the program name in front, and
 * scaleOf adds the scale verb, a destination and an input around the options under test. The tests
 * cover the accepted options of scale and watermark, the turning upright shared by four verbs, and
 * combinations that must be refused.
 */
#include "cli/picture_options.h"

#include <gtest/gtest.h>

#include <vector>

#include "cli/arguments.h"

namespace vantrel::cli {
namespace {

// Puts a program name in front because ParseArguments takes an argc and argv pair, where the first
// entry is not an option. The vector is a copy, so the caller's list stays as it was, and it is
// gone after the return.
Result<Command> parse(std::vector<const char*> args) {
  args.insert(args.begin(), "vantrel-batch");
  return ParseArguments(static_cast<int>(args.size()), args.data());
}

// Completes the options to a full scale command and returns its parameters. If parsing fails, the
// failure is recorded and default parameters come back, so the calling test goes on to its own
// checks instead of reading an empty result.
batch::ScaleParams scaleOf(std::vector<const char*> options) {
  options.insert(options.begin(), "scale");
  for (const char* tail : {"-o", "/out", "a.jpg"}) options.push_back(tail);
  const auto parsed = parse(options);
  EXPECT_TRUE(parsed) << parsed.error();
  return parsed ? std::get<batch::ScaleParams>(parsed->request.operation) : batch::ScaleParams{};
}

TEST(PictureOptions, ScaleTakesEverySizeModeAndFilter) {
  using imaging::SizeMode;
  struct Case {
    std::vector<const char*> options;
    SizeMode mode;
    // Width and height belong to the modes that take a box, edge to the two that take one side.
    // What a mode does not use is expected to be 0.
    std::int32_t width, height, edge;
    bool shrinkOnly;
  };
  const Case cases[] = {
      {{"--fit", "800", "600"}, SizeMode::Fit, 800, 600, 0, false},
      {{"--fill", "300", "300", "--shrink-only"}, SizeMode::Fill, 300, 300, 0, true},
      {{"--long-edge", "1024"}, SizeMode::LongEdge, 0, 0, 1024, false},
      {{"--short-edge", "512", "--shrink-only"}, SizeMode::ShortEdge, 0, 0, 512, true},
      {{"--size", "20", "10", "--shrink-only"}, SizeMode::Exact, 20, 10, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options[0]);
    const batch::ScaleParams scale = scaleOf(c.options);
    // Has to be an ASSERT, as the lines below dereference size.
    ASSERT_TRUE(scale.size);
    EXPECT_EQ(scale.size->mode, c.mode);
    EXPECT_EQ(scale.size->width, c.width);
    EXPECT_EQ(scale.size->height, c.height);
    EXPECT_EQ(scale.size->edge, c.edge);
    EXPECT_EQ(scale.size->shrinkOnly, c.shrinkOnly);
  }
  const batch::ScaleParams shrinkPercent = scaleOf({"--percent", "150", "--shrink-only"});
  ASSERT_TRUE(shrinkPercent.size);
  // A percentage with --shrink-only is carried in size, unlike a plain percentage, which leaves
  // size empty as checked below. The 150 arrives as given: parsing does not cap it at 100.
  EXPECT_EQ(shrinkPercent.size->mode, SizeMode::Percent);
  EXPECT_EQ(shrinkPercent.size->percent, 150);

  // The designed two stay as they were, nearest by default.
  const batch::ScaleParams designed = scaleOf({"--percent", "50"});
  EXPECT_FALSE(designed.size);
  EXPECT_EQ(designed.filter, imaging::ResizeFilter::Nearest);
  EXPECT_EQ(scaleOf({"--percent", "50", "--filter", "lanczos3"}).filter, imaging::ResizeFilter::Lanczos3);
  // The filter is independent of the way the size is given, so it is tried with a percentage and
  // with a box.
  EXPECT_EQ(scaleOf({"--fit", "5", "5", "--filter", "bicubic"}).filter, imaging::ResizeFilter::Bicubic);
}

TEST(PictureOptions, WatermarkBlendsByAnchorOrAtAPoint) {
  auto anchored = parse({"watermark", "--anchor", "bottom-right", "--margin", "3%", "--opacity", "50",
                         "--relative-size", "20", "--outline", "--shadow", "--text", "x", "-o", "/out", "a.jpg"});
  ASSERT_TRUE(anchored) << anchored.error();
  // A reference into the parsed result, so anchored must stay alive while w is in use.
  const auto& w = std::get<batch::WatermarkParams>(anchored->request.operation);
  ASSERT_TRUE(w.blend);
  EXPECT_EQ(w.blend->anchor, imaging::Anchor::BottomRight);
  // The true marks the 3 as a percentage, taken from the sign in "3%".
  EXPECT_EQ(w.blend->margin, (imaging::Margin{3, true}));
  EXPECT_EQ(w.blend->opacity, 50);
  EXPECT_EQ(w.blend->relativeSize, 20);
  EXPECT_TRUE(w.blend->outline);
  EXPECT_TRUE(w.blend->shadow);

  // One blend option is enough to fill blend, and an opacity of 0 is a valid value that must not
  // be taken for one left out. The position still comes from --at, so no anchor is set.
  auto atPoint = parse({"watermark", "--at", "5", "6", "--opacity", "0", "--image", "w.png", "-o", "/out", "a.jpg"});
  ASSERT_TRUE(atPoint) << atPoint.error();
  const auto& p = std::get<batch::WatermarkParams>(atPoint->request.operation);
  ASSERT_TRUE(p.blend);
  EXPECT_FALSE(p.blend->anchor);
  EXPECT_EQ(p.left, 5);
  EXPECT_EQ(p.blend->opacity, 0);

  auto designed = parse({"watermark", "--at", "5", "6", "--text", "x", "-o", "/out", "a.jpg"});
  ASSERT_TRUE(designed);
  // With none of the blend options, blend stays empty, which is how the plain watermark is told
  // apart.
  EXPECT_FALSE(std::get<batch::WatermarkParams>(designed->request.operation).blend);
}

TEST(PictureOptions, AutoOrientFollowsStripUnlessSaidOtherwise) {
  struct Case {
    std::vector<const char*> options;
    bool upright;
  };
  // --strip turns pictures upright by itself, because the EXIF orientation a viewer would go by is
  // dropped. An explicit --no-auto-orient wins over that, whether it stands before or after
  // --strip.
  const Case cases[] = {
      {{}, false},
      {{"--auto-orient"}, true},
      {{"--strip"}, true},
      {{"--strip", "--no-auto-orient"}, false},
      {{"--no-auto-orient", "--strip"}, false},
  };
  for (const char* verb : {"convert", "crop", "scale", "watermark"}) {
    for (const Case& c : cases) {
      std::vector<const char*> args = {verb};
      // The least each verb needs to be accepted, so that the options of the case alone decide the
      // outcome.
      const std::vector<const char*> verbArgs =
          std::string(verb) == "convert" ? std::vector<const char*>{"--to", "png"}
          : std::string(verb) == "crop"  ? std::vector<const char*>{"--rect", "0", "0", "5", "5"}
          : std::string(verb) == "scale" ? std::vector<const char*>{"--percent", "50"}
                                         : std::vector<const char*>{"--at", "0", "0", "--text", "x"};
      args.insert(args.end(), verbArgs.begin(), verbArgs.end());
      args.insert(args.end(), c.options.begin(), c.options.end());
      for (const char* tail : {"-o", "/out", "a.jpg"}) args.push_back(tail);
      const auto parsed = parse(args);
      ASSERT_TRUE(parsed) << parsed.error();
      // The message gives only the number of options, so the two cases with both options look the
      // same in a failure.
      EXPECT_EQ(parsed->request.encode.autoOrient, c.upright) << verb << " " << c.options.size();
    }
  }
}

TEST(PictureOptions, RefusesWhatTheyDoNotAllow) {
  // Each row breaks one rule: two ways to give the size or the place, a value missing, unknown or
  // out of range, an option without the one it depends on, or an option of another verb. In "--fit
  // 5 -o" the second number is missing and -o stands in its place. Opacity 101 is just past the
  // range, and a margin needs an anchor to be measured from.
  const std::vector<std::vector<const char*>> bad = {
      {"scale", "--percent", "50", "--fit", "5", "5", "-o", "/out", "a.jpg"},
      {"scale", "--fit", "5", "5", "--long-edge", "9", "-o", "/out", "a.jpg"},
      {"scale", "--fit", "5", "-o", "/out", "a.jpg"},
      {"scale", "--percent", "50", "--filter", "gaussian", "-o", "/out", "a.jpg"},
      {"scale", "--shrink-only", "-o", "/out", "a.jpg"},
      {"watermark", "--at", "1", "2", "--anchor", "top", "--text", "x", "-o", "/out", "a.jpg"},
      {"watermark", "--anchor", "middle", "--text", "x", "-o", "/out", "a.jpg"},
      {"watermark", "--at", "1", "2", "--margin", "5", "--text", "x", "-o", "/out", "a.jpg"},
      {"watermark", "--anchor", "top", "--margin", "5%%", "--text", "x", "-o", "/out", "a.jpg"},
      {"watermark", "--anchor", "top", "--margin", "120%", "--text", "x", "-o", "/out", "a.jpg"},
      {"watermark", "--at", "1", "2", "--opacity", "101", "--text", "x", "-o", "/out", "a.jpg"},
      {"watermark", "--at", "1", "2", "--relative-size", "0", "--text", "x", "-o", "/out", "a.jpg"},
      {"convert", "--to", "png", "--filter", "bicubic", "-o", "/out", "a.jpg"},
      {"crop", "--rect", "0", "0", "1", "1", "--opacity", "5", "-o", "/out", "a.jpg"},
  };
  for (const auto& args : bad) {
    const auto parsed = parse(args);
    // The message reads the fourth entry, so a new row needs at least four.
    EXPECT_FALSE(parsed) << args[0] << " " << args[1] << " " << args[3];
  }
}

}  // namespace
}  // namespace vantrel::cli
