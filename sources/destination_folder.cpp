/*
 * Holds the output folder in the text of a label, with no second copy in the class. Restoring and
 * choosing both pass through show, and folder reads the label back, so what is seen is what
 * callers get.
 */
#include "sources/destination_folder.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include "platform/ui/dialogs.h"

namespace vantrel::sources {

// The label, store, dialogs and owner are borrowed and must outlive this object.
DestinationFolder::DestinationFolder(QLabel* shown, QPushButton* choose, settings::SettingsStore& store,
                                     ui::Dialogs& dialogs, QWidget* owner)
    : shown_(shown), store_(store), dialogs_(dialogs), owner_(owner) {
  connect(choose, &QPushButton::clicked, this, &DestinationFolder::choose);
}

// Shows the folder without storing it, so a restore causes no settings write.
void DestinationFolder::restore(const std::string& folder) { show(QString::fromStdString(folder)); }

std::string DestinationFolder::folder() const { return shown_->text().toStdString(); }

void DestinationFolder::show(const QString& folder) {
  shown_->setText(folder);
  shown_->setToolTip(folder);  // the label clips long paths
}

void DestinationFolder::choose() {
  const QString folder = dialogs_.chooseFolder(owner_, QCoreApplication::translate("DestinationFolder", "选择图片要保存到的文件夹:"), QString());
  if (folder.isEmpty()) return;
  show(folder);
  // A failed settings write never stops the window: the label keeps the folder.
  (void)store_.setDestination(folder.toStdString());
}

}  // namespace vantrel::sources
