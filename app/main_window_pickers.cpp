// Connection points of the three pickers. Each opens its picker modally over
// this window; the pickers read and write the window's controls through form().
#include "app/main_window.h"

#include "app/whole_number.h"
#include "pickers/watermark_text_renderer.h"
#include "platform/ui/dialogs.h"
#include "sources/source_list.h"
#include "ui_main_window.h"

namespace vantrel::app {
namespace {

pickers::PickerDialogs PickerDialogsOver(ui::Dialogs& dialogs) {
  pickers::PickerDialogs made = pickers::DesktopPickerDialogs();
  made.showMessage = [&dialogs](QWidget* owner, const QString& text) { dialogs.showMessage(owner, text); };
  return made;
}

QStringList SourceEntries(const sources::SourceList& list) {
  QStringList entries;
  for (const std::string& entry : list.entries()) entries << QString::fromStdString(entry);
  return entries;
}

// The four live watermark settings of the watermark page.
text::WatermarkText WatermarkSettings(const Ui::MainWindow& form) {
  return {form.编辑框8->text().toStdString(), form.高级字体选择框1->fontName().toStdString(),
          WholeNumberFromText(form.组合框1->currentText()), form.颜色选择器1->windowsColour()};
}

}  // namespace

// 按钮5 "设置剪裁区域": the crop region picker. It writes 编辑框1 to 编辑框4
// and stores them (截图参数) when it closes.
void MainWindow::openCropRegionPicker() {
  pickers::CropPickerContext context;
  context.fileMode = sourceList_->fileMode();
  context.sourceEntries = SourceEntries(*sourceList_);
  context.boxes = {ui_->编辑框1, ui_->编辑框2, ui_->编辑框3, ui_->编辑框4};
  context.storeBoxes = [this](const QString& left, const QString& top, const QString& height, const QString& width) {
    // 编辑框1 is kept under 顶边 and 编辑框2 under 左边, as set.ini has always had them.
    store_.setCropTop(left.toStdString());
    store_.setCropLeft(top.toStdString());
    store_.setCropHeight(height.toStdString());
    store_.setCropWidth(width.toStdString());
  };
  context.dialogs = PickerDialogsOver(dialogs_);
  pickers::OpenCropRegionPicker(this, std::move(context), cropPickerState_);
}

// 按钮11 "生成水印文字": the watermark text renderer. It hands the image it
// draws to setWatermarkImage().
void MainWindow::openWatermarkTextRenderer() {
  pickers::OpenWatermarkTextRenderer(this, WatermarkSettings(*ui_),
                                     [this](Bytes image) { setWatermarkImage(std::move(image)); });
}

// 按钮8 "改变...": the watermark position picker. It writes 编辑框9 and 编辑框10.
void MainWindow::openWatermarkPositionPicker() {
  pickers::PositionPickerContext context;
  context.fileMode = sourceList_->fileMode();
  context.sourceEntries = SourceEntries(*sourceList_);
  context.watermark = WatermarkSettings(*ui_);
  context.left = ui_->编辑框9;
  context.top = ui_->编辑框10;
  pickers::OpenWatermarkPositionPicker(this, context, positionPickerState_);
}

}  // namespace vantrel::app
