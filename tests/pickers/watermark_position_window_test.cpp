/*
 * Drives a position picker with simulated mouse input and checks where its overlay lands, what its
 * two edits show and what reaches the main form. A point in the box is held to the drawn picture,
 * has the picture's offset subtracted and is divided by the display scale, with the fraction
 * dropped. Hovering changes only the overlay and the edits; a click also locks the position and
 * copies the edits into the caller's fields, and the reset button releases the lock. A mark opened
 * with an anchor ignores hovering until a click drops the anchor.
 */
#include "pickers/watermark_position_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "pickers/blended_preview.h"
#include "pickers/picture_box.h"
#include "pickers/support/picker_test_support.h"
#include "pickers/watermark_label.h"

namespace vantrel::pickers {
namespace {

using testing::HoverMouse;
using testing::WritePicture;

class WatermarkPositionWindowTest : public testing::ApplicationTest {
 protected:
  // The context hands the window raw pointers to the fixture's line edits and a callback that
  // captures the fixture, so the window has to go first. It does, because the tests keep it in a
  // local, which is destroyed before the fixture's members. Without blend the overlay is the plain
  // rendered text.
  std::unique_ptr<WatermarkPositionWindow> open(const QString& reference,
                                                std::optional<imaging::BlendOptions> blend = std::nullopt) {
    PositionPickerContext context;
    context.watermark = {"Vantrel", "宋体", 12, 0x0000FF};
    context.left = &mainLeft;
    context.top = &mainTop;
    context.blend = blend;
    context.dropAnchor = [this] { ++anchorsDropped; };
    context.anchorNote = "位置: 右下";
    auto window = std::make_unique<WatermarkPositionWindow>(context, reference);
    window->show();
    return window;
  }
  std::unique_ptr<WatermarkPositionWindow> openOn(int width, int height) {
    return open(WritePicture(dir, "reference.bmp", width, height));
  }

  static PictureBox* box(WatermarkPositionWindow& w) { return w.findChild<PictureBox*>("图片框1"); }
  static WatermarkLabel* overlay(WatermarkPositionWindow& w) { return w.findChild<WatermarkLabel*>("透明标签1"); }
  static QStringList edits(WatermarkPositionWindow& w) {
    return {w.findChild<QLineEdit*>("编辑框1")->text(), w.findChild<QLineEdit*>("编辑框2")->text()};
  }
  static QPushButton* reset(WatermarkPositionWindow& w) { return w.findChild<QPushButton*>("按钮1"); }

  vantrel::testing::TempDir dir;
  QLineEdit mainLeft{"100"};
  QLineEdit mainTop{"300"};
  int anchorsDropped = 0;
};

TEST_F(WatermarkPositionWindowTest, OpensWithTheOverlayOutsideTheBoxAndEmptyEdits) {
  auto window = openOn(1000, 500);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("水印位置"));
  EXPECT_EQ(box(*window)->geometry(), QRect(8, 12, 800, 448));
  // The overlay's position is in the box's coordinates, as the hover tests show: x 808 lies past
  // the box's width of 800, so the mark is out of sight until the first move.
  EXPECT_EQ(overlay(*window)->geometry(), QRect(808, 440, 800, 444));
  EXPECT_EQ(edits(*window), (QStringList{"", ""}));
  EXPECT_FALSE(reset(*window)->isEnabled());
  EXPECT_FALSE(window->locked());
}

TEST_F(WatermarkPositionWindowTest, FitsDrawsAndScalesEachExample) {
  struct Case {
    QSize picture;
    QRect drawn;
    int fontSize;
    QPoint mouse;
    QStringList shown;
  };
  // The scales of the four rows are 0.8, 1, 0.5 and 448/900. A small picture is centred without
  // enlarging, so x is 250 - 200 = 50. The third is drawn 600 high in a box of 448, which puts its
  // top at (448 - 600) / 2 = -76, and box row 0 is picture row 76 / 0.5 = 152. In the fourth, x 10
  // lies left of the picture and gives 0, while 447 * 900 / 448 = 897.99 is cut to 897. Font sizes
  // are cut too: 12 * 0.8 = 9.6 gives 9.
  const Case cases[] = {
      {{1000, 500}, {0, 24, 800, 400}, 9, {200, 124}, {"250", "125"}},
      {{400, 300}, {200, 74, 400, 300}, 12, {250, 100}, {"50", "26"}},
      {{1600, 1200}, {0, -76, 800, 600}, 6, {10, 0}, {"20", "152"}},
      {{600, 900}, {251, 0, 298, 448}, 5, {10, 447}, {"0", "897"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture.width());
    auto window = openOn(c.picture.width(), c.picture.height());
    EXPECT_EQ(window->pictureSize(), c.picture);
    EXPECT_EQ(window->displaySize(), c.drawn.size());
    EXPECT_EQ(box(*window)->displayRect(), c.drawn);
    EXPECT_EQ(window->overlayFontSize(), c.fontSize);
    EXPECT_EQ(overlay(*window)->watermarkImage(), text::RenderWatermarkImage({"Vantrel", "宋体", c.fontSize, 0xFF}));
    HoverMouse(box(*window), c.mouse);
    EXPECT_EQ(edits(*window), c.shown);
  }
}

TEST_F(WatermarkPositionWindowTest, OverlayCornerFollowsTheMouseAndSticksToTheEdges) {
  auto window = openOn(1000, 500);
  struct Step {
    QPoint mouse, corner;
    QStringList shown;
  };
  // The picture covers x 0 to 800 and y 24 to 424 of the box. The second step is pulled in on both
  // axes, from (-3, 5) to (0, 24). In the third, 447 is held at 424, which reads (424 - 24) / 0.8
  // = 500, the full height, while 799 stays and reads 998.75, cut to 998.
  for (const Step& s : {Step{{200, 124}, {200, 124}, {"250", "125"}}, Step{{-3, 5}, {0, 24}, {"0", "0"}},
                        Step{{799, 447}, {799, 424}, {"998", "500"}}}) {
    HoverMouse(box(*window), s.mouse);
    EXPECT_EQ(overlay(*window)->pos(), s.corner);
    EXPECT_EQ(edits(*window), s.shown);
  }
  // Over the overlay itself the point is taken relative to it.
  HoverMouse(box(*window), {100, 100});
  HoverMouse(overlay(*window), {20, 30});
  EXPECT_EQ(overlay(*window)->pos(), QPoint(120, 130));
  EXPECT_EQ(edits(*window), (QStringList{"150", "132"}));
  EXPECT_EQ(mainLeft.text(), "100");
}

TEST_F(WatermarkPositionWindowTest, ClickLocksAndCopiesResetReleases) {
  auto window = openOn(1000, 500);
  HoverMouse(box(*window), {200, 124});
  // The press lands on the overlay, one pixel inside its corner.
  QTest::mouseClick(overlay(*window), Qt::LeftButton, {}, {1, 1});
  EXPECT_TRUE(window->locked());
  EXPECT_TRUE(reset(*window)->isEnabled());
  // The click itself moves the mark to (201, 125) before it copies: 201 / 0.8 = 251.25 and (125 -
  // 24) / 0.8 = 126.25, both cut.
  EXPECT_EQ(mainLeft.text(), "251");
  EXPECT_EQ(mainTop.text(), "126");

  HoverMouse(box(*window), {400, 300});
  EXPECT_EQ(overlay(*window)->pos(), QPoint(201, 125));
  EXPECT_EQ(edits(*window), (QStringList{"251", "126"}));
  // Locked, a further click copies the edits again, as they now stand.
  window->findChild<QLineEdit*>("编辑框1")->setText("77");
  // While locked, the click at (600, 50) moves nothing: the top field keeps 126, and the left one
  // takes the hand-set 77 from the edit, not a position worked out from the mouse.
  QTest::mouseClick(box(*window), Qt::LeftButton, {}, {600, 50});
  EXPECT_EQ(mainLeft.text(), "77");
  EXPECT_EQ(mainTop.text(), "126");

  QTest::mouseClick(reset(*window), Qt::LeftButton);
  EXPECT_FALSE(window->locked());
  EXPECT_FALSE(reset(*window)->isEnabled());
  HoverMouse(box(*window), {400, 300});
  EXPECT_EQ(edits(*window), (QStringList{"500", "345"}));
  EXPECT_EQ(mainLeft.text(), "77");
}

TEST_F(WatermarkPositionWindowTest, ClickWithoutAMoveBeforeItCommitsTheClickedPoint) {
  auto window = openOn(400, 300);
  QTest::mouseClick(box(*window), Qt::LeftButton, {}, {210, 80});
  EXPECT_EQ(mainLeft.text(), "10");
  EXPECT_EQ(mainTop.text(), "6");
}

TEST_F(WatermarkPositionWindowTest, WithoutAPictureTheEditsShowAndCommitZero) {
  const QString undecodable = QString::fromStdString(dir.write("broken.jpg", std::string("\xFF\xD8\xFF garbage")));
  for (const QString& reference : {QString(), QString::fromStdString(dir.file("missing.png")), undecodable}) {
    SCOPED_TRACE(reference.toStdString());
    auto window = open(reference);
    EXPECT_EQ(window->pictureSize(), QSize(0, 0));
    EXPECT_EQ(window->overlayFontSize(), 12);
    HoverMouse(box(*window), {30, 400});
    // A picture of zero size is centred at (400, 224), the middle of the 800 x 448 box, and the
    // mouse point is held to that spot; the edits read 0, as there is no scale to divide by.
    EXPECT_EQ(overlay(*window)->pos(), QPoint(400, 224));
    EXPECT_EQ(edits(*window), (QStringList{"0", "0"}));
    QTest::mouseClick(box(*window), Qt::LeftButton, {}, {30, 400});
    EXPECT_EQ(mainLeft.text(), "0");
    EXPECT_EQ(mainTop.text(), "0");
  }
}

TEST_F(WatermarkPositionWindowTest, AnAnchoredMarkSitsWhereTheRunPutsItUntilAClickPutsItAtThePoint) {
  imaging::BlendOptions blend;
  blend.opacity = 60;
  blend.anchor = imaging::Anchor::BottomRight;
  blend.relativeSize = 20;
  blend.outline = true;
  // 1000 x 500 shown at 800 x 400, 24 rows down; the mark is 200 pixels wide on it.
  auto window = open(WritePicture(dir, "reference.bmp", 1000, 500), blend);
  const QImage& shown = overlay(*window)->shown();
  const int markHeight = PreviewBlendedText({"Vantrel", "宋体", 12, 0x0000FF}, blend, {1000, 500}).pixels.height();
  EXPECT_TRUE(window->anchored());
  EXPECT_EQ(shown.width(), 160);
  // The mark's lower right corner meets that of the drawn picture, at y 24 + 400 = 424. The edits
  // still give the upper left corner in picture pixels: 1000 - 200 = 800.
  EXPECT_EQ(overlay(*window)->pos() + QPoint(shown.width(), shown.height()), QPoint(800, 424));
  EXPECT_EQ(edits(*window), (QStringList{"800", QString::number(500 - markHeight)}));
  ASSERT_NE(window->anchorNote(), nullptr);
  EXPECT_FALSE(window->anchorNote()->isHidden());
  EXPECT_EQ(window->anchorNote()->text(), "位置: 右下");

  const QPoint anchoredAt = overlay(*window)->pos();
  HoverMouse(box(*window), {100, 100});
  EXPECT_EQ(overlay(*window)->pos(), anchoredAt);
  EXPECT_EQ(mainLeft.text(), "100");

  QTest::mouseClick(box(*window), Qt::LeftButton, {}, {200, 124});
  EXPECT_EQ(anchorsDropped, 1);
  EXPECT_FALSE(window->anchored());
  EXPECT_TRUE(window->anchorNote()->isHidden());
  EXPECT_TRUE(window->locked());
  EXPECT_EQ(overlay(*window)->pos(), QPoint(200, 124));
  EXPECT_EQ(mainLeft.text(), "250");
  EXPECT_EQ(mainTop.text(), "125");

  QTest::mouseClick(reset(*window), Qt::LeftButton);
  HoverMouse(box(*window), {400, 300});
  EXPECT_EQ(edits(*window), (QStringList{"500", "345"}));
  QTest::mouseClick(box(*window), Qt::LeftButton, {}, {400, 300});
  // The reset releases the lock but does not bring the anchor back, so a second commit must not
  // call dropAnchor again.
  EXPECT_EQ(anchorsDropped, 1);
}

TEST_F(WatermarkPositionWindowTest, ABlendedMarkAtAPointFollowsTheMouseAtTheSizeTheRunGivesIt) {
  imaging::BlendOptions blend;
  blend.opacity = 50;
  blend.relativeSize = 50;
  blend.shadow = true;
  auto window = open(WritePicture(dir, "reference.bmp", 1000, 500), blend);
  EXPECT_FALSE(window->anchored());
  EXPECT_EQ(window->anchorNote(), nullptr);
  EXPECT_EQ(overlay(*window)->shown().width(), 400);
  // Translucent: no pixel of the mark is more than half opaque.
  const QImage& shown = overlay(*window)->shown();
  int most = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) most = std::max(most, qAlpha(shown.pixel(x, y)));
  // The lower bound shows that the mark was drawn at all; 50 percent of 255 is 127.5, so 128
  // allows for rounding.
  EXPECT_GT(most, 100);
  EXPECT_LE(most, 128);
  HoverMouse(box(*window), {200, 124});
  EXPECT_EQ(overlay(*window)->pos(), QPoint(200, 124));
  QTest::mouseClick(box(*window), Qt::LeftButton, {}, {200, 124});
  EXPECT_EQ(mainLeft.text(), "250");
  EXPECT_EQ(anchorsDropped, 0);
}

}  // namespace
}  // namespace vantrel::pickers
