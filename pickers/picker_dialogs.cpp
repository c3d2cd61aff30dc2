/*
 * Supplies the pickers' file chooser and message box as plain functions bundled in one struct.
 * Both are modal and return once the user has closed them.
 */
#include "pickers/picker_dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include "imaging/formats/format_table.h"

namespace vantrel::pickers {
namespace {

QString ChoosePictureFile(QWidget* owner) {
  QStringList patterns;
  for (const imaging::FormatRow& format : imaging::kFormats)
    patterns << "*" + QString::fromLatin1(format.extension.data(), format.extension.size());
  // ";;" separates filters, so each extension becomes its own entry in the dialog's filter list.
  const QString filters = patterns.join(";;");
  const QString current = QDir::currentPath();
  const QString path = QFileDialog::getOpenFileName(owner, QCoreApplication::translate("PickerDialogs", "请选择图片文件"), current, filters);
  // A file dialog may change the process's current directory; putting it back keeps relative paths
  // valid.
  QDir::setCurrent(current);
  return path;
}

void ShowPlainMessage(QWidget* owner, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Vantrel"), text, QMessageBox::Ok, owner);
  box.exec();
}

}  // namespace

PickerDialogs DesktopPickerDialogs() {
  return {ChoosePictureFile, ShowPlainMessage};
}

}  // namespace vantrel::pickers
