#include "pickers/watermark_position_picker.h"

#include "pickers/reference_chooser.h"
#include "pickers/reference_candidates.h"
#include "pickers/watermark_position_window.h"

namespace vantrel::pickers {

void OpenWatermarkPositionPicker(QWidget* parent, const PositionPickerContext& context, PositionPickerState& state) {
  ReferenceChooser chooser(ReferenceCandidates(context.fileMode, context.sourceEntries), state, parent);
  // The chooser stays on the screen behind the position window until that closes.
  chooser.setWhenClosing([&] {
    WatermarkPositionWindow window(context, state.referencePath, &chooser);
    window.exec();
  });
  chooser.exec();
}

}  // namespace vantrel::pickers
