// The engine's and the command line's texts: designed under Chinese and
// C/POSIX, English from the catalogue under every other locale.
#include "translation/catalogue.h"
#include "translation/reason.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace vantrel::translation {
namespace {

void useLocale(const char* lang) {
  ::setenv("LC_ALL", "", 1);
  ::setenv("LC_MESSAGES", "", 1);
  ::setenv("LANGUAGE", "", 1);
  ::setenv("LANG", lang, 1);
  UseLocaleLanguage();
}

TEST(Catalogue, DesignedTextsStayExactlyAsTheyAreUnderChineseAndPlainC) {
  for (const char* lang : {"C", "POSIX", "C.UTF-8", "zh_CN.UTF-8", "zh_TW.UTF-8"}) {
    useLocale(lang);
    const char* designed = "转换完毕";
    EXPECT_EQ(Tr(designed), designed) << lang;  // the very text, not a copy
  }
}

TEST(Catalogue, EveryOtherLocaleReadsTheEnglishCatalogue) {
  // de_DE and fr_FR are not installed here: English must not depend on that.
  for (const char* lang : {"en_US.UTF-8", "en_GB.UTF-8", "de_DE.UTF-8", "fr_FR"}) {
    useLocale(lang);
    EXPECT_STREQ(Tr("转换完毕"), "Conversion finished") << lang;
    EXPECT_STREQ(Tr("处理完毕: 写入 %zu 个, 失败 %zu 个"), "Finished: %zu written, %zu failed") << lang;
  }
  // A text the catalogue lacks reads as designed.
  EXPECT_STREQ(Tr("没有这条"), "没有这条");
  useLocale("C");
}

TEST(Catalogue, TheLibrarysOwnWordsComeInTheParenthesesOfTheLanguage) {
  useLocale("en_US.UTF-8");
  EXPECT_EQ(ReasonWith(Tr("找不到文件"), "No such file or directory"), "no such file (No such file or directory)");
  EXPECT_EQ(ReasonWith("ours", ""), "ours");
  useLocale("C");
  EXPECT_EQ(ReasonWith(Tr("找不到文件"), "No such file or directory"), "找不到文件（No such file or directory）");
}

}  // namespace
}  // namespace vantrel::translation
