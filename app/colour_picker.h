#pragma once
#include <QColor>
#include <QPushButton>
#include <cstdint>

namespace vantrel::app {

// A swatch button that opens the colour dialog. The colour also travels in the
// Windows layout 0x00BBGGRR (red in the low byte), the form set.ini keeps.
class ColourPicker : public QPushButton {
  Q_OBJECT

 public:
  explicit ColourPicker(QWidget* parent = nullptr);

  QColor colour() const { return colour_; }
  void setColour(const QColor& colour);
  std::uint32_t windowsColour() const;
  void setWindowsColour(std::uint32_t bgr);

 signals:
  void colourChanged(const QColor& colour);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void choose();

  QColor colour_ = Qt::black;
};

}  // namespace vantrel::app
