// Connection points of the three pickers. Each opens its picker modally over
// this window; the pickers read and write the window's controls through form().
#include "app/main_window.h"

namespace vantrel::app {

// 按钮5 "设置剪裁区域": the crop region picker. It writes 编辑框1 to 编辑框4
// and stores them (截图参数) when it closes.
void MainWindow::openCropRegionPicker() {}

// 按钮11 "生成水印文字": the watermark text renderer. It hands the image it
// draws to setWatermarkImage().
void MainWindow::openWatermarkTextRenderer() {}

// 按钮8 "改变...": the watermark position picker. It writes 编辑框9 and 编辑框10.
void MainWindow::openWatermarkPositionPicker() {}

}  // namespace vantrel::app
