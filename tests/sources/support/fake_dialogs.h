#pragma once
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/ui/dialogs.h"

namespace vantrel::testing {

// Answers the file and folder dialogs without a person and records what was
// asked. Message boxes stay real (close them with ModalBoxCloser) unless
// recordMessages is set.
class FakeDialogs : public ui::Dialogs {
 public:
  struct FileRequest {
    QWidget* owner;
    QString title;
    QStringList patterns;
    QString initialFolder;
  };
  struct FolderRequest {
    QString prompt;
    QString initialFolder;
  };

  QStringList filesToChoose;  // empty: the dialog is cancelled
  QString folderToChoose;     // empty: the dialog is cancelled
  bool recordMessages = false;
  QString saveFileToChoose;  // empty: the dialog is cancelled
  QString pictureToChoose;   // empty: the dialog is cancelled
  std::vector<QWidget*> pictureOwners;
  QStringList pictureTitles;
  QStringList picturePatterns;
  bool confirmAnswer = true;  // the first button
  QStringList questions;
  std::function<void()> whileAsking;  // runs while the question is open

  std::vector<FileRequest> fileRequests;
  std::vector<FolderRequest> folderRequests;
  QStringList messages;
  QStringList openedFolders;

  QStringList chooseFiles(QWidget* owner, const QString& title, const QStringList& patterns,
                          const QString& initialFolder) override {
    fileRequests.push_back({owner, title, patterns, initialFolder});
    return filesToChoose;
  }
  QString chooseFolder(QWidget*, const QString& prompt, const QString& initialFolder) override {
    folderRequests.push_back({prompt, initialFolder});
    return folderToChoose;
  }
  QString choosePicture(QWidget* owner, const QString& title, const QStringList& patterns) override {
    pictureOwners.push_back(owner);
    pictureTitles << title;
    picturePatterns = patterns;
    return pictureToChoose;
  }
  QString chooseSaveFile(QWidget*, const QString&, const QString&) override { return saveFileToChoose; }
  void showMessage(QWidget* owner, const QString& text) override {
    if (recordMessages) {
      messages << text;
    } else {
      ui::Dialogs::showMessage(owner, text);
    }
  }
  bool confirm(QWidget*, const QString& text, const QString&, const QString&) override {
    questions << text;
    if (whileAsking) whileAsking();
    return confirmAnswer;
  }
  bool openFolder(const QString& folder) override {
    openedFolders << folder;
    return true;
  }
};

}  // namespace vantrel::testing
