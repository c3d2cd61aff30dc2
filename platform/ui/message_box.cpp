#include <QMessageBox>

#include "platform/ui/dialogs.h"

namespace vantrel::ui {

void Dialogs::showMessage(QWidget* owner, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Vantrel"), text, QMessageBox::Ok, owner);
  box.exec();
}

}  // namespace vantrel::ui
