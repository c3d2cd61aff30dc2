// Connection points of the three pickers. Each opens its picker modally over
// this window and reads or writes the window's controls by role.
#include "app/main_window.h"
#include "app/picture_options_panel.h"

#include <QComboBox>
#include <QLineEdit>

#include "app/colour_picker.h"
#include "app/crop_boxes.h"
#include "app/font_chooser.h"

#include "app/whole_number.h"
#include "pickers/watermark_text_renderer.h"
#include "platform/ui/dialogs.h"
#include "sources/source_list.h"

namespace vantrel::app {
namespace {

QStringList SourceEntries(const sources::SourceList& list) {
  QStringList entries;
  for (const std::string& entry : list.entries()) entries << QString::fromStdString(entry);
  return entries;
}

}  // namespace

// The four live watermark settings of the watermark page.
text::WatermarkText WatermarkSettings(const WatermarkControls& watermark) {
  return {watermark.text->text().toStdString(), watermark.font->fontName().toStdString(),
          WholeNumberFromText(watermark.fontSize->currentText()), watermark.colour->windowsColour()};
}

// "设置剪裁区域": the crop region picker. It fills the crop boxes and stores
// them when it closes.
void MainWindow::openCropRegionPicker() {
  pickers::CropPickerContext context;
  context.fileMode = sourceList_->fileMode();
  context.sourceEntries = SourceEntries(*sourceList_);
  context.boxes = c_.crop.boxes;
  context.storeBoxes = [this] { StoreCropBoxes(c_.crop.boxes, store_); };
  context.dialogs = &dialogs_;
  pickers::OpenCropRegionPicker(this, std::move(context), cropPickerState_);
}

// "生成水印文字": the watermark text renderer. It hands the image it
// draws to setWatermarkImage().
void MainWindow::openWatermarkTextRenderer() {
  pickers::OpenWatermarkTextRenderer(this, WatermarkSettings(c_.watermark),
                                     [this](Bytes image) { setWatermarkImage(std::move(image)); });
}

// "改变...": the watermark position picker. It writes the watermark's left and top boxes.
void MainWindow::openWatermarkPositionPicker() {
  pickers::PositionPickerContext context;
  context.fileMode = sourceList_->fileMode();
  context.sourceEntries = SourceEntries(*sourceList_);
  context.watermark = WatermarkSettings(c_.watermark);
  context.blend = pictureOptions_->blendOptions();
  context.dropAnchor = [this] { pictureOptions_->dropAnchor(); };
  context.anchorNote = pictureOptions_->anchorCaption();
  context.left = c_.watermark.left;
  context.top = c_.watermark.top;
  pickers::OpenWatermarkPositionPicker(this, context, positionPickerState_);
}

}  // namespace vantrel::app
