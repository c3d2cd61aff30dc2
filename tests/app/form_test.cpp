// The forms as designed: every control's name, kind, caption, position and size.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

#include "app/about_window.h"
#include "app/support/window_fixture.h"

namespace vantrel::testing {
namespace {

// One expected control. The test finds the widget by name and compares the rest: the parent by its
// object name and the geometry in the parent's coordinates, so a control on a tab page is placed
// relative to that page. An empty caption is checked and must be empty, unlike nullptr.
struct Control {
  const char* name;
  const char* kind;
  const char* parent;
  const char* caption;  // nullptr: not checked
  QRect geometry;
};

// Radio buttons, check boxes, push buttons and tool buttons all pass through the QAbstractButton
// branch. Other kinds, such as line edits and combo boxes, give an empty string, so their rows in
// the table carry nullptr as caption.
QString captionOf(QWidget* widget) {
  if (auto* box = qobject_cast<QGroupBox*>(widget)) return box->title();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  return {};
}

// Rectangles are left, top, width, height. The two progress labels belong to the window and not to
// a group box, because they lie across both boxes: they run from x 191 to 535, while the first box
// ends at 360 and the second starts at 366. The upper label sits one pixel inside the lower one on
// each side: 192 against 191 at the left, 192 + 342 = 534 against 191 + 344 = 535 at the right.
// Moving one means moving the other.
const Control kMainWindow[] = {
    {"超级按钮1", "QToolButton", "MainWindow", "批量剪裁", {7, 6, 56, 80}},
    {"超级按钮2", "QToolButton", "MainWindow", "批量缩放", {63, 6, 56, 80}},
    {"超级按钮3", "QToolButton", "MainWindow", "添加水印", {119, 6, 56, 80}},
    {"超级按钮4", "QToolButton", "MainWindow", "转换格式", {175, 6, 56, 80}},
    {"超级按钮5", "QToolButton", "MainWindow", "软件信息", {231, 6, 56, 80}},
    {"分组框1", "QGroupBox", "MainWindow", "来源与目标", {8, 93, 352, 368}},
    {"分组框2", "QGroupBox", "MainWindow", "", {366, 93, 352, 368}},
    {"进度标签底", "QLabel", "MainWindow", "", {191, 232, 344, 11}},
    {"进度标签顶", "QLabel", "MainWindow", "", {192, 233, 342, 9}},
    {"标签1", "QLabel", "分组框1", "来源于:", {16, 24, 64, 32}},
    {"单选框1", "QRadioButton", "分组框1", "来自目录", {96, 24, 88, 32}},
    {"单选框2", "QRadioButton", "分组框1", "来自文件", {192, 24, 88, 32}},
    {"列表框1", "QListWidget", "分组框1", nullptr, {16, 66, 216, 217}},
    {"按钮1", "QPushButton", "分组框1", "添加", {252, 66, 80, 28}},
    {"按钮2", "QPushButton", "分组框1", "删除", {252, 203, 80, 28}},
    {"按钮4", "QPushButton", "分组框1", "清空", {252, 255, 80, 28}},
    {"标签2", "QLabel", "分组框1", "保存到:", {16, 307, 64, 20}},
    {"标签3", "QLabel", "分组框1", "", {16, 330, 216, 28}},
    {"按钮3", "QPushButton", "分组框1", "选择", {252, 330, 80, 28}},
    {"选择夹1", "QTabWidget", "分组框2", nullptr, {2, 9, 348, 356}},
    {"标签4", "QLabel", "cropPage", "剪裁区域:", {20, 16, 80, 24}},
    {"标签5", "QLabel", "cropPage", "顶端", {44, 56, 32, 24}},
    {"编辑框1", "QLineEdit", "cropPage", nullptr, {84, 56, 76, 24}},
    {"标签6", "QLabel", "cropPage", "左端", {199, 56, 48, 24}},
    {"编辑框2", "QLineEdit", "cropPage", nullptr, {239, 56, 76, 24}},
    {"标签7", "QLabel", "cropPage", "高度", {44, 96, 48, 24}},
    {"编辑框3", "QLineEdit", "cropPage", nullptr, {84, 96, 76, 24}},
    {"标签8", "QLabel", "cropPage", "宽度", {199, 96, 48, 24}},
    {"编辑框4", "QLineEdit", "cropPage", nullptr, {239, 96, 76, 24}},
    {"按钮5", "QPushButton", "cropPage", "设置剪裁区域", {212, 136, 104, 28}},
    {"按钮6", "QPushButton", "cropPage", "开始处理", {212, 296, 104, 28}},
    {"选择框1", "QCheckBox", "scalePage", "保持宽高比", {39, 21, 88, 24}},
    {"编辑框5", "QLineEdit", "scalePage", nullptr, {63, 47, 48, 24}},
    {"标签9", "QLabel", "scalePage", "%", {119, 47, 32, 24}},
    {"标签20", "QLabel", "scalePage", "宽度", {64, 82, 48, 18}},
    {"标签21", "QLabel", "scalePage", "高度", {144, 82, 48, 18}},
    {"编辑框6", "QLineEdit", "scalePage", nullptr, {63, 102, 48, 24}},
    {"标签10", "QLabel", "scalePage", "×", {117, 102, 24, 24}},
    {"编辑框7", "QLineEdit", "scalePage", nullptr, {143, 102, 48, 24}},
    {"按钮7", "QPushButton", "scalePage", "批量绽放", {199, 279, 96, 28}},
    {"标签11", "QLabel", "watermarkPage", "水印文字:", {23, 7, 80, 24}},
    {"编辑框8", "QLineEdit", "watermarkPage", nullptr, {39, 34, 273, 64}},
    {"标签12", "QLabel", "watermarkPage", "水印字体:", {23, 112, 80, 24}},
    {"高级字体选择框1", "QFontComboBox", "watermarkPage", nullptr, {87, 112, 96, 20}},
    {"标签14", "QLabel", "watermarkPage", "水印字号:", {24, 148, 80, 24}},
    {"组合框1", "QComboBox", "watermarkPage", nullptr, {87, 149, 96, 20}},
    {"标签13", "QLabel", "watermarkPage", "水印字体颜色:", {23, 187, 80, 20}},
    {"颜色选择器1", "vantrel::app::ColourPicker", "watermarkPage", nullptr, {111, 184, 72, 26}},
    {"按钮11", "QPushButton", "watermarkPage", "生成水印文字", {200, 186, 112, 24}},
    {"标签15", "QLabel", "watermarkPage", "水印位置:", {24, 224, 80, 20}},
    {"标签16", "QLabel", "watermarkPage", "左边:", {47, 247, 40, 24}},
    {"编辑框9", "QLineEdit", "watermarkPage", nullptr, {87, 247, 48, 24}},
    {"标签17", "QLabel", "watermarkPage", "顶边:", {151, 247, 40, 24}},
    {"编辑框10", "QLineEdit", "watermarkPage", nullptr, {185, 247, 48, 24}},
    {"按钮8", "QPushButton", "watermarkPage", "改变...", {247, 247, 67, 24}},
    {"按钮9", "QPushButton", "watermarkPage", "批量添加水印", {186, 287, 128, 24}},
    {"标签18", "QLabel", "formatPage", "源格式:", {26, 23, 80, 24}},
    {"组合框2", "QComboBox", "formatPage", nullptr, {87, 25, 112, 20}},
    {"标签19", "QLabel", "formatPage", "目标格式:", {26, 64, 80, 24}},
    {"组合框3", "QComboBox", "formatPage", nullptr, {88, 66, 112, 20}},
    {"按钮10", "QPushButton", "formatPage", "立即转换", {175, 279, 128, 28}},
    {"图片框1", "QLabel", "previewPage", "", {9, 8, 329, 341}},
};

// Adds nothing to WindowTest; it only gives these tests a suite name of their own.
class FormTest : public WindowTest {};

TEST_F(FormTest, EveryControlHasItsNameKindCaptionAndPlace) {
  app::MainWindow& window = openWindow();
  EXPECT_EQ(window.windowTitle(), "Vantrel");
  for (const Control& control : kMainWindow) {
    // Without the trace a failure in the loop would not say which row of the table it belongs to.
    SCOPED_TRACE(control.name);
    auto* widget = window.findChild<QWidget*>(control.name);
    // Fatal, because the lines below dereference the widget. One missing control therefore ends
    // the test, and the rows after it are not checked.
    ASSERT_NE(widget, nullptr);
    // inherits() also accepts a subclass of the named kind, so a control may be replaced by a
    // specialised one without a change to the table. The message shows the actual class.
    EXPECT_TRUE(widget->inherits(control.kind)) << widget->metaObject()->className();
    EXPECT_EQ(widget->parentWidget()->objectName(), control.parent);
    // The null check has to come first: a QString made from nullptr equals an empty one, so
    // without it every unchecked caption would be compared with "".
    if (control.caption) {
      EXPECT_EQ(captionOf(widget), QString(control.caption));
    }
    EXPECT_EQ(widget->geometry(), control.geometry);
  }
  EXPECT_NE(window.findChild<QWidget*>("气球提示框1"), nullptr);
  EXPECT_EQ(window.palette().color(QPalette::Window), QColor(157, 221, 240));
  // The picture label's parent is the preview page itself. This ties the constant to the real
  // order of the tabs, so inserting or moving a page without changing kPreviewPage fails here.
  EXPECT_EQ(window.form().选择夹1->indexOf(window.form().图片框1->parentWidget()), app::kPreviewPage);
}

TEST_F(FormTest, ToolPagesAndFormatListsAreInTheirOrder) {
  openWindow();
  const QStringList pages = {"剪裁", "缩放", "水印", "格式", "预览"};
  // The count must match first: the loop runs over the expected names only and would not notice an
  // extra tab at the end.
  ASSERT_EQ(form().选择夹1->count(), pages.size());
  for (int i = 0; i < pages.size(); ++i) EXPECT_EQ(form().选择夹1->tabText(i), pages[i]);
  // The five designed entries, then the newer formats; HEIF is read only and
  // lists last among the sources.
  const QStringList written = {".jpg", ".bmp", ".gif", ".png", ".tiff", ".webp", ".avif", ".jxl"};
  // Nine entries against eight: a format that can be read but not written belongs here and not in
  // the list above.
  const QStringList read = written + QStringList{".heic"};
  for (QComboBox* box : {form().组合框2, form().组合框3}) {
    // The user can only pick a listed format and not type another one, whereas the font size box,
    // checked after the loop, also takes typed values.
    EXPECT_FALSE(box->isEditable());
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    // Compares whole lists, so a missing, added or reordered entry fails. 组合框2 is the source list
    // and 组合框3 the target list.
    EXPECT_EQ(items, box == form().组合框2 ? read : written);
  }
  EXPECT_TRUE(form().组合框1->isEditable());
}

TEST_F(FormTest, ImageButtonsShowTheirIconAboveTheCaption) {
  openWindow();
  for (QToolButton* button : {form().超级按钮1, form().超级按钮2, form().超级按钮3, form().超级按钮4,
                              form().超级按钮5}) {
    SCOPED_TRACE(button->objectName().toStdString());
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // Asks for a real pixmap, because a QIcon made from a file name is not null even when the file
    // cannot be loaded.
    EXPECT_FALSE(button->icon().pixmap(button->iconSize()).isNull());
  }
}

TEST_F(FormTest, AboutWindowNamesProductAndVersion) {
  app::AboutWindow about;
  EXPECT_EQ(about.windowTitle(), "软件信息");
  // 标签1 and 标签2 are names in the main window too. The search starts at the about window, so it
  // finds that window's own labels.
  auto* name = about.findChild<QLabel*>("标签1");
  auto* version = about.findChild<QLabel*>("标签2");
  ASSERT_TRUE(name && version);
  EXPECT_EQ(name->text(), "Vantrel");
  EXPECT_EQ(name->geometry(), QRect(12, 16, 264, 40));
  // pixelSize() gives -1 for a font set in points, so this also requires the size to be set in
  // pixels, independent of the screen's resolution.
  EXPECT_EQ(name->font().pixelSize(), 19);
  // Tests the horizontal flag alone; the vertical alignment is left open.
  EXPECT_TRUE(name->alignment() & Qt::AlignHCenter);
  EXPECT_EQ(version->text(), "版本号:V2.0");
  EXPECT_EQ(version->geometry(), QRect(36, 72, 216, 120));
  EXPECT_EQ(version->font().pixelSize(), 16);
}

}  // namespace
}  // namespace vantrel::testing
