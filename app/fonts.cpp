#include "app/fonts.h"

#include <QApplication>
#include <QFont>

namespace vantrel::app {

void SetUpFonts() {
  QFont::insertSubstitution("宋体", "Noto Serif CJK SC");
  QFont::insertSubstitution("黑体", "Noto Sans CJK SC");
  QFont font = QApplication::font();
  QStringList families = font.families();
  if (families.isEmpty()) families << font.family();
  families << "Noto Sans CJK SC";
  font.setFamilies(families);
  // The design is laid out for 12-pixel text.
  font.setPixelSize(12);
  QApplication::setFont(font);
}

}  // namespace vantrel::app
