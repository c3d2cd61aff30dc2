// The window in English: every caption translated, and every caption fits the
// designed geometry, in English as in the designed Chinese.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTranslator>

#include "app/about_window.h"
#include "app/support/window_fixture.h"
#include "app/translations.h"
#include "pickers/crop_region_picker.h"
#include "pickers/reference_chooser.h"
#include "pickers/watermark_position_window.h"
#include "pickers/watermark_text_renderer.h"

namespace vantrel::testing {
namespace {

using translation::TextLanguage;

// A caption and the room its control leaves for it, in pixels.
struct Caption {
  QString where;
  QString text;
  int needed = 0;
  int room = 0;
};

// Qt does not draw the ampersand that marks a keyboard shortcut, so it is taken out before
// measuring: "&Add" counts as wide as "Add".
QString plain(QString text) { return text.remove('&'); }

// Goes through all descendants of the window and picks the room by the kind of control, since each
// kind spends part of its width on something other than text. Kinds without a branch here, such as
// line edits, give no caption.
std::vector<Caption> CaptionsOf(QWidget& window) {
  std::vector<Caption> captions;
  auto add = [&](QWidget* w, const QString& text, int room) {
    if (text.isEmpty()) return;
    captions.push_back({w->objectName(), text, w->fontMetrics().horizontalAdvance(plain(text)), room});
  };
  for (QWidget* w : window.findChildren<QWidget*>()) {
    // A control counts if it would be seen with the window on screen. Controls on a tab page that
    // is not the current one are hidden by the tab widget and so are passed over.
    if (!w->isVisibleTo(&window) || w->inherits("vantrel::app::FontChooser")) continue;
    QStyle* style = w->style();
    // Radio buttons and check boxes are also QAbstractButtons, so they have to be tested before
    // the general button branch; otherwise the space for their indicator would count as room for
    // text.
    if (auto* radio = qobject_cast<QRadioButton*>(w)) {
      add(w, radio->text(), w->width() - style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) -
                                style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w));
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
      add(w, check->text(), w->width() - style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) -
                                style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w));
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      add(w, button->text(), w->width() - 4);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      // A label that wraps may spread its text over several lines, so the width of the text on one
      // line says nothing about whether it fits.
      if (!label->wordWrap()) add(w, label->text(), label->contentsRect().width());
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      add(w, group->title(), w->width() - 16);
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < tabs->count(); ++i) {
        const QString text = tabs->tabText(i);
        // The tab's rectangle includes the style's padding, so here the padding is added to the
        // need instead of being taken from the room. The index stands in for an object name, which
        // single tabs do not have.
        captions.push_back({"tab " + QString::number(i), text,
                            tabs->fontMetrics().horizontalAdvance(plain(text)) +
                                style->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, w),
                            tabs->tabRect(i).width()});
      }
    }
  }
  return captions;
}

class LanguageTest : public WindowTest, public ::testing::WithParamInterface<TextLanguage> {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Remembered before anything is installed, so that TearDown can tell this test's translators
    // from those that were already there.
    before_ = QCoreApplication::instance()->findChildren<QTranslator*>();
    // This runs before the test body opens a window, because a text is translated at the moment it
    // is looked up.
    ASSERT_TRUE(app::InstallTranslations(*QCoreApplication::instance(), GetParam()));
  }
  void TearDown() override {
    WindowTest::TearDown();
    // Translators hang on the application object, not on the window. One left behind would still
    // translate texts in the test for the next language.
    for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
      if (!before_.contains(t)) {
        QCoreApplication::removeTranslator(t);
        delete t;
      }
    }
  }

  // Every window a user meets, each checked on its own.
  template <typename Check>
  void forEachWindow(Check check) {
    // Each window is shown before it is checked, so that layouts and styles have settled the sizes
    // and fonts that CaptionsOf measures.
    openWindow().show();
    check("main window", *window_);
    app::AboutWindow about;
    about.show();
    check("about", about);
    pickers::CropPickerState cropState;
    pickers::CropRegionPicker crop({}, cropState);
    crop.show();
    check("crop region picker", crop);
    pickers::WatermarkTextRenderer renderer({}, nullptr);
    renderer.show();
    check("watermark text renderer", renderer);
    pickers::PositionPickerState positionState;
    pickers::ReferenceChooser chooser({}, positionState);
    chooser.show();
    check("reference chooser", chooser);
    pickers::WatermarkPositionWindow position({}, QString());
    position.show();
    check("watermark position", position);
  }

 private:
  QList<QTranslator*> before_;
};

TEST_P(LanguageTest, EveryCaptionFitsItsControl) {
  forEachWindow([](const char* name, QWidget& window) {
    for (const Caption& c : CaptionsOf(window)) {
      EXPECT_LE(c.needed, c.room) << name << ": " << c.where.toStdString() << " \"" << c.text.toStdString()
                                  << "\" needs " << c.needed << " px, has " << c.room;
    }
  });
}

TEST_P(LanguageTest, CaptionsAreInTheLanguageOfTheLocale) {
  // The range is the block of CJK unified ideographs. One such character makes a caption Chinese;
  // Latin letters, digits and signs such as "%" do not.
  const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
  forEachWindow([&](const char* name, QWidget& window) {
    std::vector<Caption> captions = CaptionsOf(window);
    // Needed and room stay 0 for the title, as this test reads only the text.
    captions.push_back({"title", window.windowTitle()});
    int inChinese = 0;
    for (const Caption& c : captions) {
      const bool isChinese = c.text.contains(chinese);
      inChinese += isChinese;
      if (GetParam() == TextLanguage::English)
        EXPECT_FALSE(isChinese) << name << ": " << c.where.toStdString() << " \"" << c.text.toStdString() << "\"";
    }
    // Some designed captions hold no ideograph at all, such as "×", so the designed language can
    // only be asked for at least one Chinese caption per window.
    if (GetParam() == TextLanguage::Designed) EXPECT_GT(inChinese, 0) << name;
  });
}

// The last expectation looks up a text without any control. In the designed language the lookup
// has to give back the source text itself, and in both languages %1 and %2 must survive, since the
// numbers are put in their place later.
TEST_P(LanguageTest, TheDesignedTextsStayExactlyAsDesigned) {
  openWindow();
  const bool english = GetParam() == TextLanguage::English;
  EXPECT_EQ(form().按钮10->text(), english ? "Convert now" : "立即转换");
  EXPECT_EQ(form().单选框1->text(), english ? "Folders" : "来自目录");
  EXPECT_EQ(form().按钮7->text(), english ? "Scale all" : "批量绽放");
  EXPECT_EQ(QCoreApplication::translate("RunSummary", "写入 %1 张, 失败 %2 张"),
            english ? "%1 written, %2 failed" : "写入 %1 张, 失败 %2 张");
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageTest, ::testing::Values(TextLanguage::Designed, TextLanguage::English),
                         [](const auto& info) {
                           return info.param == TextLanguage::English ? "English" : "Designed";
                         });

}  // namespace
}  // namespace vantrel::testing
