/*
 * Runs Qt's file and folder dialogs modally and turns the outcome into plain paths, an empty
 * result standing for a cancelled dialog. Choosing several files uses a subclass that parses the
 * name field itself when the user accepts, so names of files that do not exist get through; the
 * other choosers use the stock dialog.
 */
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

#include "platform/ui/dialogs.h"
#include "platform/ui/typed_file_names.h"

namespace vantrel::ui {

namespace {

// Every typed name is taken, whether or not it exists: the run names the
// missing ones as failures. A typed folder still opens as usual.
class AnyNamesDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;
  const QStringList& typedNames() const { return typed_; }

  void accept() override {
    // The field is found by the object name Qt gives it; without it names stays empty and the
    // dialog behaves as the stock one.
    const auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QStringList names = field ? TypedFileNames(field->text(), directory().absolutePath()) : QStringList();
    if (names.isEmpty() || (names.size() == 1 && QFileInfo(names.first()).isDir())) {
      QFileDialog::accept();
      return;
    }
    typed_ = names;
    // Skips QFileDialog::accept on purpose: in ExistingFiles mode it would stop at a missing name
    // and keep the dialog open.
    QDialog::accept();
  }

 private:
  QStringList typed_;
};

}  // namespace

QStringList Dialogs::chooseFiles(QWidget* owner, const QString& title, const QStringList& patterns,
                                 const QString& initialFolder) {
  AnyNamesDialog dialog(owner, title, initialFolder);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  // The field above is Qt's own dialog's; the desktop's would not show it.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilters(patterns);
  if (!patterns.isEmpty()) dialog.selectNameFilter(patterns.first());
  if (dialog.exec() != QDialog::Accepted) return {};
  // Empty when the base class did the accepting; the selection then comes from Qt.
  if (!dialog.typedNames().isEmpty()) return dialog.typedNames();
  QStringList chosen;
  for (const QString& path : dialog.selectedFiles()) chosen << QDir::toNativeSeparators(path);
  return chosen;
}

QString Dialogs::choosePicture(QWidget* owner, const QString& title, const QStringList& patterns) {
  const QString current = QDir::currentPath();
  const QString path = QFileDialog::getOpenFileName(owner, title, current, patterns.join(";;"));
  // Put back in case the dialog moved the process's current directory, on which relative paths
  // depend.
  QDir::setCurrent(current);
  return path;
}

QString Dialogs::chooseFolder(QWidget* owner, const QString& prompt, const QString& initialFolder) {
  QFileDialog dialog(owner, prompt);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (!initialFolder.isEmpty()) dialog.setDirectory(initialFolder);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  // cleanPath drops the trailing separator: "/a/b/" becomes "/a/b", while "/" stays.
  return QDir::toNativeSeparators(QDir::cleanPath(dialog.selectedFiles().first()));
}

QString Dialogs::chooseSaveFile(QWidget* owner, const QString& title, const QString& suggestedName) {
  // The full path gives the dialog both its starting folder and the name to offer.
  QFileDialog dialog(owner, title, QDir::home().filePath(suggestedName));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

}  // namespace vantrel::ui
