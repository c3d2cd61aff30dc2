// The three picker buttons open their pickers over the window, and what the
// pickers produce lands in the window's controls and in set.ini.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "app/support/window_fixture.h"
#include "imaging/bitmap.h"
#include "imaging/codec.h"
#include "settings/settings_store.h"

namespace vantrel::testing {
namespace {

class PickerButtonsTest : public WindowTest {
 protected:
  std::string writePicture(const std::string& name, int width, int height) {
    auto bitmap = imaging::Bitmap::create(width, height, 3).value();
    std::fill(bitmap.pixels(), bitmap.pixels() + bitmap.pixelBytes(), std::uint8_t{90});
    return dir_.write(name, imaging::EncodePicture(bitmap, imaging::kBmp).value());
  }

  // Runs act on the modal window that the click opens, then closes that window.
  void clickAndDrive(QAbstractButton* button, std::function<void(QWidget*)> act) {
    bool driven = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || driven) return;
      driven = true;
      act(modal);
      modal->close();
    });
    poll.start();
    form().选择夹1->setCurrentIndex(button == form().按钮5 ? app::kCropPage : app::kWatermarkPage);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(driven);
  }
};

TEST_F(PickerButtonsTest, CropPickerDragFillsTheBoxesAndClosingStoresThemUnderTheirKeys) {
  const std::string sample = writePicture("sample.bmp", 400, 300);
  writeSettings("[来源]\n方式=文件\n文件或文件夹=" + sample + ";\n[截图参数]\n顶边=1\n左边=2\n高度=3\n宽度=4\n");
  dialogs_.recordMessages = true;
  openWindow().show();
  clickAndDrive(form().按钮5, [](QWidget* picker) {
    auto* picture = picker->findChild<QWidget*>("图片框1");
    ASSERT_NE(picture, nullptr);
    QTest::mousePress(picture, Qt::LeftButton, {}, {120, 90});
    QTest::mouseMove(picture, {20, 30});
    QTest::mouseRelease(picture, Qt::LeftButton, {}, {20, 30});
  });
  EXPECT_EQ(dialogs_.messages, QStringList{"请拖支鼠标选择要截图区域"});
  EXPECT_EQ(form().编辑框1->text(), "20");
  EXPECT_EQ(form().编辑框2->text(), "30");
  EXPECT_EQ(form().编辑框3->text(), "60");
  EXPECT_EQ(form().编辑框4->text(), "100");
  const auto stored = settings::SettingsStore::load(settingsPath_);
  EXPECT_EQ(stored.cropTop(), "20");
  EXPECT_EQ(stored.cropLeft(), "30");
  EXPECT_EQ(stored.cropHeight(), "60");
  EXPECT_EQ(stored.cropWidth(), "100");
}

TEST_F(PickerButtonsTest, CropPickerClosedWithoutDragStoresHandTypedBoxes) {
  const std::string sample = writePicture("sample.bmp", 50, 50);
  writeSettings("[来源]\n方式=文件\n文件或文件夹=" + sample + ";\n");
  dialogs_.recordMessages = true;
  openWindow().show();
  form().编辑框1->setText("7");
  form().编辑框4->setText("宽");
  clickAndDrive(form().按钮5, [](QWidget*) {});
  const auto stored = settings::SettingsStore::load(settingsPath_);
  EXPECT_EQ(stored.cropTop(), "7");
  EXPECT_EQ(stored.cropLeft(), "");
  EXPECT_EQ(stored.cropWidth(), "宽");
}

}  // namespace
}  // namespace vantrel::testing
