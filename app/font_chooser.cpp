#include "app/font_chooser.h"

namespace vantrel::app {

FontChooser::FontChooser(QWidget* parent) : QFontComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  connect(this, &QComboBox::currentTextChanged, this, &FontChooser::fontNameChanged);
}

void FontChooser::setFontName(const QString& name) {
  const int index = findText(name, Qt::MatchFixedString);
  if (index >= 0) {
    setCurrentIndex(index);
  } else {
    setEditText(name);
  }
}

}  // namespace vantrel::app
