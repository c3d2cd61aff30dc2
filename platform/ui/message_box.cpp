/*
 * Builds modal boxes and waits for the answer. In a question the second button is both the default
 * and the Escape choice, so a stray Enter or Escape declines.
 */
#include <QMessageBox>
#include <QPushButton>

#include "platform/ui/dialogs.h"

namespace vantrel::ui {

void Dialogs::showMessage(QWidget* owner, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Vantrel"), text, QMessageBox::Ok, owner);
  box.exec();
}

bool Dialogs::confirm(QWidget* owner, const QString& text, const QString& yes, const QString& no) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Vantrel"), text, QMessageBox::NoButton, owner);
  QPushButton* first = box.addButton(yes, QMessageBox::AcceptRole);
  QPushButton* second = box.addButton(no, QMessageBox::RejectRole);
  box.setDefaultButton(second);
  box.setEscapeButton(second);
  box.exec();
  // Closing the box counts as the escape button, so that gives false too.
  return box.clickedButton() == first;
}

}  // namespace vantrel::ui
