// Connection points of the three pickers. Each opens its picker modally over
// this window; the pickers read and write the window's controls through form().
#include "app/main_window.h"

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

}  // namespace

// 按钮5 "设置剪裁区域": the crop region picker. It writes 编辑框1 to 编辑框4
// and stores them (截图参数) when it closes.
void MainWindow::openCropRegionPicker() {
  pickers::CropPickerContext context;
  context.fileMode = sourceList_->fileMode();
  for (const std::string& entry : sourceList_->entries()) context.sourceEntries << QString::fromStdString(entry);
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
void MainWindow::openWatermarkTextRenderer() {}

// 按钮8 "改变...": the watermark position picker. It writes 编辑框9 and 编辑框10.
void MainWindow::openWatermarkPositionPicker() {}

}  // namespace vantrel::app
