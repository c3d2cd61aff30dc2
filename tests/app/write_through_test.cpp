// Every change of a stored control reaches set.ini at once, read back from the file.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <sstream>

#include "app/support/window_fixture.h"
#include "settings/gbk_text.h"

namespace vantrel::testing {
namespace {

// The value of section/key in INI text, or "(missing)".
std::string valueIn(const std::string& text, const std::string& section, const std::string& key) {
  std::istringstream lines(text);
  std::string line, current;
  while (std::getline(lines, line)) {
    // getline removes the \n only, and a leftover \r would hide the closing bracket and end up in
    // the value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      current = line.substr(1, line.size() - 2);
    } else if (current == section && line.rfind(key + "=", 0) == 0) {
      // Position 0 lets rfind match only at the start of the line, and the added = keeps a key
      // from matching a longer one that begins with it. For 宽度=640 the rest is 640.
      return line.substr(key.size() + 1);
    }
  }
  // A key that is present without a value gives "" instead, so tests can tell an emptied key from
  // an absent one.
  return "(missing)";
}

class WriteThroughTest : public WindowTest {};

// One row of the table: act changes a control, after which section/key in the file must read as
// stored.
struct Change {
  const char* what;
  std::function<void(Ui::MainWindow&)> act;
  const char* section;
  const char* key;
  const char* stored;
};

TEST_F(WriteThroughTest, EachHandlerWritesItsKey) {
  // The rows share one window and keyClicks adds to the text already there: 编辑框9 starts as 0, so
  // typing 5 stores 05, while setText replaces the whole text. Colours are stored with red in the
  // lowest byte, so red gives 255 and blue 255 * 65536 = 16711680.
  const Change changes[] = {
      {"percent typed", [](Ui::MainWindow& f) { QTest::keyClicks(f.编辑框5, "150"); }, "缩放比", "比例值", "150"},
      {"width typed", [](Ui::MainWindow& f) { QTest::keyClicks(f.编辑框6, "640"); }, "缩放比", "宽度", "640"},
      {"height typed", [](Ui::MainWindow& f) { QTest::keyClicks(f.编辑框7, "48"); }, "缩放比", "高度", "48"},
      {"text typed", [](Ui::MainWindow& f) { f.编辑框8->setText("版权 2024"); }, "水印设置", "文字", "版权 2024"},
      {"left typed", [](Ui::MainWindow& f) { QTest::keyClicks(f.编辑框9, "5"); }, "水印设置", "左边", "05"},
      {"top typed", [](Ui::MainWindow& f) { f.编辑框10->setText("-3"); }, "水印设置", "顶边", "-3"},
      {"size chosen", [](Ui::MainWindow& f) { f.组合框1->setCurrentIndex(f.组合框1->findText("48")); }, "水印设置",
       "字号", "48"},
      {"size typed", [](Ui::MainWindow& f) { f.组合框1->setEditText("300"); }, "水印设置", "字号", "300"},
      {"colour red", [](Ui::MainWindow& f) { f.颜色选择器1->setColour(QColor(255, 0, 0)); }, "水印设置",
       "字体颜色", "255"},
      {"colour blue", [](Ui::MainWindow& f) { f.颜色选择器1->setColour(QColor(0, 0, 255)); }, "水印设置",
       "字体颜色", "16711680"},
      {"font chosen", [](Ui::MainWindow& f) { f.高级字体选择框1->setFontName("黑体"); }, "水印设置", "字体名",
       "黑体"},
  };
  openWindow();
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.act(form());
    // The file is read again after each change with no wait in between, so a delayed write would
    // fail here.
    EXPECT_EQ(valueIn(settingsText(), change.section, change.key), change.stored);
  }
  // Stored as GBK bytes, as the Windows profile functions write them.
  const Bytes bytes = ReadFile(settingsPath_);
  const std::string raw(bytes.begin(), bytes.end());
  // Searches the raw bytes, because settingsText has already converted them to UTF-8.
  EXPECT_NE(raw.find(settings::Utf8ToGbk("[水印设置]").value()), std::string::npos);
}

TEST_F(WriteThroughTest, KeepRatioClickEmptiesAndLocksTheSizeBoxes) {
  writeSettings("[缩放比]\n宽度=640\n高度=480\n");
  openWindow();
  QTest::mouseClick(form().选择框1, Qt::LeftButton);
  EXPECT_TRUE(form().选择框1->isChecked());
  EXPECT_FALSE(form().编辑框6->isEnabled());
  EXPECT_FALSE(form().编辑框7->isEnabled());
  EXPECT_EQ(form().编辑框6->text(), "");
  std::string text = settingsText();
  EXPECT_EQ(valueIn(text, "缩放比", "保持比例"), "真");
  // The keys stay in the file with an empty value; a removed key would read as (missing).
  EXPECT_EQ(valueIn(text, "缩放比", "宽度"), "");
  EXPECT_EQ(valueIn(text, "缩放比", "高度"), "");

  QTest::mouseClick(form().选择框1, Qt::LeftButton);
  EXPECT_TRUE(form().编辑框6->isEnabled());
  EXPECT_TRUE(form().编辑框7->isEnabled());
  // Unlocking does not bring back the 480, which the first click cleared from both the box and the
  // file.
  EXPECT_EQ(form().编辑框7->text(), "");
  EXPECT_EQ(valueIn(settingsText(), "缩放比", "保持比例"), "假");
}

TEST_F(WriteThroughTest, RestoredKeepRatioLocksTheSizeBoxesWithoutEmptyingThem) {
  writeSettings("[缩放比]\n保持比例=真\n宽度=640\n高度=480\n");
  openWindow();
  // Restoring the check mark locks the boxes as a click does but must not empty them, or opening
  // the window would lose the stored size.
  EXPECT_FALSE(form().编辑框6->isEnabled());
  EXPECT_EQ(form().编辑框6->text(), "640");
  EXPECT_EQ(form().编辑框7->text(), "480");
}

TEST_F(WriteThroughTest, CropBoxesTypedByHandAreNotStored) {
  writeSettings("[截图参数]\n顶边=1\n");
  openWindow();
  QTest::keyClicks(form().编辑框1, "99");
  // The key keeps the 1 from the file whatever the box now shows, unlike the size boxes, which
  // store each edit.
  EXPECT_EQ(valueIn(settingsText(), "截图参数", "顶边"), "1");
}

}  // namespace
}  // namespace vantrel::testing
