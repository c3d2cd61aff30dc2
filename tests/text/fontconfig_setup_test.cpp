// Our fontconfig set-up leaves out only the template folder's listing: the
// fonts, the rules applied and the pixels drawn are those of fontconfig's
// own set-up. Each side runs in a process of its own, since fontconfig and
// Qt are set up once per process.
#include "text/fontconfig_setup.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>
#include <functional>
#include <string>

#include "support/resource_use.h"
#include "text/gui_application.h"
#include "text/watermark_text.h"

namespace vantrel::text {
namespace {

// What body gives, made in a child process of its own.
std::string inChildProcess(const std::function<std::string()>& body) {
  const testing::ResourceUse made = testing::MeasureInChild(body);
  return made.finished ? made.outcome : "(the child process failed)";
}

std::string unparsed(FcPattern* pattern) {
  FcChar8* text = FcNameUnparse(pattern);
  std::string s = text ? reinterpret_cast<const char*>(text) : "(none)";
  std::free(text);
  return s;
}

// The installed fonts, and for each family what fontconfig matches and
// falls back to, with the rendering settings its rules give.
std::string fontconfigState() {
  std::string state;
  FcPattern* all = FcPatternCreate();
  FcObjectSet* fields = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, all, fields);
  for (int i = 0; fonts && i < fonts->nfont; ++i) state += unparsed(fonts->fonts[i]) + "\n";
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(fields);
  FcPatternDestroy(all);
  for (const char* family : {"Noto Serif CJK SC", "Noto Sans CJK SC", "宋体", "SimHei", "serif", "sans-serif",
                             "monospace", "DejaVu Sans", "No Such Face"}) {
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcPatternAddDouble(wanted, FC_PIXEL_SIZE, 64);
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, wanted, &result);
    state += std::string(family) + " -> " + (match ? unparsed(match) : "(none)") + "\n";
    if (match) FcPatternDestroy(match);
    FcFontSet* sorted = FcFontSort(nullptr, wanted, FcTrue, nullptr, &result);
    for (int i = 0; sorted && i < sorted->nfont && i < 12; ++i) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
        state += std::string("  then ") + reinterpret_cast<const char*>(file) + "\n";
    }
    if (sorted) FcFontSetDestroy(sorted);
    FcPatternDestroy(wanted);
  }
  return state;
}

int listedConfigurationFiles() {
  FcConfig* config = FcConfigGetCurrent();
  FcConfigFileInfoIter files;
  FcConfigFileInfoIterInit(config, &files);
  int count = 0;
  do {
    FcChar8 *name = nullptr, *description = nullptr;
    FcBool enabled = FcFalse;
    if (!FcConfigFileInfoIterGet(config, &files, &name, &description, &enabled)) break;
    ++count;
    FcStrFree(name);
    FcStrFree(description);
  } while (FcConfigFileInfoIterNext(config, &files));
  return count;
}

TEST(FontconfigSetUp, GivesTheFontsAndRulesOfFontconfigsOwn) {
  const std::string oursState = inChildProcess([] {
    SetUpFontconfig();
    return std::to_string(listedConfigurationFiles()) + "\n" + fontconfigState();
  });
  const std::string ownState = inChildProcess([] {
    FcInit();
    return std::to_string(listedConfigurationFiles()) + "\n" + fontconfigState();
  });
  const int ours = std::atoi(oursState.c_str());
  const int own = std::atoi(ownState.c_str());
  // Ours was in effect: the templates that fontconfig only lists are not read.
  EXPECT_GT(ours, 0);
  EXPECT_LT(ours, own);
  EXPECT_EQ(oursState.substr(oursState.find('\n')), ownState.substr(ownState.find('\n')));
  EXPECT_NE(ownState.find("Noto Serif CJK SC"), std::string::npos) << ownState;
}

std::string drawings() {
  struct Case {
    const char* words;
    const char* font;
    int points;
    std::uint32_t colour;
  } cases[] = {
      {"水印", "宋体", 48, 0x0000FF},
      {"骨直 Vantrel", "黑体", 36, 0x00FF00},
      {"Vantrel 样张", "DejaVu Sans", 30, 0x804020},
      {"水印", "No Such Face", 48, 0x000000},
  };
  std::string drawn;
  for (const Case& c : cases) {
    const WatermarkText watermark{c.words, c.font, c.points, c.colour};
    const Bytes plain = RenderWatermarkImage(watermark);
    const Bytes alpha = RenderWatermarkWithAlpha(watermark);
    drawn += std::to_string(plain.size()) + ":" + std::string(plain.begin(), plain.end());
    drawn += std::to_string(alpha.size()) + ":" + std::string(alpha.begin(), alpha.end());
  }
  return drawn;
}

TEST(FontconfigSetUp, DrawsTheSamePixelsAsQtsOwnSetUp) {
  const std::string ours = inChildProcess([] { return EnsureGuiApplication() ? drawings() : std::string("no application"); });
  const std::string own = inChildProcess([] {
    // Qt's own path: the application alone, fontconfig set up at the first text.
    static int argc = 3;
    static char name[] = "vantrel", platformOption[] = "-platform", platform[] = "offscreen";
    static char* argv[] = {name, platformOption, platform, nullptr};
    new QGuiApplication(argc, argv);
    return drawings();
  });
  ASSERT_GT(ours.size(), 4u * 2 * 54);
  EXPECT_TRUE(ours == own) << "the drawn watermarks differ (" << ours.size() << " and " << own.size() << " bytes)";
}

}  // namespace
}  // namespace vantrel::text
