/*
 * Builds the designed forms on a caller's dialog and returns their widgets by role. The form
 * object is a local that dies on return, but the widgets belong to the dialog, so the returned
 * pointers last as long as they do.
 */
#include "pickers/picker_forms.h"

#include "ui_crop_region_picker.h"
#include "ui_reference_chooser.h"
#include "ui_watermark_position_window.h"
#include "ui_watermark_text_renderer.h"

namespace vantrel::pickers {

CropPickerControls BuildCropRegionPicker(QDialog& dialog) {
  Ui::CropRegionPicker form;
  form.setupUi(&dialog);
  // Filled by position: the order must match the struct's fields, and swapping two widgets of the
  // same type would still compile.
  return {form.超级按钮1, form.超级按钮2, form.外形框1, form.透明标签1, form.外形框2, form.图片框1, form.标签1};
}

ReferenceChooserControls BuildReferenceChooser(QDialog& dialog) {
  Ui::ReferenceChooser form;
  form.setupUi(&dialog);
  return {form.列表框1, form.图片框1};
}

PositionWindowControls BuildWatermarkPositionWindow(QDialog& dialog) {
  Ui::WatermarkPositionWindow form;
  form.setupUi(&dialog);
  return {form.按钮1, form.标签1, form.编辑框1, form.编辑框2, form.外形框1, form.图片框1, form.透明标签1};
}

TextRendererControls BuildWatermarkTextRenderer(QDialog& dialog) {
  Ui::WatermarkTextRenderer form;
  form.setupUi(&dialog);
  return {form.画板1, form.透明标签1};
}

}  // namespace vantrel::pickers
