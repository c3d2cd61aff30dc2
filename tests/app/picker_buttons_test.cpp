// The three picker buttons open their pickers over the window, and what the
// pickers produce lands in the window's controls and in set.ini.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <set>

#include "app/support/window_fixture.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/formats/codec.h"
#include "text/watermark_text.h"
#include "settings/settings_store.h"

namespace vantrel::testing {
namespace {

// Drives pickers that block: a click on their button does not return until the picker has closed,
// so the work inside is done from timers set up beforehand.
class PickerButtonsTest : public WindowTest {
 protected:
  // The fill is uniform because the tests depend on the picture's size alone, which sets how
  // picker coordinates map to picture pixels.
  std::string writePicture(const std::string& name, int width, int height) {
    auto bitmap = imaging::Bitmap::create(width, height, 3).value();
    std::fill(bitmap.pixels(), bitmap.pixels() + bitmap.pixelBytes(), std::uint8_t{90});
    return dir_.write(name, imaging::EncodePicture(bitmap, imaging::Format::Bmp).value());
  }

  // Clicks button and hands each modal window that comes up to act, once,
  // which closes it. Returns how many there were.
  int clickAndDrive(QAbstractButton* button, std::function<void(QWidget*)> act) {
    // The poll fires every 5 ms and finds the same window many times over; the set lets each one
    // through once, and its size is the count returned.
    std::set<QWidget*> seen;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      // insert().second is false for a window already in the set, so act is not queued for it
      // again.
      if (!modal || !seen.insert(modal).second) return;
      // Outside the poll's slot, so the poll goes on while act waits in a nested window.
      QTimer::singleShot(0, modal, [&act, modal] { act(modal); });
    });
    // Has to run before the click, since the click blocks in the picker's own event loop and only
    // a timer firing there can reach the window. The same blocking keeps act and seen, captured by
    // reference, alive for the callbacks.
    poll.start();
    // The button's page must be the current one, or the button is hidden when the click is sent.
    // Of the buttons used here only 按钮5 is on the crop page.
    form().选择夹1->setCurrentIndex(button == form().按钮5 ? app::kCropPage : app::kWatermarkPage);
    QTest::mouseClick(button, Qt::LeftButton);
    return static_cast<int>(seen.size());
  }
};

TEST_F(PickerButtonsTest, CropPickerDragFillsTheBoxesAndClosingStoresThemUnderTheirKeys) {
  const std::string sample = writePicture("sample.bmp", 400, 300);
  // The starting values 1 to 4 differ from every expected result, so boxes or keys left untouched
  // would show.
  writeSettings("[来源]\n方式=文件\n文件或文件夹=" + sample + ";\n[截图参数]\n顶边=1\n左边=2\n高度=3\n宽度=4\n");
  dialogs_.recordMessages = true;
  openWindow().show();
  const int windows = clickAndDrive(form().按钮5, [](QWidget* picker) {
    auto* picture = picker->findChild<QWidget*>("图片框1");
    // Drags up and to the left, so the corner must come from the smaller coordinates and not from
    // the press: left 20, top 30, width 120 - 20 = 100, height 90 - 30 = 60.
    QTest::mousePress(picture, Qt::LeftButton, {}, {120, 90});
    QTest::mouseMove(picture, {20, 30});
    QTest::mouseRelease(picture, Qt::LeftButton, {}, {20, 30});
    picker->close();
  });
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(dialogs_.messages, QStringList{"请拖支鼠标选择要截图区域"});
  EXPECT_EQ(form().编辑框1->text(), "20");
  EXPECT_EQ(form().编辑框2->text(), "30");
  // 编辑框3 holds the height and 编辑框4 the width, in that order.
  EXPECT_EQ(form().编辑框3->text(), "60");
  EXPECT_EQ(form().编辑框4->text(), "100");
  const auto stored = settings::SettingsStore::load(settingsPath_);
  EXPECT_EQ(stored.cropX(), "20");
  EXPECT_EQ(stored.cropY(), "30");
  EXPECT_EQ(stored.cropHeight(), "60");
  EXPECT_EQ(stored.cropWidth(), "100");
}

// Closing the picker stores the boxes as text, without parsing: 宽 comes back unchanged although it
// is no number, and a box left empty is stored empty.
TEST_F(PickerButtonsTest, CropPickerClosedWithoutDragStoresHandTypedBoxes) {
  const std::string sample = writePicture("sample.bmp", 50, 50);
  writeSettings("[来源]\n方式=文件\n文件或文件夹=" + sample + ";\n");
  dialogs_.recordMessages = true;
  openWindow().show();
  form().编辑框1->setText("7");
  form().编辑框4->setText("宽");
  EXPECT_EQ(clickAndDrive(form().按钮5, [](QWidget* picker) { picker->close(); }), 1);
  const auto stored = settings::SettingsStore::load(settingsPath_);
  EXPECT_EQ(stored.cropX(), "7");
  EXPECT_EQ(stored.cropY(), "");
  EXPECT_EQ(stored.cropWidth(), "宽");
}

TEST_F(PickerButtonsTest, RendererKeepsTheImageOfTheFourLiveSettingsForTheBatchWatermark) {
  openWindow().show();
  // The window holds no watermark until the renderer has been opened once.
  EXPECT_TRUE(window_->watermarkImage().empty());
  form().编辑框8->setText("版权所有");
  form().高级字体选择框1->setFontName("黑体");
  form().组合框1->setEditText("30");
  form().颜色选择器1->setWindowsColour(0x00FF00);
  EXPECT_EQ(clickAndDrive(form().按钮11, [](QWidget* renderer) { renderer->close(); }), 1);
  // Compared with a direct rendering of the same four values, so the test does not depend on which
  // fonts are installed.
  EXPECT_EQ(window_->watermarkImage(), text::RenderWatermarkImage({"版权所有", "黑体", 30, 0x00FF00}));

  // A size that is no number draws nothing, and the new image replaces the old.
  form().组合框1->setEditText("大");
  clickAndDrive(form().按钮11, [](QWidget* renderer) { renderer->close(); });
  // The text 大 reaches the renderer as size 0.
  EXPECT_EQ(window_->watermarkImage(), text::RenderWatermarkImage({"版权所有", "黑体", 0, 0x00FF00}));
}

// Both clicks fit a picture drawn at 1/1.25 of its size, starting 24 pixels down the box: 200 *
// 1.25 = 250 and (124 - 24) * 1.25 = 125, then 400 * 1.25 = 500 and (224 - 24) * 1.25 = 250.
TEST_F(PickerButtonsTest, PositionPickerCommitsIntoTheWatermarkEditsWhichStoreThem) {
  const std::string reference = writePicture("reference.bmp", 1000, 500);
  writeSettings("[来源]\n方式=文件\n文件或文件夹=" + reference + ";\n");
  openWindow().show();
  const int windows = clickAndDrive(form().按钮8, [](QWidget* modal) {
    // One handler serves both windows: a list, where there is one, gets its first row selected,
    // and only the window titled 水印位置 is clicked.
    if (auto* list = modal->findChild<QListWidget*>("列表框1")) list->setCurrentRow(0);
    if (modal->windowTitle() == "水印位置") {
      auto* box = modal->findChild<QWidget*>("图片框1");
      QTest::mouseClick(box, Qt::LeftButton, {}, {200, 124});
    }
    modal->close();
  });
  EXPECT_EQ(windows, 2);
  EXPECT_EQ(form().编辑框9->text(), "250");
  EXPECT_EQ(form().编辑框10->text(), "125");
  // Read back from disk while the main window is still open, so the values were stored by the
  // edits and not on closing.
  const auto stored = settings::SettingsStore::load(settingsPath_);
  EXPECT_EQ(stored.watermarkLeft(), "250");
  EXPECT_EQ(stored.watermarkTop(), "125");

  // The reference chosen stays for the next opening, without choosing again.
  clickAndDrive(form().按钮8, [](QWidget* modal) {
    if (modal->windowTitle() == "水印位置") {
      QTest::mouseClick(modal->findChild<QWidget*>("图片框1"), Qt::LeftButton, {}, {400, 224});
    }
    modal->close();
  });
  EXPECT_EQ(form().编辑框9->text(), "500");
  EXPECT_EQ(form().编辑框10->text(), "250");
}

}  // namespace
}  // namespace vantrel::testing
