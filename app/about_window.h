#pragma once
#include <QDialog>
#include <memory>

namespace Ui {
class AboutWindow;
}

namespace vantrel::app {

// Names the product and its version; nothing in it can be changed.
class AboutWindow : public QDialog {
  Q_OBJECT

 public:
  explicit AboutWindow(QWidget* parent = nullptr);
  ~AboutWindow() override;

 private:
  std::unique_ptr<Ui::AboutWindow> ui_;
};

}  // namespace vantrel::app
