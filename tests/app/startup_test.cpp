// The startup sequence: every setting restored from set.ini into its control,
// the font-size list, the focus and the page shown.
#include <gtest/gtest.h>

#include <QListWidget>

#include "app/support/window_fixture.h"
#include "sources/source_list.h"

namespace vantrel::testing {
namespace {

class StartupTest : public WindowTest {};

QStringList listTexts(QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

TEST_F(StartupTest, RestoresEveryStoredKeyIntoItsControl) {
  writeSettings(
      "[保存目录]\n路径=/home/用户/输出\n"
      "[截图参数]\n顶边=10\n左边=20\n高度=30\n宽度=40\n"
      "[缩放比]\n比例值=150\n保持比例=真\n宽度=640\n高度=480\n"
      "[来源]\n方式=文件夹\n文件或文件夹=/图片/甲;/图片/乙;\n"
      "[水印设置]\n文字=版权所有\n字号=36\n字体颜色=16711680\n左边=5\n顶边=7\n字体名=黑体\n");
  // The file has to be written before this call, since the checks below follow with no further
  // load.
  openWindow();

  EXPECT_EQ(form().标签3->text(), "/home/用户/输出");
  EXPECT_EQ(form().编辑框1->text(), "10");
  EXPECT_EQ(form().编辑框2->text(), "20");
  EXPECT_EQ(form().编辑框3->text(), "30");
  EXPECT_EQ(form().编辑框4->text(), "40");
  EXPECT_EQ(form().编辑框5->text(), "150");
  EXPECT_TRUE(form().选择框1->isChecked());
  EXPECT_EQ(form().编辑框6->text(), "640");
  EXPECT_EQ(form().编辑框7->text(), "480");
  EXPECT_TRUE(form().单选框1->isChecked());
  EXPECT_FALSE(form().单选框2->isChecked());
  // The stored text ends in a semicolon, which must not give a third, empty entry.
  EXPECT_EQ(listTexts(form().列表框1), QStringList({"/图片/甲", "/图片/乙"}));
  EXPECT_EQ(form().编辑框8->text(), "版权所有");
  EXPECT_EQ(form().组合框1->currentText(), "36");
  // 16711680 is 255 * 65536, so the lowest byte, red, is 0 and the third byte, blue, is 255.
  EXPECT_EQ(form().颜色选择器1->colour(), QColor(0, 0, 255));  // 0x00FF0000 is blue
  EXPECT_EQ(form().编辑框9->text(), "5");
  EXPECT_EQ(form().编辑框10->text(), "7");
  EXPECT_EQ(form().高级字体选择框1->fontName(), "黑体");
}

TEST_F(StartupTest, MissingKeysGiveTheDefaults) {
  writeSettings("[缩放比]\n保持比例=假\n[来源]\n方式=文件\n");
  openWindow();
  EXPECT_EQ(form().标签3->text(), "");
  for (QLineEdit* box : {form().编辑框1, form().编辑框2, form().编辑框3, form().编辑框4, form().编辑框5,
                         form().编辑框6, form().编辑框7}) {
    EXPECT_EQ(box->text(), "") << box->objectName().toStdString();
  }
  EXPECT_FALSE(form().选择框1->isChecked());
  // The size boxes are open for typing because 保持比例 is not 真.
  EXPECT_TRUE(form().编辑框6->isEnabled());
  EXPECT_TRUE(form().单选框2->isChecked());
  EXPECT_EQ(form().列表框1->count(), 0);
  EXPECT_EQ(form().编辑框8->text(), "Vantrel");
  EXPECT_EQ(form().组合框1->currentText(), "12");
  EXPECT_EQ(form().颜色选择器1->colour(), QColor(Qt::black));
  // The designed 100 and 300 give way to the stored defaults.
  EXPECT_EQ(form().编辑框9->text(), "0");
  EXPECT_EQ(form().编辑框10->text(), "0");
  EXPECT_EQ(form().高级字体选择框1->fontName(), "宋体");
}

TEST_F(StartupTest, OnlyExactTrueAndFolderTextsSwitchBoxAndMode) {
  // Neither an English true, a 1 nor a text that merely begins with 真 may check the box. In the
  // same way 文件夹x is not 文件夹, so the mode falls to 单选框2.
  for (const char* keep : {"假", "true", "1", "真真"}) {
    SCOPED_TRACE(keep);
    writeSettings(std::string("[缩放比]\n保持比例=") + keep + "\n[来源]\n方式=文件夹x\n");
    openWindow();
    EXPECT_FALSE(form().选择框1->isChecked());
    EXPECT_TRUE(form().单选框2->isChecked());
  }
}

TEST_F(StartupTest, OpensOnTheFormatPageWithFocusOnConvert) {
  app::MainWindow& window = openWindow();
  EXPECT_EQ(form().选择夹1->currentIndex(), app::kFormatPage);
  // The window is never shown here; focusWidget still names the child that would get the keyboard
  // focus.
  EXPECT_EQ(window.focusWidget(), form().超级按钮4);
  EXPECT_EQ(window.sourceList().returnPage(), app::kCropPage);
  EXPECT_EQ(form().组合框2->currentText(), ".bmp");
  EXPECT_EQ(form().组合框3->currentText(), ".jpg");
  // In a window that is not shown, isVisible would be false for every child. isVisibleTo tells
  // whether the control would appear along with the window, which is what matters here.
  EXPECT_FALSE(form().进度标签底->isVisibleTo(&window));
  EXPECT_FALSE(form().进度标签顶->isVisibleTo(&window));
  EXPECT_FALSE(form().stopButton->isVisibleTo(&window));
}

TEST_F(StartupTest, FontSizeListHoldsSixToTwoHundredFive) {
  openWindow();
  // The last entry is 6 + 199 = 205. The assertions stop at the first mismatch, so a shifted list
  // does not report 200 failures.
  ASSERT_EQ(form().组合框1->count(), 200);
  EXPECT_EQ(form().组合框1->itemText(0), "6");
  EXPECT_EQ(form().组合框1->itemText(199), "205");
  for (int i = 0; i < 200; ++i) ASSERT_EQ(form().组合框1->itemText(i), QString::number(6 + i));
}

TEST_F(StartupTest, FirstStartWritesBackTheEditBoxesAndNothingElse) {
  // No settings were written, so the start itself creates the file. The font size, colour and font
  // name show defaults on the form but get no key, and the crop boxes add no section.
  openWindow();
  EXPECT_EQ(settingsText(),
            "[缩放比]\r\n比例值=\r\n宽度=\r\n高度=\r\n"
            "[水印设置]\r\n文字=Vantrel\r\n左边=0\r\n顶边=0\r\n");
}

TEST_F(StartupTest, RestoreWritesBackTheValuesItReadAndAddsWhatWasMissing) {
  writeSettings("[截图参数]\n顶边=5\n[缩放比]\n比例值=150\n[水印设置]\n文字=版权\n字号=30\n");
  openWindow();
  // Keys already present keep their place and missing ones go to the end of their section: 宽度 and
  // 高度 follow 比例值, and 左边 and 顶边 follow 字号.
  EXPECT_EQ(settingsText(),
            "[截图参数]\r\n顶边=5\r\n[缩放比]\r\n比例值=150\r\n宽度=\r\n高度=\r\n"
            "[水印设置]\r\n文字=版权\r\n字号=30\r\n左边=0\r\n顶边=0\r\n");
}

}  // namespace
}  // namespace vantrel::testing
