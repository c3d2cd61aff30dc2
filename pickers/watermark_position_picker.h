#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "imaging/operations/blended_watermark.h"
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
  std::optional<imaging::BlendOptions> blend;  // when the run blends the text by its alpha; none: the colour key
  // Called when a click puts an anchored mark at a point: the run is then to
  // place it by left and top.
  std::function<void()> dropAnchor;
  QString anchorNote;  // says which anchor places the mark, shown while it does
  QLineEdit* left = nullptr;  // the main window's watermark left and top boxes
  QLineEdit* top = nullptr;
};

// The reference chooser, and when it closes the position window over it;
// returns when both have closed.
void OpenWatermarkPositionPicker(QWidget* parent, const PositionPickerContext& context, PositionPickerState& state);

}  // namespace vantrel::pickers
