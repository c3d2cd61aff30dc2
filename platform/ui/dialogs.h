#pragma once
#include <QString>
#include <QStringList>

class QWidget;

namespace vantrel::ui {

// The window's way to the desktop: file and folder dialogs, message boxes and
// the file manager. Tests replace the parts that need a person at the screen.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // Open dialog with multiple selection. patterns ("*.jpg", ...) are offered in
  // order, the first one preselected. Returns the chosen paths; none when cancelled.
  virtual QStringList chooseFiles(QWidget* owner, const QString& title, const QStringList& patterns,
                                  const QString& initialFolder);
  // Open dialog for one file, starting in the current directory, which it
  // leaves as it found it. patterns as for chooseFiles. Returns the path, or
  // the empty text when cancelled.
  virtual QString choosePicture(QWidget* owner, const QString& title, const QStringList& patterns);
  // Folder dialog. An empty initialFolder leaves the dialog where it opens by
  // itself. Returns the chosen folder without trailing separator ("/" stays),
  // or the empty text when cancelled.
  virtual QString chooseFolder(QWidget* owner, const QString& prompt, const QString& initialFolder);
  // Save dialog for a new text file, starting at suggestedName in the home
  // folder. Returns the path, or the empty text when cancelled.
  virtual QString chooseSaveFile(QWidget* owner, const QString& title, const QString& suggestedName);
  // Modal box with the text and an OK button, no icon, captioned "Vantrel".
  virtual void showMessage(QWidget* owner, const QString& text);
  // Modal question with two buttons; true when the first one was chosen.
  virtual bool confirm(QWidget* owner, const QString& text, const QString& yes, const QString& no);
  // Shows the folder in the desktop's file manager; false when none could.
  virtual bool openFolder(const QString& folder);
};

}  // namespace vantrel::ui
