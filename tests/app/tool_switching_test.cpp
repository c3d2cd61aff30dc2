// Tool buttons, the About window and leaving the preview page.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>

#include "app/support/modal_closer.h"
#include "app/support/window_fixture.h"
#include "sources/source_list.h"

namespace vantrel::testing {
namespace {

class ToolSwitchingTest : public WindowTest {
 protected:
  // A pointer move at pos of the window, delivered to the control under it as
  // the platform would deliver it.
  void moveOver(QPoint pos) {
    // childAt gives null over the bare background, where the window itself is the target.
    QWidget* target = window_->childAt(pos);
    if (!target) target = window_.get();
    // A mouse event carries its position in the coordinates of the widget that receives it, not of
    // the window.
    const QPoint local = target->mapFrom(window_.get(), pos);
    QMouseEvent move(QEvent::MouseMove, local, target->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent returns after the handlers have run, so the caller can check the page at once.
    QApplication::sendEvent(target, &move);
  }
};

TEST_F(ToolSwitchingTest, ImageButtonsShowTheirPages) {
  openWindow();
  const std::pair<QToolButton*, int> buttons[] = {
      {form().超级按钮1, app::kCropPage}, {form().超级按钮2, app::kScalePage},
      {form().超级按钮3, app::kWatermarkPage}, {form().超级按钮4, app::kFormatPage}};
  // The window opens on the format page, so that button comes last and every click has to change
  // the page.
  for (auto [button, page] : buttons) {
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(form().选择夹1->currentIndex(), page) << button->objectName().toStdString();
  }
}

TEST_F(ToolSwitchingTest, AboutButtonOpensTheAboutWindowModallyEachTime) {
  openWindow();
  // Must exist before the clicks: each one returns only after the modal window has been closed,
  // which the timer does from inside.
  ModalBoxCloser closer;
  QTest::mouseClick(form().超级按钮5, Qt::LeftButton);
  QTest::mouseClick(form().超级按钮5, Qt::LeftButton);
  ASSERT_EQ(closer.otherWindows().size(), 2u);
  for (const QStringList& seen : closer.otherWindows()) {
    EXPECT_EQ(seen.value(0), "软件信息");
    EXPECT_TRUE(seen.contains("标签1=Vantrel"));
    EXPECT_TRUE(seen.contains("标签2=版本号:V2.0"));
  }
  EXPECT_EQ(form().选择夹1->currentIndex(), app::kFormatPage);
}

TEST_F(ToolSwitchingTest, BackgroundMovesLeaveThePreviewControlMovesDoNot) {
  app::MainWindow& window = openWindow();
  // childAt finds visible children only, so without this every move would land on the window
  // background.
  window.show();
  const struct {
    const char* over;
    QPoint at;
    bool leaves;
  } cases[] = {
      {"window background", {300, 40}, true},
      {"inside of the source group box", {8 + 242, 93 + 150}, true},
      {"inside of the tool group box", {366 + 351, 93 + 200}, true},
      {"add button", {8 + 260, 93 + 70}, false},
      {"tool button", {20, 20}, false},
      {"preview page", {366 + 100, 93 + 200}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.over);
    // The return page starts as the crop page, so a different one proves that the stored value is
    // used.
    window.sourceList().setReturnPage(app::kWatermarkPage);
    form().选择夹1->setCurrentIndex(app::kPreviewPage);
    moveOver(c.at);
    EXPECT_EQ(form().选择夹1->currentIndex(), c.leaves ? app::kWatermarkPage : app::kPreviewPage);
  }
  // The return page is still the watermark page, so a move that wrongly switched pages would show.
  form().选择夹1->setCurrentIndex(app::kScalePage);
  moveOver({300, 40});
  EXPECT_EQ(form().选择夹1->currentIndex(), app::kScalePage) << "only the preview is left";
}

TEST_F(ToolSwitchingTest, PreviewReachedByItsTabReturnsToTheCropPageAtFirst) {
  // Nothing sets a return page here, so the move has to use the starting one.
  openWindow().show();
  form().选择夹1->setCurrentIndex(app::kPreviewPage);
  moveOver({300, 40});
  EXPECT_EQ(form().选择夹1->currentIndex(), app::kCropPage);
}

}  // namespace
}  // namespace vantrel::testing
