// The designed forms: captions, sizes, and every named control where the
// design puts it, with its text.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include "pickers/crop_region_picker.h"
#include "pickers/reference_chooser.h"
#include "pickers/support/picker_test_support.h"
#include "pickers/watermark_position_window.h"
#include "pickers/watermark_text_renderer.h"

namespace vantrel::pickers {
namespace {

// One expected control. The geometry is relative to the parent named here, not to the window, so
// moving a frame leaves the entries of its children unchanged.
struct Control {
  const char* name;
  const char* parent;
  QRect geometry;
  const char* text;  // nullptr: no text to compare
};

// Reads the text by widget type, since QWidget has no common text property. Other types give a
// null QString, which compares equal to an empty expected text.
QString TextOf(QWidget* widget) {
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text();
  return {};
}

// Compares the window's own properties first, then looks up each control by object name at any
// depth; the parent's name then proves the nesting. Equal minimum and maximum sizes mean that the
// user cannot resize the form.
void ExpectForm(QWidget& window, const char* caption, QSize client, std::initializer_list<Control> controls) {
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8(caption));
  EXPECT_EQ(window.size(), client);
  EXPECT_EQ(window.minimumSize(), client);
  EXPECT_EQ(window.maximumSize(), client);
  EXPECT_EQ(window.palette().color(QPalette::Window), QColor(157, 221, 240));
  for (const Control& c : controls) {
    SCOPED_TRACE(c.name);
    auto* widget = window.findChild<QWidget*>(QString::fromUtf8(c.name));
    // A missing control ends this helper at once, because the next lines dereference the pointer;
    // the controls after it in the list are then not compared.
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromUtf8(c.parent));
    EXPECT_EQ(widget->geometry(), c.geometry);
    // A null text skips the comparison, while "" demands that the control is empty.
    if (c.text) EXPECT_EQ(TextOf(widget), QString::fromUtf8(c.text));
  }
}

class PickerFormsTest : public testing::ApplicationTest {};

TEST_F(PickerFormsTest, CropRegionPicker) {
  CropPickerState state;
  CropRegionPicker picker({}, state);
  // The nested frames add up: 外形框2 is centred in 外形框1, (880 - 808) / 2 = 36 across and (584 - 504)
  // / 2 = 40 down. The picture box fills it, so its corner lies at (8 + 36, 40 + 40) = (44, 80) in
  // the window.
  ExpectForm(picker, "请点击窗口选择图片", {895, 636},
             {{"超级按钮1", "CropRegionPicker", {6, 8, 64, 32}, "框选"},
              {"超级按钮2", "CropRegionPicker", {69, 8, 64, 32}, "移动"},
              {"外形框1", "CropRegionPicker", {8, 40, 880, 584}, nullptr},
              {"透明标签1", "外形框1", {204, 0, 472, 40}, ""},
              {"外形框2", "外形框1", {36, 40, 808, 504}, nullptr},
              {"图片框1", "外形框2", {0, 0, 808, 504}, nullptr},
              {"标签1", "CropRegionPicker", {232, 40, 176, 232}, nullptr}});
  EXPECT_TRUE(picker.findChild<QWidget*>("标签1")->isHidden());
}

TEST_F(PickerFormsTest, WatermarkTextRenderer) {
  WatermarkTextRenderer renderer({}, nullptr);
  // The panel is 296 high in a window of 292, so its last four rows are clipped.
  ExpectForm(renderer, "水印文字生成", {737, 292},
             {{"画板1", "WatermarkTextRenderer", {0, 0, 736, 296}, nullptr},
              {"透明标签1", "画板1", {24, 16, 688, 264}, nullptr}});
}

TEST_F(PickerFormsTest, ReferenceChooser) {
  PositionPickerState state;
  ReferenceChooser chooser({}, state);
  ExpectForm(chooser, "请选择参考图片", {477, 299},
             {{"列表框1", "ReferenceChooser", {7, 8, 160, 288}, nullptr},
              {"图片框1", "ReferenceChooser", {174, 7, 296, 288}, nullptr}});
}

TEST_F(PickerFormsTest, WatermarkPositionWindow) {
  WatermarkPositionWindow window({}, QString());
  // The 800 x 448 picture box is the size the position geometry tests use. 透明标签1 starts at column
  // 808 of that box, past its right edge, and as a child is clipped there: it stays out of sight
  // until it is moved.
  ExpectForm(window, "水印位置", {829, 506},
             {{"按钮1", "WatermarkPositionWindow", {9, 5, 88, 24}, "重设"},
              {"标签1", "WatermarkPositionWindow", {104, 6, 264, 24}, "在图片合适位置上点击鼠标确定水印位置"},
              {"标签2", "WatermarkPositionWindow", {537, 6, 40, 24}, "左边:"},
              {"编辑框1", "WatermarkPositionWindow", {584, 6, 72, 24}, ""},
              {"标签3", "WatermarkPositionWindow", {700, 6, 40, 24}, "顶边:"},
              {"编辑框2", "WatermarkPositionWindow", {744, 6, 72, 24}, ""},
              {"外形框1", "WatermarkPositionWindow", {6, 32, 816, 472}, nullptr},
              {"图片框1", "外形框1", {8, 12, 800, 448}, nullptr},
              {"透明标签1", "图片框1", {808, 440, 800, 444}, nullptr}});
}

}  // namespace
}  // namespace vantrel::pickers
