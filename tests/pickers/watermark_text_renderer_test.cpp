/*
 * Opens a window that shows a watermark text on a board and checks the image it hands to its
 * callback on closing. The bytes must decode to exactly what the label showed and equal what
 * RenderWatermarkImage makes from the same text, so the window is a true preview of the stored
 * image. The callback has run by the time close returns, also for empty text.
 */
#include "pickers/watermark_text_renderer.h"

#include <gtest/gtest.h>

#include <QTest>

#include "pickers/picture_image.h"
#include "pickers/support/picker_test_support.h"
#include "pickers/watermark_label.h"

namespace vantrel::pickers {
namespace {

QImage White(int width, int height) {
  QImage white(width, height, QImage::Format_RGB32);
  white.fill(Qt::white);
  return white;
}

class WatermarkTextRendererTest : public testing::ApplicationTest {
 protected:
  std::unique_ptr<WatermarkTextRenderer> open(const text::WatermarkText& watermark) {
    auto renderer =
        std::make_unique<WatermarkTextRenderer>(watermark, [this](Bytes image) { kept.push_back(std::move(image)); });
    renderer->show();
    return renderer;
  }

  // The whole window is grabbed and the label cut out of it, which also catches what lies behind a
  // transparent label. The conversion matters because QImage equality is false for images of
  // different formats.
  static QImage labelArea(WatermarkTextRenderer& renderer) {
    QWidget* label = renderer.findChild<QWidget*>("透明标签1");
    const QRect area(label->mapTo(&renderer, QPoint(0, 0)), label->size());
    return renderer.grab().toImage().copy(area).convertToFormat(QImage::Format_RGB32);
  }

  std::vector<Bytes> kept;
};

TEST_F(WatermarkTextRendererTest, HasTheDesignedBoardAndLabel) {
  auto renderer = open({});
  EXPECT_EQ(renderer->windowTitle(), QStringLiteral("水印文字生成"));
  QWidget* board = renderer->findChild<QWidget*>("画板1");
  QWidget* label = renderer->findChild<QWidget*>("透明标签1");
  EXPECT_EQ(board->geometry(), QRect(0, 0, 736, 296));
  EXPECT_EQ(label->parentWidget(), board);
  EXPECT_EQ(label->geometry(), QRect(24, 16, 688, 264));
}

TEST_F(WatermarkTextRendererTest, ClosingKeepsTheImageTheWindowShows) {
  const text::WatermarkText watermark{"水印 Vantrel 2024", "宋体", 28, 0x000000FF};
  auto renderer = open(watermark);
  const QImage shown = labelArea(*renderer);
  renderer->close();

  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0], text::RenderWatermarkImage(watermark));
  const QImage stored = PictureImage(kept[0]).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(stored.size(), QSize(688, 264));
  EXPECT_EQ(stored, shown);
  int red = 0;
  for (int y = 0; y < stored.height(); ++y) {
    for (int x = 0; x < stored.width(); ++x) red += stored.pixel(x, y) == qRgb(255, 0, 0);
  }
  // Only pure red pixels are counted, not blended edges; the colour's low byte is its red part, so
  // 0x000000FF draws red.
  EXPECT_GT(red, 100);
  // Anchored at the top-left corner: nothing drawn in the lower right.
  EXPECT_EQ(stored.copy(400, 150, 288, 114), White(288, 114));
}

TEST_F(WatermarkTextRendererTest, EmptyTextGivesAWhiteImageThatStillCounts) {
  auto renderer = open({"", "黑体", 12, 0});
  QTest::keyClick(renderer.get(), Qt::Key_Escape);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(PictureImage(kept[0]).convertToFormat(QImage::Format_RGB32), White(688, 264));
}

TEST_F(WatermarkTextRendererTest, EachCloseMakesTheImageAnew) {
  open({"第一", "宋体", 20, 0})->close();
  open({"第二", "宋体", 20, 0})->close();
  // Each renderer is destroyed at the end of its own statement, so a count of two also shows that
  // destruction delivers no further image.
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_NE(kept[0], kept[1]);
  EXPECT_EQ(kept[1], text::RenderWatermarkImage({"第二", "宋体", 20, 0}));
}

}  // namespace
}  // namespace vantrel::pickers
