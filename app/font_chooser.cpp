#include "app/font_chooser.h"

#include <QAbstractItemView>
#include <algorithm>

namespace vantrel::app {

FontChooser::FontChooser(QWidget* parent) : QFontComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  view()->setTextElideMode(Qt::ElideNone);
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

// Family names such as "Noto Sans CJK SC" and "... TC" differ only at their
// end, and the list draws each in its own face half as large again: the list
// is made as wide as the longest of them, with room for the sample beside it.
void FontChooser::showPopup() {
  constexpr int kSampleRoom = 120;
  int widest = 0;
  for (int i = 0; i < count(); ++i) {
    QFont face(itemText(i));
    face.setPointSizeF(QFontInfo(view()->font()).pointSizeF() * 3 / 2);
    widest = std::max(widest, QFontMetrics(face).horizontalAdvance(itemText(i)));
  }
  // The popup is placed by the combo box; its least width is ours to set.
  if (QWidget* popup = view()->parentWidget()) popup->setMinimumWidth(widest + kSampleRoom);
  QFontComboBox::showPopup();
}

}  // namespace vantrel::app
