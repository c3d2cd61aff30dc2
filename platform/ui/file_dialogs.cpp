#include <QDir>
#include <QFileDialog>

#include "platform/ui/dialogs.h"

namespace vantrel::ui {

QStringList Dialogs::chooseFiles(QWidget* owner, const QString& title, const QStringList& patterns,
                                 const QString& initialFolder) {
  QFileDialog dialog(owner, title, initialFolder);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setNameFilters(patterns);
  if (!patterns.isEmpty()) dialog.selectNameFilter(patterns.first());
  if (dialog.exec() != QDialog::Accepted) return {};
  QStringList chosen;
  for (const QString& path : dialog.selectedFiles()) chosen << QDir::toNativeSeparators(path);
  return chosen;
}

QString Dialogs::chooseFolder(QWidget* owner, const QString& prompt, const QString& initialFolder) {
  QFileDialog dialog(owner, prompt);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (!initialFolder.isEmpty()) dialog.setDirectory(initialFolder);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return QDir::toNativeSeparators(QDir::cleanPath(dialog.selectedFiles().first()));
}

QString Dialogs::chooseSaveFile(QWidget* owner, const QString& title, const QString& suggestedName) {
  QFileDialog dialog(owner, title, QDir::home().filePath(suggestedName));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

}  // namespace vantrel::ui
