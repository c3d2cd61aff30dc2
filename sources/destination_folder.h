#pragma once
#include <QObject>
#include <string>

#include "settings/settings_store.h"

class QLabel;
class QPushButton;
class QWidget;

namespace vantrel::ui {
class Dialogs;
}

namespace vantrel::sources {

// The folder every run writes into: shown in the white label, chosen with the
// button beside it, stored when chosen. A cancelled choice changes nothing.
class DestinationFolder : public QObject {
  Q_OBJECT

 public:
  DestinationFolder(QLabel* shown, QPushButton* choose, settings::SettingsStore& store, ui::Dialogs& dialogs,
                    QWidget* owner);

  void restore(const std::string& folder);
  std::string folder() const;

 private:
  void choose();
  void show(const QString& folder);

  QLabel* shown_;
  settings::SettingsStore& store_;
  ui::Dialogs& dialogs_;
  QWidget* owner_;
};

}  // namespace vantrel::sources
