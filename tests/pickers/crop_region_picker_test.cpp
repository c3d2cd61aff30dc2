/*
 * Drives the crop window with simulated mouse and key events and checks what reaches the four text
 * boxes, the outline layer and the shared state. A sample picture is loaded first, from the source
 * list or by asking; drags on it then either select a rectangle or shift the picture, depending on
 * the mode. A click on the window's margin instead asks for a backdrop, on which a later drag
 * selects in window coordinates. Closing hands the box texts to a callback, which the fixture
 * records.
 */
#include "pickers/crop_region_picker.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "pickers/inverting_outline.h"
#include "pickers/picture_box.h"
#include "pickers/support/picker_test_support.h"
#include "sources/support/fake_dialogs.h"

namespace vantrel::pickers {
namespace {

using testing::Drag;
using testing::WritePicture;

const QString kDragPrompt = QStringLiteral("请拖支鼠标选择要截图区域");

// The boxes, the state and the fake dialogs belong to the fixture, so they outlast a picker and
// can be checked after it closes or passed on to the next one.
class CropRegionPickerTest : public testing::ApplicationTest {
 protected:
  CropPickerContext context(QStringList entries, bool fileMode = true) {
    CropPickerContext c;
    c.fileMode = fileMode;
    c.sourceEntries = std::move(entries);
    // Height comes before width here and in boxTexts, unlike in the readout and in QRect. Expected
    // lists therefore read left, top, height, width.
    c.boxes = {&left, &top, &height, &width};
    // Each call adds one entry, so the size of stored tells how often the boxes were stored.
    c.storeBoxes = [this] { stored.push_back(boxTexts()); };
    dialogs.recordMessages = true;
    c.dialogs = &dialogs;
    return c;
  }

  // A shown picker on a 300 x 200 sample from the source list.
  std::unique_ptr<CropRegionPicker> openOnSample(int w = 300, int h = 200) {
    // Shown with show() rather than run(), so no modal loop blocks and the test can send events
    // itself. The picker works on the fixture's state, which is how a mode carries over to a
    // second picker.
    auto picker = std::make_unique<CropRegionPicker>(context({WritePicture(dir, "sample.bmp", w, h)}), state);
    EXPECT_TRUE(picker->loadSample());
    picker->show();
    return picker;
  }

  // The widgets are found by object name, so these strings must match the names the picker sets;
  // otherwise findChild returns null.
  static PictureBox* box(CropRegionPicker& p) { return p.findChild<PictureBox*>("图片框1"); }
  static QLabel* readout(CropRegionPicker& p) { return p.findChild<QLabel*>("透明标签1"); }
  static QLabel* marker(CropRegionPicker& p) { return p.findChild<QLabel*>("标签1"); }
  QStringList boxTexts() const { return {left.text(), top.text(), height.text(), width.text()}; }

  vantrel::testing::TempDir dir;
  QLineEdit left, top, height, width;
  CropPickerState state;
  std::vector<QStringList> stored;
  vantrel::testing::FakeDialogs dialogs;
};

TEST_F(CropRegionPickerTest, ShowsTheFirstFileEntryAtNaturalSizeCentredWithoutAsking) {
  struct Case {
    int width, height, left;
  };
  // In a frame 808 wide the left edge is (808 - width) / 2: -96 for 1000, 254 for 300 and 253 for
  // 301. A wide picture thus sticks out on both sides instead of being scaled.
  for (const Case& c : {Case{1000, 700, -96}, Case{300, 200, 254}, Case{301, 40, 253}}) {
    const QString first = WritePicture(dir, "first.bmp", c.width, c.height);
    CropRegionPicker picker(context({first, WritePicture(dir, "second.bmp", 5, 5)}), state);
    ASSERT_TRUE(picker.loadSample());
    EXPECT_EQ(box(picker)->geometry(), QRect(c.left, 0, c.width, c.height)) << "width " << c.width;
    EXPECT_EQ(box(picker)->picture().size(), QSize(c.width, c.height));
    EXPECT_EQ(picker.windowTitle(), kDragPrompt);
  }
  EXPECT_TRUE(dialogs.pictureOwners.empty());
}

TEST_F(CropRegionPickerTest, AsksForTheSampleInFolderModeOrWithAnEmptyList) {
  dialogs.pictureToChoose = WritePicture(dir, "asked.bmp", 120, 80);
  for (bool fileMode : {false, true}) {
    dialogs.pictureOwners.clear();
    // Folder mode must ask even though the list has an entry, as that entry is a folder; file mode
    // asks only because its list is empty.
    const QStringList entries = fileMode ? QStringList{} : QStringList{dir.path().c_str()};
    CropRegionPicker picker(context(entries, fileMode), state);
    ASSERT_TRUE(picker.loadSample());
    ASSERT_EQ(dialogs.pictureOwners.size(), 1u);
    EXPECT_EQ(dialogs.pictureOwners[0], box(picker));
    EXPECT_EQ(box(picker)->size(), QSize(120, 80));
  }
  EXPECT_EQ(dialogs.pictureTitles.last(), "请选择图片文件");
  ASSERT_FALSE(dialogs.picturePatterns.isEmpty());
  EXPECT_EQ(dialogs.picturePatterns.mid(0, 5), QStringList({"*.jpg", "*.bmp", "*.gif", "*.png", "*.tiff"}));
}

TEST_F(CropRegionPickerTest, ClosesAtOnceWithoutMessageWhenThereIsNoSample) {
  // An empty path stands for a cancelled dialog, the other for a chosen file that does not exist.
  // Both end run() as rejected, with no message and with nothing stored.
  for (const QString& path : {QString(), QString::fromStdString(dir.file("missing.jpg"))}) {
    dialogs.pictureToChoose = path;
    CropRegionPicker picker(context({}), state);
    EXPECT_EQ(picker.run(), QDialog::Rejected);
    EXPECT_FALSE(picker.isVisible());
  }
  EXPECT_TRUE(dialogs.messages.isEmpty());
  EXPECT_TRUE(stored.empty());
}

// A file that exists but cannot be decoded still counts as a loaded sample, unlike a missing one:
// loadSample returns true and the box merely has no size.
TEST_F(CropRegionPickerTest, UndecodableSampleLeavesAPictureBoxWithoutArea) {
  const QString bad = QString::fromStdString(dir.write("bad.jpg", std::string("not a picture")));
  CropRegionPicker picker(context({bad}), state);
  EXPECT_TRUE(picker.loadSample());
  EXPECT_EQ(box(picker)->size(), QSize(0, 0));
}

TEST_F(CropRegionPickerTest, DragInBoxSelectFillsReadoutBoxesAndOutlineFromEitherCorner) {
  struct Case {
    QPoint from, to;
  };
  for (const Case& c : {Case{{50, 60}, {10, 20}}, Case{{10, 20}, {50, 60}}}) {
    auto picker = openOnSample();
    PictureBox* picture = box(*picker);
    QTest::mousePress(picture, Qt::LeftButton, {}, c.from);
    // The stop halfway gives two move events. The outline list must still hold a single rectangle
    // afterwards, so the earlier outline has to go when the next is drawn.
    QTest::mouseMove(picture, (c.from + c.to) / 2);
    QTest::mouseMove(picture, c.to);
    EXPECT_EQ(readout(*picker)->text(), QStringLiteral("左边:10 顶边:20 宽度:40 高度:40"));
    EXPECT_EQ(boxTexts(), (QStringList{"10", "20", "40", "40"}));
    // Picture at (254, 0) in the inner frame at (36, 40) in the outer frame at (8, 40).
    const QRect onWindow(8 + 36 + 254 + 10, 40 + 40 + 20, 40, 40);
    // The marker follows the selection in window coordinates but stays hidden; what is seen is the
    // outline layer. For this drag the rectangle starts at 8 + 36 + 254 + 10 = 308 across and 40 +
    // 40 + 20 = 100 down.
    EXPECT_EQ(marker(*picker)->geometry(), onWindow);
    EXPECT_FALSE(marker(*picker)->isVisible());
    EXPECT_EQ(picker->outlineLayer()->outlines(), QList<QRect>{onWindow});

    QTest::mouseRelease(picture, Qt::LeftButton, {}, c.to);
    // Release clears the readout, while the boxes keep the selection.
    EXPECT_TRUE(readout(*picker)->text().isEmpty());
    EXPECT_EQ(boxTexts(), (QStringList{"10", "20", "40", "40"}));
    // The release draws the same outline a second time, which takes it away.
    EXPECT_TRUE(picker->outlineLayer()->outlines().isEmpty());
    EXPECT_FALSE(state.dragging);
  }
}

// The boxes hold picture coordinates, so the left edge at -96 does not enter them: 400 stays 400.
// The marker does include it: 8 + 36 - 96 + 400 = 348.
TEST_F(CropRegionPickerTest, BoxesFollowTheDragWhenThePictureIsWiderThanTheFrame) {
  auto picker = openOnSample(1000, 300);
  Drag(box(*picker), {400, 10}, {{300, 50}}, {450, 90});
  EXPECT_EQ(boxTexts(), (QStringList{"400", "10", "80", "50"}));
  EXPECT_EQ(marker(*picker)->geometry(), QRect(8 + 36 - 96 + 400, 80 + 10, 50, 80));
}

// With no movement the start point still reaches the boxes, with height and width 0.
TEST_F(CropRegionPickerTest, PressAndReleaseWithoutMovingGivesThePointAndNoArea) {
  auto picker = openOnSample();
  Drag(box(*picker), {33, 44}, {}, {33, 44});
  EXPECT_EQ(boxTexts(), (QStringList{"33", "44", "0", "0"}));
}

TEST_F(CropRegionPickerTest, MoveModeShiftsThePictureOnePixelPerEvent) {
  auto picker = openOnSample(300, 900);
  PictureBox* picture = box(*picker);
  QTest::mouseClick(picker->findChild<QToolButton*>("超级按钮2"), Qt::LeftButton);
  EXPECT_EQ(state.mode, SelectionMode::Move);
  EXPECT_EQ(picture->cursor().shape(), Qt::OpenHandCursor);
  // A marker text: move mode must leave the boxes as they were.
  left.setText("typed");

  QTest::mousePress(picture, Qt::LeftButton, {}, {100, 100});
  struct Step {
    QPoint to;
    int top;
  };
  // previous vertical position starts at 0: the first move goes down.
  for (const Step& s : {Step{{100, 300}, 1}, Step{{100, 301}, 2}, Step{{180, 301}, 1}, Step{{180, 250}, 0},
                        Step{{180, 100}, -1}, Step{{180, 101}, 0}}) {
    // Each event shifts the picture by one pixel, however far the pointer went. The second stop at
    // 301 is no further down than the last, so it counts as up and the top goes from 2 back to 1.
    // Sideways movement has no effect.
    QTest::mouseMove(picture, s.to);
    EXPECT_EQ(picture->y(), s.top) << "to " << s.to.y();
    EXPECT_EQ(picture->x(), 254);
  }
  QTest::mouseRelease(picture, Qt::LeftButton, {}, {180, 101});
  // The last pointer height stays in the state after release, so the next drag compares its first
  // move with 101, not 0.
  EXPECT_EQ(state.previousY, 101);
  EXPECT_EQ(left.text(), "typed");
  EXPECT_TRUE(picker->outlineLayer()->outlines().isEmpty());

  // A move without a press does nothing.
  QTest::mouseMove(picture, {180, 400});
  EXPECT_EQ(picture->y(), 0);
}

// The mode lives in the shared state and survives the first window, whereas the cursor belongs to
// each window and changes only when a mode button is clicked.
TEST_F(CropRegionPickerTest, ModeOutlivesTheWindowButEachOpeningShowsTheDefaultPointer) {
  {
    auto first = openOnSample();
    EXPECT_EQ(state.mode, SelectionMode::BoxSelect);
    QTest::mouseClick(first->findChild<QToolButton*>("超级按钮2"), Qt::LeftButton);
    first->close();
  }
  auto second = openOnSample();
  EXPECT_EQ(state.mode, SelectionMode::Move);
  EXPECT_EQ(box(*second)->cursor().shape(), Qt::ArrowCursor);
  // The pointer height starts at 0 in this test, so the move to 60 counts as down and shifts the
  // picture by one pixel. The empty box proves that nothing was selected, despite the arrow
  // cursor.
  Drag(box(*second), {10, 10}, {{60, 60}}, {60, 60});
  EXPECT_EQ(box(*second)->y(), 1);
  EXPECT_TRUE(left.text().isEmpty());

  QTest::mouseClick(second->findChild<QToolButton*>("超级按钮1"), Qt::LeftButton);
  EXPECT_EQ(state.mode, SelectionMode::BoxSelect);
  EXPECT_EQ(box(*second)->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(CropRegionPickerTest, TheModeButtonOfTheModeOnStaysDown) {
  auto picker = openOnSample();
  auto* boxSelect = picker->findChild<QToolButton*>("超级按钮1");
  auto* move = picker->findChild<QToolButton*>("超级按钮2");
  const auto down = [&] { return std::pair{boxSelect->isChecked(), move->isChecked()}; };
  EXPECT_EQ(down(), std::pair(true, false));
  QTest::mouseClick(move, Qt::LeftButton);
  EXPECT_EQ(down(), std::pair(false, true));
  QTest::mouseClick(move, Qt::LeftButton);
  EXPECT_EQ(down(), std::pair(false, true)) << "a second click leaves the mode on";
  picker->close();
  auto again = openOnSample();
  EXPECT_TRUE(again->findChild<QToolButton*>("超级按钮2")->isChecked()) << "the remembered mode shows";
}

TEST_F(CropRegionPickerTest, WheelOverThePictureChangesNothing) {
  auto picker = openOnSample(300, 900);
  left.setText("5");
  const QPoint at(20, 20);
  // One wheel notch down, sent straight to the picture box so that it arrives whatever the real
  // pointer is over.
  QWheelEvent wheel(at, box(*picker)->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
  QApplication::sendEvent(box(*picker), &wheel);
  EXPECT_EQ(box(*picker)->pos(), QPoint(254, 0));
  EXPECT_EQ(left.text(), "5");
}

// The texts are passed on unchecked: letters and an empty box are stored just as typed.
TEST_F(CropRegionPickerTest, ClosingStoresTheBoxesOnceAsTheyAre) {
  auto picker = openOnSample();
  left.setText("1");
  top.setText("abc");
  height.setText("");
  width.setText("40");
  picker->close();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0], (QStringList{"1", "abc", "", "40"}));
}

// Escape reaches a QDialog as a rejection rather than a click on the close button, so storing has
// to cover that way out too. The drag from (1, 2) to (5, 9) gives height 7 and width 4.
TEST_F(CropRegionPickerTest, EscapeStoresTheBoxesToo) {
  auto picker = openOnSample();
  Drag(box(*picker), {1, 2}, {{5, 9}}, {5, 9});
  QTest::keyClick(picker.get(), Qt::Key_Escape);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0], (QStringList{"1", "2", "7", "4"}));
}

TEST_F(CropRegionPickerTest, RunPromptsOnceTheSampleIsShownAndStoresOnClose) {
  CropRegionPicker picker(context({WritePicture(dir, "sample.bmp", 40, 30)}), state);
  // run() blocks until the window closes, so the checks are queued beforehand and fire inside its
  // event loop. Without the close() at their end the test would hang.
  QTimer::singleShot(0, &picker, [&] {
    EXPECT_TRUE(picker.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), &picker);
    picker.close();
  });
  picker.run();
  EXPECT_EQ(dialogs.messages, QStringList{kDragPrompt});
  EXPECT_EQ(stored.size(), 1u);
}

TEST_F(CropRegionPickerTest, MarginClickAsksForABackdropThenADragOnItFillsTheBoxesInWindowCoordinates) {
  auto picker = openOnSample();
  // Earlier messages are dropped so that the one expected below can only come from choosing the
  // backdrop.
  dialogs.messages.clear();
  dialogs.pictureToChoose = WritePicture(dir, "backdrop.bmp", 895, 636);
  // Height 20 lies above the outer frame, which starts at 40, so the click hits the window itself.
  // It only brings in the backdrop; the boxes must stay empty.
  QTest::mouseClick(picker.get(), Qt::LeftButton, {}, {400, 20});
  ASSERT_EQ(dialogs.pictureOwners.size(), 1u);
  EXPECT_EQ(dialogs.pictureOwners[0], picker.get());
  EXPECT_EQ(dialogs.messages, QStringList{kDragPrompt});
  EXPECT_EQ(picker->windowTitle(), kDragPrompt);
  EXPECT_TRUE(left.text().isEmpty());

  // With a backdrop in place a press starts a selection instead of asking again, which the final
  // count of one dialog confirms. Moving fills nothing; only the release does.
  QTest::mousePress(picker.get(), Qt::LeftButton, {}, {400, 20});
  QTest::mouseMove(picker.get(), {200, 10});
  EXPECT_TRUE(left.text().isEmpty());
  QTest::mouseRelease(picker.get(), Qt::LeftButton, {}, {150, 630});
  // From (400, 20) to (150, 630): left 150, top 20, height 610, width 250. Here the outline
  // remains after release, unlike after a drag on the picture.
  EXPECT_EQ(boxTexts(), (QStringList{"150", "20", "610", "250"}));
  EXPECT_EQ(marker(*picker)->geometry(), QRect(150, 20, 250, 610));
  EXPECT_EQ(picker->outlineLayer()->outlines(), QList<QRect>{QRect(150, 20, 250, 610)});
  EXPECT_EQ(state.mode, SelectionMode::BoxSelect);
  EXPECT_EQ(dialogs.pictureOwners.size(), 1u);
}

TEST_F(CropRegionPickerTest, CancelledBackdropLeavesTheBoxesAlone) {
  auto picker = openOnSample();
  Drag(box(*picker), {1, 2}, {{5, 9}}, {5, 9});
  dialogs.pictureToChoose.clear();
  QTest::mouseClick(picker.get(), Qt::LeftButton, {}, {400, 630});
  // The release comes far from the cancelled press, so a selection wrongly begun by that press
  // would show as changed boxes.
  QTest::mouseRelease(picker.get(), Qt::LeftButton, {}, {700, 630});
  EXPECT_EQ(dialogs.pictureOwners.size(), 1u);
  EXPECT_EQ(boxTexts(), (QStringList{"1", "2", "7", "4"}));
}

// Qt passes a mouse event that a child ignores on to its parent. The frames and the readout must
// therefore keep their clicks, or each would open the backdrop dialog.
TEST_F(CropRegionPickerTest, ClicksInsideTheFramesDoNotReachTheWindowSurface) {
  auto picker = openOnSample();
  QWidget* frame = picker->findChild<QWidget*>("外形框1");
  QTest::mouseClick(frame, Qt::LeftButton, {}, {10, 100});
  QTest::mouseClick(readout(*picker), Qt::LeftButton, {}, {5, 5});
  EXPECT_TRUE(dialogs.pictureOwners.empty());
}

}  // namespace
}  // namespace vantrel::pickers
