/*
 * Copies the widget pointers of the generated form into groups named by role. The pointers are
 * bare, so the result is usable only as long as the form's widgets exist.
 */
#include "app/window_controls.h"

#include "ui_main_window.h"

namespace vantrel::app {

WindowControls BindMainWindow(Ui::MainWindow& form) {
  WindowControls c;
  // The brace lists here and below fill members in declaration order: reordering a struct's fields
  // in the header would silently rebind controls of the same type.
  c.tools = {form.超级按钮1, form.超级按钮2, form.超级按钮3, form.超级按钮4, form.超级按钮5, form.选择夹1};

  c.sources.folderMode = form.单选框1;
  c.sources.fileMode = form.单选框2;
  c.sources.list = form.列表框1;
  c.sources.add = form.按钮1;
  c.sources.remove = form.按钮2;
  c.sources.clear = form.按钮4;
  // The same box also serves as the source of the format group below.
  c.sources.sourceFormat = form.组合框2;
  c.sources.tools = form.选择夹1;
  c.sources.preview = form.图片框1;
  c.sources.tip = form.气球提示框1;

  c.destination = {form.标签3, form.按钮3};
  // 编辑框1 ("顶端") holds the horizontal offset and 编辑框2 ("左端") the vertical one.
  c.crop = {{form.编辑框1, form.编辑框2, form.编辑框3, form.编辑框4}, form.按钮5, form.按钮6};
  c.scale = {form.编辑框5, form.选择框1, form.编辑框6, form.编辑框7, form.按钮7};
  c.watermark = {form.编辑框8, form.高级字体选择框1, form.组合框1, form.颜色选择器1, form.编辑框9,
                 form.编辑框10, form.按钮11, form.按钮8, form.按钮9};
  c.format = {form.组合框2, form.组合框3, form.按钮10};
  c.runBar = {form.进度标签底, form.进度标签顶, form.stopButton};
  c.sourceGroup = form.分组框1;
  c.toolGroup = form.分组框2;
  return c;
}

}  // namespace vantrel::app
