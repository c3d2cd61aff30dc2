// Qt's own texts come in Chinese, under any locale.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include "app/qt_translation.h"
#include "sources/support/test_application.h"

namespace vantrel::app {
namespace {

TEST(QtChinese, StandardButtonsAndDialogsSpeakChinese) {
  QApplication& application = testing::TestApplication();
  // An assertion, because the checks below mean nothing without the translation loaded.
  ASSERT_TRUE(LoadQtChinese(application)) << "qtbase_zh_CN is not installed";
  QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  // Button texts can carry a & marking the shortcut key.
  EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text().remove('&'), "确定");
  EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove('&'), "取消");
  // tr() returns its source text when it finds no translation, so a difference proves one without
  // fixing its wording.
  EXPECT_NE(QFileDialog::tr("Look in:"), "Look in:");
  EXPECT_NE(QColorDialog::tr("Select Color"), "Select Color");
}

}  // namespace
}  // namespace vantrel::app
