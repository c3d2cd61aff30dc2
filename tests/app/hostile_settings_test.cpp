// Damaged, huge or unwritable set.ini files: the window still starts, every
// key it cannot read takes its default, every key it can read is restored, and
// what it could not read is not thrown away by a later edit.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/support/window_fixture.h"
#include "settings/gbk_text.h"
#include "support/unwritable.h"

namespace vantrel::testing {
namespace {

class HostileSettings : public WindowTest {
 protected:
  void writeRaw(const std::string& bytes) { dir_.write("program/set.ini", bytes); }
};

std::string gbk(const std::string& utf8) { return settings::Utf8ToGbk(utf8).value(); }

struct Damaged {
  const char* what;
  std::string bytes;
  std::string damage;        // bytes that must survive an edit of another key
  const char* watermarkText;  // what 编辑框8 shows
  const char* fontSize;       // what 组合框1 shows
};

std::vector<Damaged> damagedFiles() {
  const std::string intact = gbk("[保存目录]\r\n路径=/输出\r\n[缩放比]\r\n比例值=150\r\n");
  const std::string hugeLine = gbk("文字=") + std::string(10 << 20, 'x');
  return {
      {"no watermark section", intact, "", "Vantrel", "12"},
      {"key without =", intact + gbk("[水印设置]\r\n文字\r\n字号=20\r\n"), gbk("文字\r\n"), "Vantrel", "20"},
      {"invalid GBK value", intact + gbk("[水印设置]\r\n文字=") + "\xff\xfe\x81\r\n" + gbk("字号=20\r\n"), "\xff\xfe\x81",
       "Vantrel", "20"},
      {"invalid GBK section name", intact + "[\xff\x30]\r\n" + gbk("文字=别的\r\n[水印设置]\r\n字号=20\r\n"), "[\xff\x30]",
       "Vantrel", "20"},
      {"10 MB line", intact + gbk("[水印设置]\r\n") + hugeLine + "\r\n" + gbk("字号=20\r\n"), hugeLine, "Vantrel", "20"},
      {"NUL bytes and a lone CR", intact + std::string("\0\0\r[\0]\r\n", 8) + gbk("[水印设置]\r\n字号=20"), "", "Vantrel",
       "20"},
  };
}

TEST_F(HostileSettings, UnreadableKeysTakeTheirDefaultsAndTheRestIsRestored) {
  for (const Damaged& file : damagedFiles()) {
    SCOPED_TRACE(file.what);
    writeRaw(file.bytes);
    openWindow();
    EXPECT_EQ(form().标签3->text(), "/输出");
    EXPECT_EQ(form().编辑框5->text(), "150");
    EXPECT_EQ(form().编辑框8->text().toStdString(), file.watermarkText);
    EXPECT_EQ(form().组合框1->currentText().toStdString(), file.fontSize);
    EXPECT_EQ(form().编辑框9->text(), "0");
    EXPECT_EQ(form().高级字体选择框1->fontName(), "宋体");
  }
}

TEST_F(HostileSettings, AnEditKeepsTheLinesTheWindowCouldNotRead) {
  for (const Damaged& file : damagedFiles()) {
    if (file.damage.empty()) continue;
    SCOPED_TRACE(file.what);
    writeRaw(file.bytes);
    openWindow();
    form().编辑框9->setText("42");
    const Bytes after = ReadFile(settingsPath_);
    const std::string text(after.begin(), after.end());
    EXPECT_NE(text.find(file.damage), std::string::npos) << "the damaged line was thrown away";
    EXPECT_NE(text.find(gbk("左边=42")), std::string::npos);
  }
}

TEST_F(HostileSettings, AFileThatCannotBeWrittenOrReadStillStartsAndKeepsWorking) {
  writeSettings("[水印设置]\n文字=只读\n字号=30\n");
  const Bytes before = ReadFile(settingsPath_);
  {
    Unwritable readOnly(settingsPath_);
    if (!readOnly.made()) GTEST_SKIP() << "cannot make a file read-only here";
    openWindow();
    EXPECT_EQ(form().编辑框8->text(), "只读");
    EXPECT_EQ(form().组合框1->currentText(), "30");
    form().编辑框8->setText("新的");  // the write fails without a message box
    EXPECT_EQ(form().编辑框8->text(), "新的");
    window_.reset();
  }
  EXPECT_EQ(ReadFile(settingsPath_), before);

  // A folder where the file should be: nothing to read, nothing can be written.
  std::filesystem::remove(settingsPath_);
  std::filesystem::create_directories(settingsPath_);
  openWindow();
  EXPECT_EQ(form().编辑框8->text(), "Vantrel");
  form().编辑框8->setText("新的");
  EXPECT_TRUE(std::filesystem::is_directory(settingsPath_));
}

}  // namespace
}  // namespace vantrel::testing
