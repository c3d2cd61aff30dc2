/*
 * Builds the fixed-size dialog that shows a title and a version line: the layout comes from the
 * generated form, the fonts and version text from the constructor.
 */
#include "app/about_window.h"

#include <QCoreApplication>
#include <QLabel>

#include "ui_about_window.h"

namespace vantrel::app {
namespace {

// The one place where the form's designed names meet ours.
struct AboutLabels {
  QLabel* title;
  QLabel* version;
};

AboutLabels BindAboutForm(Ui::AboutWindow& form) { return {form.标签1, form.标签2}; }

}  // namespace

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::AboutWindow>()) {
  ui_->setupUi(this);
  // Reads the size setupUi() has just set, so it must follow that call.
  setFixedSize(size());
  const AboutLabels labels = BindAboutForm(*ui_);
  QFont title("黑体");
  title.setPixelSize(19);
  labels.title->setFont(title);
  QFont body = font();
  body.setPixelSize(16);
  labels.version->setFont(body);
  labels.version->setText(QCoreApplication::translate("AboutWindow", "版本号:V2.0"));
}

// Defined here because unique_ptr needs the complete Ui::AboutWindow to delete it.
AboutWindow::~AboutWindow() = default;

}  // namespace vantrel::app
