#pragma once
#include <QObject>
#include <QList>
#include <QString>
#include <QUrl>
#include <string>
#include <vector>

#include "settings/settings_store.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace vantrel::ui {
class Dialogs;
}

namespace vantrel::sources {

class BalloonTip;

// The main window's controls that make up the source list.
struct SourceListControls {
  QRadioButton* folderMode = nullptr;  // "来自目录"
  QRadioButton* fileMode = nullptr;    // "来自文件"
  QListWidget* list = nullptr;
  QPushButton* add = nullptr;
  QPushButton* remove = nullptr;
  QPushButton* clear = nullptr;
  QComboBox* sourceFormat = nullptr;
  QTabWidget* tools = nullptr;
  QLabel* preview = nullptr;
  BalloonTip* tip = nullptr;
};

// Folders or single files to work on, with Add, Delete and Clear, and in file
// mode the preview page and tip that follow the selected entry. Only Add
// stores the list and the mode.
class SourceList : public QObject {
  Q_OBJECT

 public:
  SourceList(const SourceListControls& controls, settings::SettingsStore& store, ui::Dialogs& dialogs,
             QString programDirectory, QWidget* owner);

  void restore(settings::SourceMode mode, const std::vector<std::string>& entries);
  // Puts mode and entries in place of the list and stores them, as Add does.
  void replace(settings::SourceMode mode, const std::vector<std::string>& entries);
  // A line of text in the tip over the list, for a few seconds.
  void tell(const QString& text);

  bool fileMode() const;
  std::vector<std::string> entries() const;

  // The page of the tools that holds the preview.
  int previewPage() const;
  // The tool page to go back to when the preview page is left.
  int returnPage() const { return returnPage_; }
  void setReturnPage(int page) { returnPage_ = page; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void add();
  void removeSelected();
  void clearAll();
  void storeList();
  // Files or folders dropped on the list, stored like added ones.
  void addDropped(const QList<QUrl>& urls);
  void showPreview();
  void hovered();
  QString selectedEntry() const;

  SourceListControls c_;
  settings::SettingsStore& store_;
  ui::Dialogs& dialogs_;
  QString programDirectory_;
  QWidget* owner_;
  int returnPage_ = 0;
};

}  // namespace vantrel::sources
