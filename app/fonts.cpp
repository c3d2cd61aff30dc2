#include "app/fonts.h"

#include <QApplication>
#include <QFont>

#include "text/watermark_text.h"

namespace vantrel::app {

void SetUpFonts() {
  text::MapChineseFaceNames();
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
