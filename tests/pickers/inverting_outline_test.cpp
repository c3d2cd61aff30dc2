/*
 * Checks a selection outline that marks a rectangle by inverting the pixels under it: first the
 * shape of the band as a region, then the layer widget that paints it over a window. The layer is
 * a child of the window, so a grab of the window includes what it paints, and the window deletes
 * it. Restoration is checked by comparing a later grab with one taken before the first outline.
 */
#include "pickers/inverting_outline.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "pickers/support/picker_test_support.h"

namespace vantrel::pickers {
namespace {

TEST(OutlineRegion, IsAFourPixelBandCentredOnTheBorder) {
  // The band reaches two pixels to either side of the border. The left edge at 10 gives columns 8
  // to 11, so 12 is already inside; the right edge at 10 + 30 = 40 gives columns 38 to 41, which
  // leaves (37, 33) as the last inner pixel.
  const QRegion region = OutlineRegion(QRect(10, 20, 30, 16));
  EXPECT_EQ(region.boundingRect(), QRect(8, 18, 34, 20));
  EXPECT_TRUE(region.contains(QPoint(8, 18)));
  EXPECT_TRUE(region.contains(QPoint(11, 30)));
  EXPECT_FALSE(region.contains(QPoint(12, 30)));
  EXPECT_FALSE(region.contains(QPoint(37, 33)));
  EXPECT_TRUE(region.contains(QPoint(38, 33)));
  // A selection without area is still marked, as a solid square.
  EXPECT_EQ(OutlineRegion(QRect(5, 5, 0, 0)), QRegion(QRect(3, 3, 4, 4)));
}

class InvertingOutlineLayerTest : public testing::ApplicationTest {};

TEST_F(InvertingOutlineLayerTest, InvertsWhatIsBelowAndASecondDrawingRestoresIt) {
  QWidget window;
  window.resize(120, 90);
  auto* below = new QLabel(&window);
  below->setGeometry(window.rect());
  below->setAutoFillBackground(true);
  below->setStyleSheet("background: rgb(40, 100, 200)");
  auto* layer = new InvertingOutlineLayer(&window);
  window.show();
  const QImage before = window.grab().toImage();

  const QRect rect(20, 20, 50, 30);
  layer->draw(rect);
  const QImage once = window.grab().toImage();
  // NOT(red XOR dst): red kept, green and blue inverted.
  EXPECT_EQ(once.pixelColor(20, 35), QColor(40, 155, 55));
  EXPECT_EQ(once.pixelColor(18, 18), QColor(40, 155, 55));
  EXPECT_EQ(once.pixelColor(45, 35), before.pixelColor(45, 35));
  EXPECT_EQ(once.pixelColor(10, 10), before.pixelColor(10, 10));

  // Drawing the same rectangle again takes it off the list, so no pair of entries that merely
  // cancel out is left behind.
  layer->draw(rect);
  EXPECT_TRUE(layer->outlines().isEmpty());
  EXPECT_EQ(window.grab().toImage(), before);
}

TEST_F(InvertingOutlineLayerTest, CrossingOutlinesInvertTheirOverlapTwice) {
  QWidget window;
  window.resize(100, 100);
  window.setStyleSheet("background: white");
  window.setAutoFillBackground(true);
  auto* layer = new InvertingOutlineLayer(&window);
  window.show();
  const QImage before = window.grab().toImage();
  // The first square's right band covers columns 48 to 51 and the second's top band rows 28 to 31,
  // so (50, 30) lies in both. (10, 30) lies only in the first square's left band, where white
  // turns to pure red.
  layer->draw(QRect(10, 10, 40, 40));
  layer->draw(QRect(30, 30, 40, 40));
  const QImage both = window.grab().toImage();
  EXPECT_EQ(both.pixelColor(10, 30), QColor(255, 0, 0));
  // Where the two bands cross the pixel has been inverted twice.
  EXPECT_EQ(both.pixelColor(50, 30), before.pixelColor(50, 30));
  layer->erase();
  EXPECT_EQ(window.grab().toImage(), before);
}

TEST_F(InvertingOutlineLayerTest, StaysOnTopOfLaterChildrenAndTakesNoMouseInput) {
  QWidget window;
  window.resize(50, 50);
  auto* layer = new InvertingOutlineLayer(&window);
  auto* later = new QLabel(&window);
  later->show();
  window.show();
  // childAt passes over widgets that are transparent to the mouse, so it finds the label although
  // the layer lies above it. Qt stacks siblings in child-list order, the last one on top.
  EXPECT_EQ(window.childAt(5, 5), later);
  EXPECT_EQ(window.children().last(), layer);
  window.resize(80, 60);
  EXPECT_EQ(layer->geometry(), QRect(0, 0, 80, 60));
}

}  // namespace
}  // namespace vantrel::pickers
