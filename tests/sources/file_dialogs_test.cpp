// The real dialogs behind the window's Add and Choose buttons, driven from a timer.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/ui/dialogs.h"
#include "platform/ui/typed_file_names.h"
#include "sources/support/test_application.h"
#include "support/temp_dir.h"

namespace vantrel::testing {
namespace {

// Types names into the dialog's name box and presses its accept button; a
// dialog that stays open counts as a failure and is cancelled, so no test hangs.
void acceptWithNames(QFileDialog& dialog, const QString& names) {
  // This is the object name Qt gives the name box in its own file dialog; a native system dialog
  // would have no such child.
  auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(edit, nullptr);
  edit->setText(names);
  // A refused name brings up a warning box inside accept(); close it too.
  QTimer::singleShot(2000, &dialog, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      ADD_FAILURE() << box->text().toStdString();
      box->reject();
    }
  });
  // QFileDialog makes accept() protected while QDialog has it public. The call is virtual, so the
  // file dialog's own checks still run.
  static_cast<QDialog&>(dialog).accept();
  if (dialog.isVisible()) {
    ADD_FAILURE() << "the dialog did not take " << names.toStdString();
    dialog.reject();
  }
}

// Runs inspect on the file dialog once it is open; inspect closes it.
void whenDialogOpens(std::function<void(QFileDialog&)> inspect) {
  // Must be called before the dialog is opened, since the opening call blocks until the dialog
  // closes. The timer then ticks in the dialog's own event loop.
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, inspect] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    // Until a file dialog is the active modal window, wait for the next tick.
    if (!dialog) return;
    // Stopped before inspect runs, because inspect may itself wait in an event loop, where another
    // tick would start it a second time.
    timer->stop();
    // The timer is still sending the signal that led here, so it must not be deleted directly.
    timer->deleteLater();
    inspect(*dialog);
  });
  timer->start();
}

QStringList listedNames(QFileDialog& dialog) {
  auto* model = dialog.findChild<QFileSystemModel*>();
  const QModelIndex folder = model->index(dialog.directory().absolutePath());
  // The file system model fills in the background; straight after opening it may have no rows yet.
  EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(folder) > 0; }, 5000)) << "the dialog never listed its folder";
  QStringList names;
  auto* view = dialog.findChild<QAbstractItemView*>("listView");
  // If the view shows a filtering proxy, a row of the file system model that has no counterpart in
  // the proxy is hidden from the user. Without a proxy all rows count as shown.
  auto* proxy = view ? qobject_cast<QSortFilterProxyModel*>(view->model()) : nullptr;
  for (int row = 0; row < model->rowCount(folder); ++row) {
    const QModelIndex index = model->index(row, 0, folder);
    const bool shown = proxy ? proxy->mapFromSource(index).isValid() : true;
    if (shown && !model->isDir(index)) names << model->fileName(index);
  }
  // Sorting goes by character code, so capitals come first: "B.BMP" before "a.bmp".
  names.sort();
  return names;
}

TEST(FileDialogs, OpenDialogOffersThePatternsInOrderAndReturnsEveryChosenFile) {
  TestApplication();
  TempDir dir;
  for (const char* name : {"a.bmp", "B.BMP", "c.jpg"}) dir.write(name, std::string("x"));
  QStringList seenFilters, listed;
  QString seenTitle, seenFilter, seenFolder;
  // The results are only noted down here and compared after the dialog has closed. Capturing by
  // reference works because chooseFiles does not return before that.
  whenDialogOpens([&](QFileDialog& dialog) {
    seenTitle = dialog.windowTitle();
    seenFilters = dialog.nameFilters();
    seenFilter = dialog.selectedNameFilter();
    seenFolder = dialog.directory().absolutePath();
    listed = listedNames(dialog);
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
    acceptWithNames(dialog, "\"a.bmp\" \"B.BMP\"");
  });
  ui::Dialogs dialogs;
  const QStringList chosen = dialogs.chooseFiles(nullptr, "选择要转换的图片文件:",
                                                 {"*.bmp", "*.jpg", "*.gif", "*.png", "*.tiff"},
                                                 QString::fromStdString(dir.path()));
  EXPECT_EQ(seenTitle, "选择要转换的图片文件:");
  EXPECT_EQ(seenFilters, QStringList({"*.bmp", "*.jpg", "*.gif", "*.png", "*.tiff"}));
  EXPECT_EQ(seenFilter, "*.bmp");
  EXPECT_EQ(seenFolder, QString::fromStdString(dir.path()));
  EXPECT_EQ(listed, QStringList({"B.BMP", "a.bmp"})) << "patterns match without regard to case";
  // Sorted so that the order of the chosen files does not matter to this test.
  QStringList sorted = chosen;
  sorted.sort();
  EXPECT_EQ(sorted, QStringList({QString::fromStdString(dir.path() + "/B.BMP"),
                                 QString::fromStdString(dir.path() + "/a.bmp")}));
}

TEST(FileDialogs, EveryTypedNameIsAddedWhateverItsTypeAndWhetherItExists) {
  TestApplication();
  TempDir dir;
  for (const char* name : {"a.bmp", "b.jpg", "c.png"}) dir.write(name, std::string("x"));
  const QString folder = QString::fromStdString(dir.path());
  // Only a.bmp, b.jpg and c.png exist. The names with 缺 are made up, and .png, .tiff and .gif
  // match neither of the patterns offered. An unquoted name with a blank in it is one name, not
  // two.
  const struct {
    const char* typed;
    QStringList names;
  } cases[] = {
      {R"("a.bmp" "b.jpg" "c.png")", {"a.bmp", "b.jpg", "c.png"}},
      {R"("c.png" "缺.tiff" "a.bmp")", {"c.png", "缺.tiff", "a.bmp"}},
      {"缺 少.gif", {"缺 少.gif"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    whenDialogOpens([&](QFileDialog& dialog) {
      // Typed as a person types, into the focused field.
      dialog.activateWindow();
      // Key presses need a window with focus, and a newly opened one may not have it yet.
      ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
      auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
      edit->setFocus();
      edit->insert(QString::fromUtf8(c.typed));
      // The same guard as in acceptWithNames: a warning box would otherwise hold up the key press
      // below for good.
      QTimer::singleShot(2000, &dialog, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          ADD_FAILURE() << box->text().toStdString();
          box->reject();
        }
      });
      // The key is delivered before this returns, so a dialog still visible afterwards has refused
      // the names.
      QTest::keyClick(edit, Qt::Key_Return);
      if (dialog.isVisible()) {
        ADD_FAILURE() << "the dialog did not take the names";
        dialog.reject();
      }
    });
    const QStringList chosen = ui::Dialogs().chooseFiles(nullptr, "t", {"*.bmp", "*.jpg"}, folder);
    QStringList expected;
    for (const QString& name : c.names) expected << folder + "/" + name;
    // Compared unsorted: the names must come back in the order they were typed, c.png first in the
    // second case.
    EXPECT_EQ(chosen, expected);
  }
}

// Tests the splitting by itself, without a dialog. Empty quotes give no path, an absolute path
// ignores the folder, and ".." is resolved, so "../d.gif" in /图 becomes /d.gif. Text without
// quotes is a single name with the blanks around it cut off.
TEST(FileDialogs, TypedNamesAreSplitAtTheirQuotesAndTakenInTheFolder) {
  const struct {
    const char* text;
    QStringList paths;
  } cases[] = {
      {R"("a.bmp" "b.jpg")", {"/图/a.bmp", "/图/b.jpg"}},
      {R"(  "a.bmp"   ""  "sub/b.jpg"  )", {"/图/a.bmp", "/图/sub/b.jpg"}},
      {R"("/elsewhere/c.png" "../d.gif")", {"/elsewhere/c.png", "/d.gif"}},
      {" plain name.bmp ", {"/图/plain name.bmp"}},
      {"", {}},
      {R"("" "")", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ui::TypedFileNames(QString::fromUtf8(c.text), "/图"), c.paths) << c.text;
}

TEST(FileDialogs, PictureDialogTakesOneFileAndLeavesTheCurrentFolderAsItWas) {
  TestApplication();
  TempDir dir;
  const std::string picture = dir.write("图/a.png", std::string("x"));
  const QString before = QDir::currentPath();
  // The current folder belongs to the whole process, so the test moves it to a known place and
  // puts it back at the end.
  QDir::setCurrent(QString::fromStdString(dir.path()));
  QString seenTitle;
  QStringList seenFilters;
  whenDialogOpens([&](QFileDialog& dialog) {
    seenTitle = dialog.windowTitle();
    seenFilters = dialog.nameFilters();
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
    // Moves the dialog elsewhere before accepting, which must not pull the current folder along.
    dialog.setDirectory(QString::fromStdString(dir.path() + "/图"));
    acceptWithNames(dialog, "a.png");
  });
  const QString chosen = ui::Dialogs().choosePicture(nullptr, "请选择图片文件", {"*.png", "*.jpg"});
  EXPECT_EQ(chosen, QString::fromStdString(picture));
  EXPECT_EQ(seenTitle, "请选择图片文件");
  EXPECT_EQ(seenFilters, QStringList({"*.png", "*.jpg"}));
  EXPECT_EQ(QDir::currentPath(), QString::fromStdString(dir.path()));
  QDir::setCurrent(before);
}

TEST(FileDialogs, CancelledDialogsReturnNothing) {
  TestApplication();
  TempDir dir;
  ui::Dialogs dialogs;
  whenDialogOpens([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_TRUE(dialogs.chooseFiles(nullptr, "t", {"*.jpg"}, QString::fromStdString(dir.path())).isEmpty());
  // Each call of whenDialogOpens serves one dialog, so the second needs its own.
  whenDialogOpens([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_TRUE(dialogs.chooseFolder(nullptr, "t", QString::fromStdString(dir.path())).isEmpty());
}

TEST(FileDialogs, FolderDialogStartsAtTheInitialFolderAndReturnsItWithoutTrailingSlash) {
  TestApplication();
  TempDir dir;
  // Cuts the two bytes "/x" off the end, which leaves the path of the folder 子 itself.
  const std::string inner = dir.file("子/x").substr(0, dir.file("子/x").size() - 2);
  QString seenTitle;
  QFileDialog::FileMode seenMode{};
  whenDialogOpens([&](QFileDialog& dialog) {
    seenTitle = dialog.windowTitle();
    seenMode = dialog.fileMode();
    // With no name typed, accepting a folder dialog takes the folder it is showing.
    acceptWithNames(dialog, QString());
  });
  ui::Dialogs dialogs;
  const QString chosen = dialogs.chooseFolder(nullptr, "选择图片来源文件夹:", QString::fromStdString(inner));
  EXPECT_EQ(seenTitle, "选择图片来源文件夹:");
  EXPECT_EQ(seenMode, QFileDialog::Directory);
  EXPECT_EQ(chosen, QString::fromStdString(inner));
}

TEST(FileDialogs, MessageBoxHasTheTextAnOkButtonNoIconAndOurCaption) {
  TestApplication();
  QString text;
  // Starts as a value the box must not have, so the check below cannot pass unless the box was
  // really looked at.
  QMessageBox::Icon icon = QMessageBox::Critical;
  QList<QAbstractButton*>::size_type buttons = 0;
  QString caption;
  // Runs as soon as an event loop does, which here is the one showMessage starts for its box.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    text = box->text();
    caption = box->windowTitle();
    icon = box->icon();
    buttons = box->buttons().size();
    // Closes the box and so lets showMessage return.
    box->button(QMessageBox::Ok)->click();
  });
  ui::Dialogs().showMessage(nullptr, "转换完毕");
  EXPECT_EQ(text, "转换完毕");
  EXPECT_EQ(icon, QMessageBox::NoIcon);
  EXPECT_EQ(buttons, 1);
  EXPECT_EQ(caption, "Vantrel");
}

}  // namespace
}  // namespace vantrel::testing
