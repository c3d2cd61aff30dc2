/*
 * Checks the typed settings on top of the profile file: which section and key each value lives
 * under, how it is encoded as text, and what comes back when the text is missing, empty or
 * senseless. Tests either start from bytes as the Windows program writes them or call the setters
 * and load the file into a second store, so that a result must have gone through the disk. The
 * value structs are compared whole, which lets one check cover many keys.
 */
#include "settings/settings_store.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace vantrel::settings {

// Readable failures for the value structs (found by gtest through ADL).
static std::string joined(const std::vector<std::string>& entries) {
  // A mark follows each entry, so an empty entry still shows: "/a" and "" print as "/a||".
  std::string out;
  for (const std::string& entry : entries) out += entry + "|";
  return out;
}

// Stands outside the unnamed namespace below, because argument-dependent lookup would not find it
// in there.
void PrintTo(const LayoutValues& v, std::ostream* out) {
  *out << "{" << v.destination << ", crop " << v.cropX << "/" << v.cropY << "/" << v.cropHeight << "/"
       << v.cropWidth << ", scale " << v.scalePercent << "/" << v.keepRatio << "/" << v.scaleWidth << "/"
       << v.scaleHeight << ", folders " << (v.sourceMode == SourceMode::Folders) << ", " << joined(v.sourceEntries) << "}";
}

void PrintTo(const WatermarkValues& v, std::ostream* out) {
  *out << "{" << v.text << ", " << v.fontSize << ", " << v.fontColour << ", " << v.left << ", " << v.top << ", "
       << v.fontName << "}";
}

namespace {

using vantrel::testing::TempDir;

std::string fileText(const std::string& path) {
  const Bytes bytes = vantrel::testing::ReadFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// set.ini as the Windows program writes it: GBK, CRLF, no blanks around "=".
const std::string kWindowsFile =
    "[\xb1\xa3\xb4\xe6\xc4\xbf\xc2\xbc]\r\n"                                // [保存目录]
    "\xc2\xb7\xbe\xb6=/home/\xd3\xc3\xbb\xa7/\xca\xe4\xb3\xf6\r\n"          // 路径=/home/用户/输出
    "[\xbd\xd8\xcd\xbc\xb2\xce\xca\xfd]\r\n"                                // [截图参数]
    "\xb6\xa5\xb1\xdf=10\r\n"                                               // 顶边=10
    "\xd7\xf3\xb1\xdf=20\r\n"                                               // 左边=20
    "\xb8\xdf\xb6\xc8=300\r\n"                                              // 高度=300
    "\xbf\xed\xb6\xc8=400\r\n"                                              // 宽度=400
    "[\xcb\xf5\xb7\xc5\xb1\xc8]\r\n"                                        // [缩放比]
    "\xb1\xc8\xc0\xfd\xd6\xb5=150\r\n"                                      // 比例值=150
    "\xb1\xa3\xb3\xd6\xb1\xc8\xc0\xfd=\xd5\xe6\r\n"                          // 保持比例=真
    "\xbf\xed\xb6\xc8=640\r\n"                                              // 宽度=640
    "\xb8\xdf\xb6\xc8=480\r\n"                                              // 高度=480
    "[\xc0\xb4\xd4\xb4]\r\n"                                                // [来源]
    "\xb7\xbd\xca\xbd=\xce\xc4\xbc\xfe\xbc\xd0\r\n"                          // 方式=文件夹
    "\xce\xc4\xbc\xfe\xbb\xf2\xce\xc4\xbc\xfe\xbc\xd0="                      // 文件或文件夹=
    "/\xcd\xbc\xc6\xac/\xbc\xd7;/\xcd\xbc\xc6\xac/\xd2\xd2;\r\n"             // /图片/甲;/图片/乙;
    "[\xcb\xae\xd3\xa1\xc9\xe8\xd6\xc3]\r\n"                                // [水印设置]
    "\xce\xc4\xd7\xd6=\xb0\xe6\xc8\xa8\xcb\xf9\xd3\xd0\r\n"                  // 文字=版权所有
    "\xd7\xd6\xba\xc5=24\r\n"                                               // 字号=24
    "\xd7\xd6\xcc\xe5\xd1\xd5\xc9\xab=255\r\n"                              // 字体颜色=255
    "\xd7\xf3\xb1\xdf=100\r\n"                                              // 左边=100
    "\xb6\xa5\xb1\xdf=300\r\n"                                              // 顶边=300
    "\xd7\xd6\xcc\xe5\xc3\xfb=\xba\xda\xcc\xe5\r\n";                         // 字体名=黑体

TEST(SettingsStore, ReadsEveryKeyOfAFileWrittenOnWindows) {
  TempDir folder;
  folder.write("set.ini", kWindowsFile);
  const SettingsStore store = SettingsStore::load(folder.file("set.ini"));

  // The crop fields do not follow the key names as one might expect: 顶边=10 comes back as the field
  // setCropX fills and 左边=20 as the one setCropY fills, with height before width. In the watermark
  // section 左边=100 is the left and 顶边=300 the top. The ";" that ends the list of folders must not
  // add a third, empty entry.
  EXPECT_EQ(store.layoutValues(), (LayoutValues{"/home/用户/输出", "10", "20", "300", "400", "150", true, "640",
                                                "480", SourceMode::Folders, {"/图片/甲", "/图片/乙"}}));
  EXPECT_EQ(store.watermarkValues(), (WatermarkValues{"版权所有", "24", 255, "100", "300", "黑体"}));
}

TEST(SettingsStore, MissingFileGivesTheDefaults) {
  TempDir folder;
  const SettingsStore store = SettingsStore::load(folder.file("set.ini"));

  EXPECT_EQ(store.layoutValues(), LayoutValues{});
  // Spelled out in full, so that changing a default fails here.
  EXPECT_EQ(store.watermarkValues(), (WatermarkValues{"Vantrel", "12", 0, "0", "0", "宋体"}));
}

// Same key names in different sections must not meet.
TEST(SettingsStore, EverySetterWritesItsOwnKeyThrough) {
  TempDir folder;
  const std::string path = folder.file("set.ini");
  SettingsStore store = SettingsStore::load(path);
  // The numbers run from 1 to 10 without a repeat, so two settings that shared a key would show at
  // once. The risk is real: 宽度 and 高度 stand under both the crop and the scale section, 左边 and 顶边
  // under both the crop and the watermark section.
  ASSERT_TRUE(store.setDestination("/输出"));
  ASSERT_TRUE(store.setCropX("1"));
  ASSERT_TRUE(store.setCropY("2"));
  ASSERT_TRUE(store.setCropHeight("3"));
  ASSERT_TRUE(store.setCropWidth("4"));
  ASSERT_TRUE(store.setScalePercent("5"));
  ASSERT_TRUE(store.setKeepRatio(true));
  ASSERT_TRUE(store.setScaleWidth("6"));
  ASSERT_TRUE(store.setScaleHeight("7"));
  ASSERT_TRUE(store.setSourceMode(SourceMode::Folders));
  ASSERT_TRUE(store.setSourceEntries({"/甲", "/乙 丙"}));
  ASSERT_TRUE(store.setWatermarkText("水印"));
  ASSERT_TRUE(store.setFontSize("8"));
  ASSERT_TRUE(store.setFontColour(0x0000FF));
  ASSERT_TRUE(store.setWatermarkLeft("9"));
  ASSERT_TRUE(store.setWatermarkTop("10"));
  ASSERT_TRUE(store.setFontName("黑体"));

  // A second store has nothing but the file to go by, so a value kept only in memory by the first
  // would be missing here.
  const SettingsStore again = SettingsStore::load(path);
  EXPECT_EQ(again.layoutValues(),
            (LayoutValues{"/输出", "1", "2", "3", "4", "5", true, "6", "7", SourceMode::Folders, {"/甲", "/乙 丙"}}));
  EXPECT_EQ(again.watermarkValues(), (WatermarkValues{"水印", "8", 0x0000FF, "9", "10", "黑体"}));
}

// The exact bytes a Windows reader expects for the encoded kinds.
TEST(SettingsStore, StoresEncodedKindsAsTheWindowsProgramDoes) {
  TempDir folder;
  const std::string path = folder.file("set.ini");
  SettingsStore store = SettingsStore::load(path);
  ASSERT_TRUE(store.setKeepRatio(false));
  ASSERT_TRUE(store.setSourceMode(SourceMode::Files));
  // Each entry is followed by ";", the last one included, which gives "/a;/b;".
  ASSERT_TRUE(store.setSourceEntries({"/a", "/b"}));
  // Colours are stored in decimal: 0xFF8040 is 255 * 65536 + 128 * 256 + 64 = 16744512.
  ASSERT_TRUE(store.setFontColour(0x00FF8040));
  // Sections stand in the order in which the setters first needed them.
  EXPECT_EQ(fileText(path),
            "[\xcb\xf5\xb7\xc5\xb1\xc8]\r\n"                      // [缩放比]
            "\xb1\xa3\xb3\xd6\xb1\xc8\xc0\xfd=\xbc\xd9\r\n"        // 保持比例=假
            "[\xc0\xb4\xd4\xb4]\r\n"                              // [来源]
            "\xb7\xbd\xca\xbd=\xce\xc4\xbc\xfe\r\n"                // 方式=文件
            "\xce\xc4\xbc\xfe\xbb\xf2\xce\xc4\xbc\xfe\xbc\xd0="    // 文件或文件夹=
            "/a;/b;\r\n"
            "[\xcb\xae\xd3\xa1\xc9\xe8\xd6\xc3]\r\n"              // [水印设置]
            "\xd7\xd6\xcc\xe5\xd1\xd5\xc9\xab=16744512\r\n");     // 字体颜色=16744512
}

struct StoredText {
  const char* section;
  const char* key;
  const char* value;
};

// Puts raw texts into set.ini through the profile layer, past the typed setters, so a test can
// store texts those setters would not produce. The store returned is loaded from the file
// afterwards and knows only what was written there.
SettingsStore storeHolding(const TempDir& folder, std::initializer_list<StoredText> values) {
  ProfileFile file = ProfileFile::load(folder.file("set.ini"));
  // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and so do not
  // compile in a function that returns one.
  for (const StoredText& v : values) EXPECT_TRUE(file.write(v.section, v.key, v.value));
  return SettingsStore::load(folder.file("set.ini"));
}

// Anything but the exact word 真 means false, including the doubled 真真, so a check for a mere
// prefix would not do.
TEST(SettingsStore, KeepRatioOnlyForExactlyTrue) {
  const std::pair<const char*, bool> cases[] = {{"真", true}, {"假", false}, {"", false}, {"true", false}, {"真真", false}};
  for (const auto& [text, checked] : cases) {
    // A new folder for each case, so no text from the case before is left in the file.
    TempDir folder;
    EXPECT_EQ(storeHolding(folder, {{"缩放比", "保持比例", text}}).keepRatio(), checked) << text;
  }
}

// Files is the answer to anything unknown. 文件 is also the beginning of 文件夹, so the whole text has
// to be compared.
TEST(SettingsStore, FolderModeOnlyForExactlyFolder) {
  const std::pair<const char*, SourceMode> cases[] = {
      {"文件夹", SourceMode::Folders}, {"文件", SourceMode::Files}, {"", SourceMode::Files}, {"folder", SourceMode::Files}};
  for (const auto& [text, mode] : cases) {
    TempDir folder;
    EXPECT_EQ(storeHolding(folder, {{"来源", "方式", text}}).sourceMode(), mode) << text;
  }
}

// Empty pieces vanish wherever they stand: ";;/a;;/b;;" gives just /a and /b, and the last entry
// counts with or without its closing ";".
TEST(SettingsStore, EntriesSplitAtEverySemicolonDroppingEmptyPieces) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"", {}},
      {"/a;", {"/a"}},
      {"/a;/b;", {"/a", "/b"}},
      {"/a;/b", {"/a", "/b"}},
      {";;/a;;/b;;", {"/a", "/b"}},
      {"/x;y;", {"/x", "y"}},  // a path holding ";" comes back as two entries
  };
  for (const auto& [text, entries] : cases) {
    TempDir folder;
    EXPECT_EQ(storeHolding(folder, {{"来源", "文件或文件夹", text}}).sourceEntries(), entries) << text;
  }
}

TEST(SettingsStore, ColourTextThatIsNoColourIsBlack) {
  // 16777215 is 0xFFFFFF, the largest colour accepted, and one more already gives 0. "12abc" shows
  // that the whole text must be a number, not just its start, and the last case is too large even
  // for 64 bits, so overflow must be noticed and not wrapped.
  const std::pair<const char*, Colour> cases[] = {
      {"255", 255},   {"16777215", 0xFFFFFF}, {"0", 0},     {"16777216", 0}, {"-1", 0},
      {"abc", 0},     {"12abc", 0},           {"", 0},      {"99999999999999999999", 0},
  };
  for (const auto& [text, colour] : cases) {
    TempDir folder;
    EXPECT_EQ(storeHolding(folder, {{"水印设置", "字体颜色", text}}).fontColour(), colour) << text;
  }
}

// A default stands in for a key that is absent, not for one that is blank. Text and size are
// stored empty and stay empty; the font name was never stored and gives 宋体.
TEST(SettingsStore, AnEmptyStoredValueIsNotReplacedByTheDefault) {
  TempDir folder;
  const SettingsStore store = storeHolding(folder, {{"水印设置", "文字", ""}, {"水印设置", "字号", ""}});
  EXPECT_EQ(store.watermarkText(), "");
  EXPECT_EQ(store.fontSize(), "");
  EXPECT_EQ(store.fontName(), "宋体");
}

TEST(SettingsStore, FailedWriteKeepsTheNewValueAndSaysWhy) {
  TempDir folder;
  // The folder "missing" is not created, neither here nor by the store, so the write has nowhere
  // to go.
  SettingsStore store = SettingsStore::load(folder.path() + "/missing/set.ini");
  const Status status = store.setWatermarkText("新的");
  EXPECT_FALSE(status.ok());
  EXPECT_NE(status.error().find("set.ini"), std::string::npos) << status.error();
  EXPECT_EQ(store.watermarkText(), "新的");
}

}  // namespace
}  // namespace vantrel::settings

namespace vantrel::settings {
namespace {

// writeBack takes a setter and a value and calls for care where the file holds bytes that cannot
// be decoded. Reading such a key gives the default, so storing the value just read would replace
// the user's bytes with that default.
TEST(SettingsStoreWriteBack, WritesReadableAndMissingKeysButLeavesAnUnreadableValue) {
  vantrel::testing::TempDir dir;
  // [水印设置] 文字=<not GBK>, 左边=7; 顶边 missing.
  const std::string unreadable = "\xce\xc4\xd7\xd6=\xff\xfe\x81\r\n";
  const std::string path = dir.write("set.ini", "[\xcb\xae\xd3\xa1\xc9\xe8\xd6\xc3]\r\n" + unreadable +
                                                    "\xd7\xf3\xb1\xdf=7\r\n");
  SettingsStore store = SettingsStore::load(path);
  // The value passed is the default "Vantrel", as the last check shows. The call reports success
  // although the line is left as it was.
  EXPECT_TRUE(store.writeBack(&SettingsStore::setWatermarkText, store.watermarkText()));
  EXPECT_TRUE(store.writeBack(&SettingsStore::setWatermarkLeft, "8"));
  // A missing key, unlike an unreadable one, is added with its default, here 0.
  EXPECT_TRUE(store.writeBack(&SettingsStore::setWatermarkTop, store.watermarkTop()));
  const std::string text = fileText(path);
  EXPECT_NE(text.find(unreadable), std::string::npos) << "the unreadable value was replaced";
  EXPECT_NE(text.find("\xd7\xf3\xb1\xdf=8\r\n"), std::string::npos);   // 左边=8
  EXPECT_NE(text.find("\xb6\xa5\xb1\xdf=0\r\n"), std::string::npos);   // 顶边=0, added
  EXPECT_EQ(SettingsStore::load(path).watermarkText(), "Vantrel");
}

}  // namespace
}  // namespace vantrel::settings
