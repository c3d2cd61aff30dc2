#pragma once
#include <QString>
#include <QStringList>

#include "text/watermark_text.h"

class QLineEdit;
class QWidget;

namespace vantrel::pickers {

// Kept for as long as the program runs: the reference chosen last time.
struct PositionPickerState {
  QString referencePath;
};

struct PositionPickerContext {
  bool fileMode = true;
  QStringList sourceEntries;
  text::WatermarkText watermark;  // the live settings, at the unscaled size
  int blendOpacity = -1;  // 0 to 100 when the run blends the text by its alpha; -1: the colour key
  QLineEdit* left = nullptr;  // the main window's watermark left and top boxes
  QLineEdit* top = nullptr;
};

// The reference chooser, and when it closes the position window over it;
// returns when both have closed.
void OpenWatermarkPositionPicker(QWidget* parent, const PositionPickerContext& context, PositionPickerState& state);

}  // namespace vantrel::pickers
