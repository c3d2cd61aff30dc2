/*
 * Follows the choice of a watermark position from the reference list to the main window's edits.
 * The first tests drive the chooser directly; the later ones call the blocking entry point and let
 * a modal driver operate the windows from within it. The chosen path lives in a state object
 * outside the windows, which is how it survives them.
 */
#include "pickers/watermark_position_picker.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "pickers/picture_box.h"
#include "pickers/reference_chooser.h"
#include "pickers/support/picker_test_support.h"
#include "pickers/watermark_position_window.h"

namespace vantrel::pickers {
namespace {

using testing::HoverMouse;
using testing::ModalDriver;
using testing::WritePicture;

// Holds the edits and the state that the picker reaches through pointers or references, so they
// outlive the windows opened in a test. The edits start at 100 and 300, which makes an unwanted
// write show up.
class WatermarkPositionPickerTest : public testing::ApplicationTest {
 protected:
  PositionPickerContext context(QStringList entries) {
    PositionPickerContext c;
    c.sourceEntries = std::move(entries);
    c.watermark = {"水印", "宋体", 12, 0};
    c.left = &mainLeft;
    c.top = &mainTop;
    return c;
  }

  vantrel::testing::TempDir dir;
  PositionPickerState state;
  QLineEdit mainLeft{"100"};
  QLineEdit mainTop{"300"};
};

TEST_F(WatermarkPositionPickerTest, ChooserListsWithoutSelectingAndKeepsThePreviousReference) {
  state.referencePath = "/earlier.jpg";
  ReferenceChooser chooser({"/a.jpg", "/b.png"}, state);
  chooser.show();
  auto* list = chooser.findChild<QListWidget*>("列表框1");
  // A Qt item view that gains focus without a current item can make its first row current.
  // Processing events lets that happen before the checks, which demand that it neither selects an
  // entry nor replaces the earlier reference.
  list->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(chooser.windowTitle(), QStringLiteral("请选择参考图片"));
  EXPECT_EQ(list->count(), 2);
  EXPECT_TRUE(list->selectedItems().isEmpty());
  EXPECT_EQ(state.referencePath, "/earlier.jpg");
  EXPECT_TRUE(chooser.findChild<PictureBox*>("图片框1")->picture().isNull());
}

TEST_F(WatermarkPositionPickerTest, SelectingAnEntryMakesItTheReferenceAndPreviewsIt) {
  const QString picture = WritePicture(dir, "ref.bmp", 600, 400);
  ReferenceChooser chooser({"/elsewhere.jpg", picture}, state);
  auto* list = chooser.findChild<QListWidget*>("列表框1");
  // The 600 x 400 picture is fitted to the 296 x 288 box by width: 400 * 296 / 600 gives 197 rows,
  // and (288 - 197) / 2 leaves 45 above.
  list->setCurrentRow(1);
  EXPECT_EQ(state.referencePath, picture);
  auto* preview = chooser.findChild<PictureBox*>("图片框1");
  EXPECT_EQ(preview->picture().size(), QSize(600, 400));
  EXPECT_EQ(preview->displayRect(), QRect(0, 45, 296, 197));
  // An entry that yields no picture still becomes the reference; only the preview is emptied.
  list->setCurrentRow(0);
  EXPECT_EQ(state.referencePath, "/elsewhere.jpg");
  EXPECT_TRUE(preview->picture().isNull());
}

TEST_F(WatermarkPositionPickerTest, ClosingTheChooserOpensThePositionWindowOverItAndTheClickReachesTheMainEdits) {
  const QString picture = WritePicture(dir, "ref.bmp", 1000, 500);
  std::vector<QString> seen;
  ModalDriver driver([&](QWidget* modal) {
    seen.push_back(modal->windowTitle());
    if (auto* chooser = qobject_cast<ReferenceChooser*>(modal)) {
      chooser->findChild<QListWidget*>("列表框1")->setCurrentRow(0);
      chooser->close();
    } else if (auto* window = qobject_cast<WatermarkPositionWindow*>(modal)) {
      // The chooser has been told to close by now, yet the window's parent is still on screen: the
      // position window opens while the chooser is closing, not after it has gone.
      EXPECT_TRUE(window->parentWidget()->isVisible());
      EXPECT_EQ(window->pictureSize(), QSize(1000, 500));
      auto* box = window->findChild<PictureBox*>("图片框1");
      HoverMouse(box, {200, 124});
      // The picture is shown at 800 x 400, 24 rows down. The click at (200, 124) therefore maps to
      // 200 * 1000 / 800 = 250 and (124 - 24) * 500 / 400 = 125.
      QTest::mouseClick(box, Qt::LeftButton, {}, {200, 124});
      window->close();
    }
  });
  // Returns once both windows are closed, so the checks below see the final state.
  OpenWatermarkPositionPicker(nullptr, context({picture}), state);
  EXPECT_EQ(seen, (std::vector<QString>{"请选择参考图片", "水印位置"}));
  EXPECT_EQ(mainLeft.text(), "250");
  EXPECT_EQ(mainTop.text(), "125");
  EXPECT_EQ(state.referencePath, picture);
}

TEST_F(WatermarkPositionPickerTest, ReferenceOutlivesThePickerAndClosingWithoutAClickChangesNothing) {
  const QString picture = WritePicture(dir, "ref.bmp", 400, 300);
  state.referencePath = picture;
  // Starts as an invalid size of -1 x -1, so the comparison below also proves that the position
  // window opened.
  QSize shown;
  ModalDriver driver([&](QWidget* modal) {
    if (auto* window = qobject_cast<WatermarkPositionWindow*>(modal)) shown = window->pictureSize();
    modal->close();
  });
  // The list is empty, so the picture can only come from the path kept in state.
  OpenWatermarkPositionPicker(nullptr, context({}), state);
  EXPECT_EQ(shown, QSize(400, 300));
  EXPECT_EQ(mainLeft.text(), "100");
  EXPECT_EQ(mainTop.text(), "300");
}

}  // namespace
}  // namespace vantrel::pickers
