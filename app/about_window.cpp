#include "app/about_window.h"

#include <QCoreApplication>

#include "ui_about_window.h"

namespace vantrel::app {

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::AboutWindow>()) {
  ui_->setupUi(this);
  setFixedSize(size());
  QFont title("黑体");
  title.setPixelSize(19);
  ui_->标签1->setFont(title);
  QFont body = font();
  body.setPixelSize(16);
  ui_->标签2->setFont(body);
  ui_->标签2->setText(QCoreApplication::translate("AboutWindow", "版本号:V2.0"));
}

AboutWindow::~AboutWindow() = default;

}  // namespace vantrel::app
