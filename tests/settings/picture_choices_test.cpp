/*
 * Saves picture choices to an INI file, reads them back, and checks how unusable values are read.
 * WritePictureChoices adds a section and saves the file, leaving the section already there as it
 * was; ReadPictureChoices gives the defaults where the section is missing. The files are GBK on
 * disk, so the tests convert their UTF-8 literals before writing and the bytes before checking.
 */
#include "settings/picture_choices.h"

#include <gtest/gtest.h>

#include "settings/gbk_text.h"
#include "support/temp_dir.h"

namespace vantrel::settings {
namespace {

TEST(PictureChoices, RoundTripsThroughTheirOwnSectionAndLeaveTheDesignedKeys) {
  testing::TempDir dir;
  const std::string designed = "[保存目录]\r\n目录=C:\\out\r\n";
  const std::string path = dir.write("set.ini", Utf8ToGbk(designed).value());
  ProfileFile profile = ProfileFile::load(path);
  EXPECT_EQ(ReadPictureChoices(profile), PictureChoices{});
  PictureChoices chosen;
  chosen.sizeMode = "fill";
  chosen.width = 300;
  chosen.shrinkOnly = true;
  chosen.filter = "lanczos3";
  chosen.blend = true;
  chosen.opacity = 40;
  chosen.anchor = "bottom-right";
  chosen.margin = 3;
  chosen.marginPercent = true;
  chosen.relativeSize = 20;
  chosen.shadow = true;
  chosen.autoOrient = true;
  chosen.recursive = true;
  chosen.onExists = "rename";
  ASSERT_TRUE(WritePictureChoices(profile, chosen));
  // A fresh load from the path shows that the choices reached the disk, not just the profile in
  // memory.
  EXPECT_EQ(ReadPictureChoices(ProfileFile::load(path)), chosen);
  const Bytes bytes = testing::ReadFile(path);
  const auto text = GbkToUtf8(std::string(bytes.begin(), bytes.end()));
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(text->rfind(designed, 0), 0u);  // the designed section first and unchanged
  EXPECT_NE(text->find("[图片选项]"), std::string::npos);
}

TEST(PictureChoices, KeepDefaultsForValuesTheyCannotUse) {
  testing::TempDir dir;
  const std::string path = dir.write(
      "set.ini", Utf8ToGbk("[图片选项]\r\n缩放方式=huge\r\n不透明度=250\r\n缩放宽度=abc\r\n水印位置=middle\r\n自动转正=yes\r\n结果已存在时=never\r\n").value());
  // Unknown words and a width that is no number fall back to the defaults, and "yes" does not
  // switch a flag on; a number out of range is clamped instead, so 250 becomes 100.
  const PictureChoices read = ReadPictureChoices(ProfileFile::load(path));
  EXPECT_EQ(read.sizeMode, "designed");
  EXPECT_EQ(read.opacity, 100);  // clamped into 0 to 100
  EXPECT_EQ(read.width, 800);
  EXPECT_EQ(read.anchor, "");
  EXPECT_FALSE(read.autoOrient);
  EXPECT_EQ(read.onExists, "replace");
}

}  // namespace
}  // namespace vantrel::settings
