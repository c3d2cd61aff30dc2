// The three options dialogs: each choice is shown as it was stored, is kept
// under our own section of set.ini in GBK, and changes the run request.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <functional>
#include <map>

#include "app/picture_options_panel.h"
#include "app/support/window_fixture.h"
#include "settings/gbk_text.h"

namespace vantrel::testing {
namespace {

// Selects the dialog a test works on: button() turns it into the button that opens the dialog, and
// edit() clicks that button.
enum class Dialog { Scale, Watermark, General };
// A control of a dialog and a value as the dialog takes it and set.ini keeps it.
using Choices = std::map<std::string, std::string>;

// For a combo box this is the data of the current item and not its visible text, so the tests
// compare the same strings that set.ini keeps, whatever the language of the captions. The last
// line is a text that matches no choice, so an unexpected kind of control shows up in the
// comparison.
QString ShownValue(QWidget* control) {
  if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentData().toString();
  if (auto* spin = qobject_cast<QSpinBox*>(control)) return QString::number(spin->value());
  if (auto* check = qobject_cast<QCheckBox*>(control)) return check->isChecked() ? "1" : "0";
  return "(no such control)";
}

// Returns whether the control really took the value, so that a misspelt choice or a number out of
// range fails the test instead of passing unnoticed.
bool SetValue(QWidget* control, const std::string& value) {
  const QString v = QString::fromStdString(value);
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    // findData gives -1 for a value the box does not offer; the box is then left without a current
    // item and the result is false.
    const int index = combo->findData(v);
    combo->setCurrentIndex(index);
    return index >= 0;
  }
  if (auto* spin = qobject_cast<QSpinBox*>(control)) {
    spin->setValue(v.toInt());
    // A spin box clamps to its range. If its maximum were 100, setting 150 would leave 100 and the
    // comparison would fail.
    return spin->value() == v.toInt();
  }
  if (auto* check = qobject_cast<QCheckBox*>(control)) {
    check->setChecked(v == "1");
    return true;
  }
  return false;
}

class OptionsDialogsTest : public WindowTest {
 protected:
  // Looks the panel up in the current window, so openWindow() has to come first, and the reference
  // must not be kept across a second openWindow().
  app::PictureOptionsPanel& panel() { return *window_->findChild<app::PictureOptionsPanel*>(); }

  QPushButton* button(Dialog dialog) {
    switch (dialog) {
      case Dialog::Scale:
        return panel().scaleOptions();
      case Dialog::Watermark:
        return panel().watermarkOptions();
      case Dialog::General:
        // The general options are reached through a button that belongs to a tool page; these
        // tests use the one on the format page.
        return panel().generalOptions(app::kFormatPage);
    }
    return nullptr;
  }

  // Opens the dialog; gives what each named control shows, sets the given
  // values and presses OK (or Cancel).
  Choices edit(Dialog dialog, const Choices& values, const std::vector<std::string>& read = {}, bool ok = true) {
    Choices shown;
    bool seen = false;
    // The click further down does not return while the modal dialog is open. The timer fires
    // inside the dialog's own event loop and is the only way to reach the dialog from here.
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      // Ticks before the dialog is up do nothing and the next one tries again. Once the dialog has
      // been handled, later ticks must not touch it a second time.
      if (!open || seen) return;
      seen = true;
      // Read before anything is set, so the result is what the dialog showed on opening.
      for (const std::string& name : read) {
        QWidget* control = open->findChild<QWidget*>(QString::fromStdString(name));
        shown[name] = control ? ShownValue(control).toStdString() : "(missing)";
      }
      // The map hands out names in alphabetical order, not in the order a test wrote them:
      // "anchor" is set before "blend". That works because setting a value from code does not need
      // the control to be enabled.
      for (const auto& [name, value] : values) {
        QWidget* control = open->findChild<QWidget*>(QString::fromStdString(name));
        EXPECT_TRUE(control && SetValue(control, value)) << name << " = " << value;
      }
      ok ? open->accept() : open->reject();
    });
    timer.start();
    button(dialog)->click();
    // Fails if the click opened no modal dialog, in which case the result would be empty and
    // nothing would have been set.
    EXPECT_TRUE(seen);
    return shown;
  }

  std::string settingsBytes() const {
    const Bytes bytes = ReadFile(settingsPath_);
    return {bytes.begin(), bytes.end()};
  }
  // value() throws when the text has no GBK form, which ends the test at once.
  static std::string Gbk(const std::string& utf8) { return settings::Utf8ToGbk(utf8).value(); }
  // The lines of one section of the file, still in GBK.
  std::string sectionBytes(const std::string& utf8Name) const {
    // Searches bytes, so the section name has to be converted to GBK first. The section runs up to
    // the next line that starts with "[", or to the end of the file if there is none. A missing
    // section gives an empty string.
    const std::string all = settingsBytes();
    const std::size_t start = all.find(Gbk("[" + utf8Name + "]"));
    if (start == std::string::npos) return {};
    const std::size_t end = all.find("\n[", start);
    return all.substr(start, end == std::string::npos ? std::string::npos : end - start);
  }
};

// One choice with its place in the dialog and in the file. A default value would prove nothing,
// since the dialog would show it again even if it had never been stored.
struct Stored {
  Dialog dialog;
  const char* control;
  const char* value;  // not the default
  const char* key;    // in [图片选项]
};
// Values are written as set.ini keeps them: "1" for a ticked box, digits for a number, and the
// item's data for a combo box. The choices pile up in one file over the loop, so a row that
// disturbed an earlier one is found when the new window reads them all.
const Stored kStored[] = {
    {Dialog::Scale, "sizeMode", "fill", "缩放方式"},
    {Dialog::Scale, "width", "321", "缩放宽度"},
    {Dialog::Scale, "height", "123", "缩放高度"},
    {Dialog::Scale, "edge", "777", "缩放边长"},
    {Dialog::Scale, "shrinkOnly", "1", "只缩小"},
    {Dialog::Scale, "filter", "bicubic", "缩放算法"},
    {Dialog::Watermark, "blend", "1", "混合水印"},
    {Dialog::Watermark, "opacity", "35", "不透明度"},
    {Dialog::Watermark, "anchor", "bottom-left", "水印位置"},
    {Dialog::Watermark, "margin", "12", "边距"},
    {Dialog::Watermark, "marginPercent", "1", "边距为百分比"},
    {Dialog::Watermark, "relativeSize", "25", "相对大小"},
    {Dialog::Watermark, "outline", "1", "描边"},
    {Dialog::Watermark, "shadow", "1", "阴影"},
    {Dialog::General, "autoOrient", "1", "自动转正"},
    {Dialog::General, "recursive", "1", "包含子文件夹"},
    {Dialog::General, "onExists", "rename", "结果已存在时"},
};

TEST_F(OptionsDialogsTest, EachChoiceIsStoredInOurSectionInGbkAndShownAgain) {
  // A section the dialogs do not own; it must still be there after all the edits.
  writeSettings("[缩放比]\n比例=50\n");
  openWindow();
  for (const Stored& s : kStored) {
    SCOPED_TRACE(s.control);
    edit(s.dialog, {{s.control, s.value}});
    const std::string line = Gbk(std::string(s.key) + "=" + s.value);
    EXPECT_NE(sectionBytes("图片选项").find(line), std::string::npos);
    // GBK, not UTF-8.
    EXPECT_EQ(settingsBytes().find(s.key), std::string::npos);
    // Opens the dialog a second time without setting anything, so the value has to come from what
    // the first OK kept.
    EXPECT_EQ(edit(s.dialog, {}, {s.control})[s.control], s.value);
  }
  EXPECT_NE(sectionBytes("缩放比").find(Gbk("比例=50")), std::string::npos);
  // A new window reads every choice back from the file.
  openWindow();
  for (const Stored& s : kStored) EXPECT_EQ(edit(s.dialog, {}, {s.control})[s.control], s.value) << s.control;
}

TEST_F(OptionsDialogsTest, CancelKeepsTheChoicesAndTheFile) {
  openWindow();
  // Stores one choice first, so that there is a file and a value other than the default for Cancel
  // to leave alone.
  edit(Dialog::Scale, {{"filter", "lanczos3"}});
  const std::string before = settingsBytes();
  const settings::PictureChoices choices = panel().choices();
  // The controls really are changed before the dialog is rejected; cancelling an untouched dialog
  // would prove nothing.
  edit(Dialog::Scale, {{"filter", "bilinear"}, {"sizeMode", "fit"}}, {}, false);
  edit(Dialog::Watermark, {{"blend", "1"}}, {}, false);
  edit(Dialog::General, {{"autoOrient", "1"}}, {}, false);
  EXPECT_EQ(panel().choices(), choices);
  EXPECT_EQ(settingsBytes(), before);
  EXPECT_EQ(edit(Dialog::Scale, {}, {"filter"})["filter"], "lanczos3");
}

// A request as it stands before the options apply: 50 percent and 640 by 480 with no size request.
// keepAspect later decides which of the two counts when only shrinking is chosen.
batch::RunRequest ScaleRequest(bool keepAspect) {
  batch::RunRequest request;
  request.operation = batch::ScaleParams{keepAspect, 50, 640, 480, std::nullopt, imaging::ResizeFilter::Nearest};
  return request;
}

// The mark's point is left 7, top 9, with no blend options; the numbers differ so that a mix-up
// would show.
batch::RunRequest WatermarkRequest() {
  batch::RunRequest request;
  request.operation = batch::WatermarkParams{{}, 7, 9, std::nullopt};
  return request;
}

imaging::SizeRequest Size(imaging::SizeMode mode, int percent, int width, int height, int edge, bool shrinkOnly) {
  return {mode, percent, width, height, edge, shrinkOnly};
}

// Compares all six fields, including those the mode does not use, so a value that leaks in or gets
// lost is noticed. No size request at all counts as different.
bool SameSize(const std::optional<imaging::SizeRequest>& a, const imaging::SizeRequest& b) {
  return a && a->mode == b.mode && a->percent == b.percent && a->width == b.width && a->height == b.height &&
         a->edge == b.edge && a->shrinkOnly == b.shrinkOnly;
}

TEST_F(OptionsDialogsTest, ChoicesChangeTheRunRequest) {
  using imaging::SizeMode;
  struct Case {
    const char* name;
    Dialog dialog;
    Choices choices;
    batch::RunRequest request;
    std::function<void(const batch::RunRequest&)> check;
  };
  // Both helpers throw if the request holds another operation, so a case has to pair its dialog
  // with the matching request.
  const auto scale = [](const batch::RunRequest& r) { return std::get<batch::ScaleParams>(r.operation); };
  const auto blend = [](const batch::RunRequest& r) { return std::get<batch::WatermarkParams>(r.operation).blend; };
  // The numbers follow from the order of the cases. Width 300 and height 200 are set in "fit" and
  // still expected in later cases; the edge is 1024 until "long edge" sets 900. The percent stays
  // at the page's 50. Once the mode is "designed" again, the page's 640 by 480 is expected in
  // place of 300 by 200. Inserting or moving a case changes what the ones after it must expect.
  const std::vector<Case> cases = {
      {"designed scale untouched", Dialog::Scale, {}, ScaleRequest(true),
       [&](const batch::RunRequest& r) {
         EXPECT_FALSE(scale(r).size);
         EXPECT_EQ(scale(r).filter, imaging::ResizeFilter::Nearest);
       }},
      {"filter", Dialog::Scale, {{"filter", "lanczos3"}}, ScaleRequest(true),
       [&](const batch::RunRequest& r) {
         EXPECT_EQ(scale(r).filter, imaging::ResizeFilter::Lanczos3);
         // Choosing a filter alone must not create a size request; the scale itself still comes
         // from the page.
         EXPECT_FALSE(scale(r).size);
       }},
      {"fit", Dialog::Scale, {{"sizeMode", "fit"}, {"width", "300"}, {"height", "200"}, {"filter", "nearest"}},
       ScaleRequest(true),
       [&](const batch::RunRequest& r) { EXPECT_TRUE(SameSize(scale(r).size, Size(SizeMode::Fit, 50, 300, 200, 1024, false))); }},
      {"fill, shrinking only", Dialog::Scale, {{"sizeMode", "fill"}, {"shrinkOnly", "1"}}, ScaleRequest(true),
       [&](const batch::RunRequest& r) { EXPECT_TRUE(SameSize(scale(r).size, Size(SizeMode::Fill, 50, 300, 200, 1024, true))); }},
      {"long edge", Dialog::Scale, {{"sizeMode", "long-edge"}, {"edge", "900"}, {"shrinkOnly", "0"}}, ScaleRequest(true),
       [&](const batch::RunRequest& r) { EXPECT_TRUE(SameSize(scale(r).size, Size(SizeMode::LongEdge, 50, 300, 200, 900, false))); }},
      {"short edge", Dialog::Scale, {{"sizeMode", "short-edge"}}, ScaleRequest(true),
       [&](const batch::RunRequest& r) { EXPECT_TRUE(SameSize(scale(r).size, Size(SizeMode::ShortEdge, 50, 300, 200, 900, false))); }},
      // Shrink only with the page's own scale: its percent, or its exact size.
      {"page's percent, shrinking only", Dialog::Scale, {{"sizeMode", "designed"}, {"shrinkOnly", "1"}}, ScaleRequest(true),
       [&](const batch::RunRequest& r) { EXPECT_TRUE(SameSize(scale(r).size, Size(SizeMode::Percent, 50, 640, 480, 900, true))); }},
      {"page's size, shrinking only", Dialog::Scale, {}, ScaleRequest(false),
       [&](const batch::RunRequest& r) { EXPECT_TRUE(SameSize(scale(r).size, Size(SizeMode::Exact, 50, 640, 480, 900, true))); }},
      {"colour key untouched", Dialog::Watermark, {}, WatermarkRequest(),
       [&](const batch::RunRequest& r) { EXPECT_FALSE(blend(r)); }},
      {"blended", Dialog::Watermark,
       {{"blend", "1"}, {"opacity", "40"}, {"anchor", "bottom-right"}, {"margin", "5"}, {"marginPercent", "1"},
        {"relativeSize", "30"}, {"outline", "1"}, {"shadow", "0"}},
       WatermarkRequest(),
       [&](const batch::RunRequest& r) {
         // Starts from the defaults and sets only what the case chose, so the comparison also
         // requires that an unticked shadow equals the default.
         imaging::BlendOptions expected;
         expected.opacity = 40;
         expected.anchor = imaging::Anchor::BottomRight;
         expected.margin = {5, true};
         expected.relativeSize = 30;
         expected.outline = true;
         ASSERT_TRUE(blend(r));
         EXPECT_EQ(*blend(r), expected);
         // The page's own point stays in the request even though the anchor is set.
         EXPECT_EQ(std::get<batch::WatermarkParams>(r.operation).left, 7);
       }},
      {"blended at the page's point", Dialog::Watermark, {{"anchor", ""}}, WatermarkRequest(),
       [&](const batch::RunRequest& r) {
         // Blending is still on from the case before. Only the anchor is emptied, so blend options
         // are present but name no anchor.
         ASSERT_TRUE(blend(r));
         EXPECT_FALSE(blend(r)->anchor);
       }},
      {"general", Dialog::General, {{"autoOrient", "1"}, {"recursive", "1"}, {"onExists", "skip"}}, [] {
         // Built in a function called on the spot, because this case alone needs a request in
         // folder mode.
         batch::RunRequest r = ScaleRequest(true);
         r.mode = batch::SourceMode::Folders;
         return r;
       }(),
       [&](const batch::RunRequest& r) {
         EXPECT_TRUE(r.encode.autoOrient);
         EXPECT_TRUE(r.shape.recursive);
         EXPECT_EQ(r.shape.existing, batch::ExistingResults::Skip);
       }},
      // Subfolders belong to folder mode only.
      {"general, file mode", Dialog::General, {{"onExists", "rename"}}, ScaleRequest(true),
       [&](const batch::RunRequest& r) {
         // The box for subfolders is still ticked from the case before, but this request is not
         // switched to folder mode, so the flag must not reach it.
         EXPECT_FALSE(r.shape.recursive);
         EXPECT_EQ(r.shape.existing, batch::ExistingResults::Rename);
       }},
  };
  openWindow();
  // The cases build on each other, as a user's successive edits do.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case without choices does not open the dialog; it applies what the earlier cases left in
    // the panel.
    if (!c.choices.empty()) edit(c.dialog, c.choices);
    // applyTo changes the request in place, so it works on a copy of the constant case.
    batch::RunRequest request = c.request;
    panel().applyTo(request);
    c.check(request);
  }
}

TEST_F(OptionsDialogsTest, APointPickedForAnAnchoredMarkEndsTheAnchor) {
  openWindow();
  edit(Dialog::Watermark, {{"blend", "1"}, {"anchor", "top-right"}});
  EXPECT_EQ(panel().anchorCaption(), QString::fromUtf8("位置: 右上"));
  // Ends only the anchor. The expectations below show that blending stays on and the caption goes
  // away.
  panel().dropAnchor();
  ASSERT_TRUE(panel().blendOptions());
  EXPECT_FALSE(panel().blendOptions()->anchor);
  EXPECT_TRUE(panel().anchorCaption().isEmpty());
  // The line end is part of the search: "水印位置=" alone would also match a line that still says
  // top-right.
  EXPECT_NE(sectionBytes("图片选项").find(Gbk("水印位置=\r\n")), std::string::npos);
  EXPECT_EQ(edit(Dialog::Watermark, {}, {"anchor"})["anchor"], "");
}

TEST_F(OptionsDialogsTest, OnlyTheChoicesThatApplyCanBeEdited) {
  openWindow();
  struct Case {
    Dialog dialog;
    Choices set;
    std::vector<std::string> enabled, disabled;
  };
  // Each row sets some controls and names those that must then be enabled or disabled. With an
  // anchor of "" there is no edge to keep away from, so the margin controls are off; with "left"
  // they are on.
  const Case cases[] = {
      {Dialog::Scale, {{"sizeMode", "designed"}}, {"shrinkOnly", "filter"}, {"width", "height", "edge"}},
      {Dialog::Scale, {{"sizeMode", "fill"}}, {"width", "height"}, {"edge"}},
      {Dialog::Scale, {{"sizeMode", "short-edge"}}, {"edge"}, {"width", "height"}},
      {Dialog::Watermark, {{"blend", "0"}}, {"blend"}, {"opacity", "anchor", "margin", "relativeSize", "outline"}},
      {Dialog::Watermark, {{"blend", "1"}, {"anchor", ""}}, {"opacity", "anchor", "shadow"}, {"margin", "marginPercent"}},
      {Dialog::Watermark, {{"blend", "1"}, {"anchor", "left"}}, {"margin", "marginPercent"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set.begin()->second);
    std::map<std::string, bool> seen;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      // The filled map doubles as the mark that the dialog has been handled.
      if (!open || !seen.empty()) return;
      for (const auto& [name, value] : c.set) SetValue(open->findChild<QWidget*>(QString::fromStdString(name)), value);
      // Read after the values above are set and before the dialog closes, because the state has to
      // follow the choices while the dialog is still open.
      for (const auto& names : {c.enabled, c.disabled})
        for (const std::string& name : names)
          seen[name] = open->findChild<QWidget*>(QString::fromStdString(name))->isEnabled();
      // Rejected, so no row leaves its choices behind for the next one.
      open->reject();
    });
    timer.start();
    button(c.dialog)->click();
    // If the dialog never opened, the lookup gives false for a missing name. Every row lists at
    // least one enabled control, so that case fails here too.
    for (const std::string& name : c.enabled) EXPECT_TRUE(seen[name]) << name;
    for (const std::string& name : c.disabled) EXPECT_FALSE(seen[name]) << name;
  }
}

}  // namespace
}  // namespace vantrel::testing
