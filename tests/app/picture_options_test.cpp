// The choices beyond the designed controls: their buttons, their section of
// set.ini, and what they change in a run.
#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "app/support/modal_closer.h"
#include "app/support/window_fixture.h"

namespace vantrel::testing {
namespace {

// Results go to the out folder of the test's temporary directory, which a test has to create
// before its run.
class PictureOptionsTest : public WindowTest {
 protected:
  std::string out() const { return dir_.file("out"); }
  // Twice as wide as high, so a result that kept its proportions can be told from one stretched
  // into a square box.
  std::string wide() {
    QImage image(QSize(40, 20), QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    const std::string path = dir_.file("in/wide.bmp");
    EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
    return path;
  }
  std::vector<QString> buttonsOn(int page) {
    std::vector<QString> captions;
    // Direct children only: a button nested in another widget of the page is not counted as the
    // page's own.
    for (auto* button : form().选择夹1->widget(page)->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
      captions.push_back(button->text());
    return captions;
  }
};

TEST_F(PictureOptionsTest, EveryPageHasTheGeneralButtonAndScaleAndWatermarkTheirOwn) {
  openWindow();
  auto has = [](const std::vector<QString>& captions, const char* caption) {
    return std::find(captions.begin(), captions.end(), QString::fromUtf8(caption)) != captions.end();
  };
  for (int page : {app::kCropPage, app::kScalePage, app::kWatermarkPage, app::kFormatPage})
    EXPECT_TRUE(has(buttonsOn(page), "通用选项...")) << page;
  EXPECT_TRUE(has(buttonsOn(app::kScalePage), "缩放选项..."));
  EXPECT_TRUE(has(buttonsOn(app::kWatermarkPage), "水印选项..."));
  // Clear of every designed control of its page.
  for (int page : {app::kCropPage, app::kScalePage, app::kWatermarkPage, app::kFormatPage}) {
    // Direct children of one page share its coordinate system, so their geometries can be compared
    // without mapping.
    const auto children = form().选择夹1->widget(page)->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* added : children) {
      // Designed controls carry an object name and the added ones do not; that is the only thing
      // telling them apart here, so naming an added button would drop it from this check.
      if (!added->objectName().isEmpty()) continue;
      for (QWidget* designed : children)
        if (!designed->objectName().isEmpty())
          EXPECT_FALSE(added->geometry().intersects(designed->geometry()))
              << page << ": " << designed->objectName().toStdString();
    }
  }
}

// Gives the run two conflicting sizes. The page's 50 % would make 20 x 10 of the 40 x 20 source;
// fitting into 10 x 10 scales by the smaller of 10/40 and 10/20, which gives 10 x 5.
TEST_F(PictureOptionsTest, StoredChoicesFitTheScaleRunAndLeaveTheDesignedKeys) {
  std::filesystem::create_directories(out());
  const std::string source = wide();
  writeSettings("[来源]\n方式=文件\n文件或文件夹=" + source + ";\n[保存目录]\n路径=" + out() +
                "\n[缩放比]\n比例=50\n保持=1\n[图片选项]\n缩放方式=fit\n缩放宽度=10\n缩放高度=10\n缩放算法=lanczos3\n");
  openWindow().show();
  // Set up before the click, so it is already there when the box that ends the run appears.
  ModalBoxCloser closer;
  QTest::mouseClick(form().按钮7, Qt::LeftButton);
  ASSERT_TRUE(closer.waitForBoxes(1));
  // Fit within 10 x 10 rather than the page's 50 %.
  EXPECT_EQ(QImage(QString::fromStdString(out() + "/wide.bmp")).size(), QSize(10, 5));
  // The section is still in set.ini after the window has opened and run.
  EXPECT_NE(settingsText().find("[图片选项]"), std::string::npos);
}

// The counterpart without a 图片选项 section: 50 % typed on the page applies, and 40 x 20 becomes 20 x
// 10.
TEST_F(PictureOptionsTest, WithoutChoicesTheScaleRunIsTheDesignedOne) {
  std::filesystem::create_directories(out());
  const std::string source = wide();
  writeSettings("[来源]\n方式=文件\n文件或文件夹=" + source + ";\n[保存目录]\n路径=" + out() + "\n");
  openWindow().show();
  form().选择框1->setChecked(true);
  form().编辑框5->setText("50");
  ModalBoxCloser closer;
  QTest::mouseClick(form().按钮7, Qt::LeftButton);
  ASSERT_TRUE(closer.waitForBoxes(1));
  EXPECT_EQ(QImage(QString::fromStdString(out() + "/wide.bmp")).size(), QSize(20, 10));
}

}  // namespace
}  // namespace vantrel::testing
