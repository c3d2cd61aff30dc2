#pragma once
#include <QFontComboBox>

namespace vantrel::app {

// Font family chooser that keeps any family name it is given, installed or
// not, so a name stored on another system ("宋体") survives unchanged.
class FontChooser : public QFontComboBox {
  Q_OBJECT

 public:
  explicit FontChooser(QWidget* parent = nullptr);

  QString fontName() const { return currentText(); }
  void setFontName(const QString& name);
  void showPopup() override;

 signals:
  void fontNameChanged(const QString& name);
};

}  // namespace vantrel::app
