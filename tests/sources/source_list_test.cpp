// The source list: Add in both modes with what it asks its dialogs, what it
// stores, the handlers that empty it, the preview and the tip.
#include <gtest/gtest.h>

#include <fstream>

#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include "imaging/formats/codec.h"
#include "imaging/formats/format_table.h"
#include "sources/support/source_controls.h"
#include "support/heif_files.h"

namespace vantrel::testing {
namespace {

using settings::SourceMode;

// QListWidget takes its mouse events on the viewport, so the move goes there and not to the list
// itself. sendEvent() runs the handlers before it returns, so a test can check pages and tip on
// the next line.
void hover(QListWidget* list) {
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), list->viewport()->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &move);
}

// The rig has ".bmp" chosen, so "*.bmp" leads the patterns and the other formats follow in their
// fixed order. The repeated a.bmp must survive both in the widget and in the stored entries: the
// list doesn't drop duplicates.
TEST(SourceList, AddInFileModeAsksForTheSourceFormatFirstAndStoresTheList) {
  SourceListRig rig;
  rig.dialogs.filesToChoose = {"/图片/a.bmp", "/图片/b.bmp", "/图片/a.bmp"};
  rig.controls.add->click();

  ASSERT_EQ(rig.dialogs.fileRequests.size(), 1u);
  const auto& asked = rig.dialogs.fileRequests[0];
  EXPECT_EQ(asked.title, "选择要转换的图片文件:");
  EXPECT_EQ(asked.patterns, QStringList({"*.bmp", "*.jpg *.jpeg *.jpe *.jfif *.jif", "*.gif", "*.png", "*.tiff *.tif", "*.webp", "*.avif", "*.jxl",
                                          "*.heic *.heif *.hif"}));
  EXPECT_EQ(asked.initialFolder, "/程序");
  EXPECT_EQ(asked.owner, &rig.window);
  EXPECT_EQ(rig.texts(), QStringList({"/图片/a.bmp", "/图片/b.bmp", "/图片/a.bmp"}));

  // A second store loaded from the same set.ini shows what reached the disk, not what the rig's
  // own store holds in memory.
  const auto stored = rig.reloaded();
  EXPECT_EQ(stored.sourceMode(), SourceMode::Files);
  EXPECT_EQ(stored.sourceEntries(), (std::vector<std::string>{"/图片/a.bmp", "/图片/b.bmp", "/图片/a.bmp"}));
}

TEST(SourceList, AddDialogFollowsTheChosenSourceFormat) {
  SourceListRig rig;
  // setCurrentIndex() doesn't emit activated(), the signal that the emptying test below uses, so
  // this changes only the format that Add reads. "*.tiff *.tif" moves to the front and "*.bmp"
  // falls back to its place after the JPEG patterns.
  rig.controls.sourceFormat->setCurrentIndex(4);  // ".tiff"
  rig.controls.add->click();
  ASSERT_EQ(rig.dialogs.fileRequests.size(), 1u);
  EXPECT_EQ(rig.dialogs.fileRequests[0].patterns, QStringList({"*.tiff *.tif", "*.jpg *.jpeg *.jpe *.jfif *.jif", "*.bmp", "*.gif", "*.png",
                                                                  "*.webp", "*.avif", "*.jxl", "*.heic *.heif *.hif"}));
}

TEST(SourceList, AddInFolderModeAppendsTheChosenFolder) {
  SourceListRig rig;
  // Both radio buttons have the window as parent and exclude each other, so this also unchecks
  // fileMode. setChecked() emits toggled() but not clicked().
  rig.controls.folderMode->setChecked(true);
  rig.dialogs.folderToChoose = "/图片/假日";
  rig.controls.add->click();
  // The root is the one folder whose path is nothing but a slash. It must come through whole,
  // though a dropped folder loses its trailing slash in a later test.
  rig.dialogs.folderToChoose = "/";
  rig.controls.add->click();

  ASSERT_EQ(rig.dialogs.folderRequests.size(), 2u);
  EXPECT_EQ(rig.dialogs.folderRequests[0].prompt, "选择图片来源文件夹:");
  EXPECT_EQ(rig.dialogs.folderRequests[0].initialFolder, "/程序");
  EXPECT_TRUE(rig.dialogs.fileRequests.empty());
  EXPECT_EQ(rig.texts(), QStringList({"/图片/假日", "/"}));
  EXPECT_EQ(rig.reloaded().sourceMode(), SourceMode::Folders);
  EXPECT_EQ(rig.reloaded().sourceEntries(), (std::vector<std::string>{"/图片/假日", "/"}));
}

TEST(SourceList, CancelledAddStillStoresTheListAsItStands) {
  SourceListRig rig;
  rig.list->restore(SourceMode::Files, {"/a.jpg", "/b.jpg"});
  // The entries are put into set.ini as well as into the widget, so that the two can differ after
  // Clear: the widget is empty while the file still has two entries.
  ASSERT_TRUE(rig.store.setSourceEntries({"/a.jpg", "/b.jpg"}));
  rig.controls.clear->click();
  EXPECT_EQ(rig.reloaded().sourceEntries().size(), 2u) << "Clear alone stores nothing";
  // filesToChoose is empty, which the fake returns as a cancelled dialog. Add writes the list even
  // so, and that is how the earlier Clear reaches the file.
  rig.controls.add->click();  // cancelled
  EXPECT_TRUE(rig.reloaded().sourceEntries().empty());
}

TEST(SourceList, DeleteRemovesOnlyTheSelectedEntry) {
  SourceListRig rig;
  rig.list->restore(SourceMode::Files, {"/a.jpg", "/b.jpg", "/c.jpg"});
  // After restore() no row is current, so Delete has nothing to act on and must leave all three
  // entries.
  rig.controls.remove->click();
  EXPECT_EQ(rig.texts().size(), 3) << "nothing selected, nothing removed";
  rig.controls.list->setCurrentRow(1);
  rig.controls.remove->click();
  EXPECT_EQ(rig.texts(), QStringList({"/a.jpg", "/c.jpg"}));
}

// Each case starts from a new rig with two entries and triggers one handler. Clicking a radio
// button that is already checked emits clicked() but not toggled(), so the second case fails if
// the emptying hangs on a change of state.
TEST(SourceList, ModeClicksAndSourceFormatChoiceEmptyTheList) {
  const struct {
    const char* what;
    std::function<void(SourceListRig&)> act;
  } cases[] = {
      {"folder mode", [](SourceListRig& r) { r.controls.folderMode->click(); }},
      {"file mode, already checked", [](SourceListRig& r) { r.controls.fileMode->click(); }},
      {"source format, same item", [](SourceListRig& r) { emit r.controls.sourceFormat->activated(1); }},
      {"source format, other item", [](SourceListRig& r) { emit r.controls.sourceFormat->activated(3); }},
      {"clear", [](SourceListRig& r) { r.controls.clear->click(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SourceListRig rig;
    rig.list->restore(SourceMode::Files, {"/a.jpg", "/b.jpg"});
    c.act(rig);
    EXPECT_EQ(rig.controls.list->count(), 0);
    EXPECT_TRUE(rig.store.sourceEntries().empty()) << "nothing was stored";
  }
}

TEST(SourceList, SelectingAFileLoadsItIntoThePreviewWithoutChangingPage) {
  SourceListRig rig;
  // At 40 x 30 the picture is smaller than the 329 x 341 preview label, so the pixmap must keep
  // its exact size; the preview doesn't enlarge. The non-ASCII file name also takes the path
  // through the UTF-8 conversions.
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::red);
  const std::string path = rig.dir.file("红.png");
  ASSERT_TRUE(picture.save(QString::fromStdString(path)));
  rig.list->restore(SourceMode::Files, {path, rig.dir.file("missing.png")});
  rig.controls.tools->setCurrentIndex(2);

  rig.controls.list->setCurrentRow(0);
  EXPECT_EQ(rig.controls.preview->pixmap().size(), QSize(40, 30));
  EXPECT_EQ(rig.controls.tools->currentIndex(), 2);
  // A file that can't be loaded must clear the label. Otherwise the red picture of row 0 would
  // stay beside the name of another file.
  rig.controls.list->setCurrentRow(1);
  EXPECT_TRUE(rig.controls.preview->pixmap().isNull());
}

// Qt reads none of these; the preview shows them with our decoders, turned
// upright as the file says and fitted into the box.
TEST(SourceList, PreviewShowsAvifJpegXlAndHeif) {
  SourceListRig rig;
  imaging::Bitmap small = imaging::Bitmap::create(40, 30).value();
  std::vector<std::string> paths;
  for (imaging::Format format : {imaging::Format::Avif, imaging::Format::Jxl}) {
    const std::string path = rig.dir.file(std::string("a") + std::string(imaging::ExtensionForFormat(format)));
    const Bytes bytes = imaging::EncodePicture(small, format).value();
    // The stream is a temporary, closed at the end of the statement, so the file is complete on
    // disk before the list opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    paths.push_back(path);
  }
  vantrel::testing::HeifPicture turned;
  turned.width = 40;
  turned.height = 30;
  // EXIF orientation 6 asks for a quarter turn clockwise on display. The 40 x 30 pixels must
  // therefore appear as 30 x 40, which the last check tells apart from an unturned picture.
  turned.orientation = 6;
  turned.pixels.assign(40 * 30 * 3, 200);
  const Bytes heic = vantrel::testing::WriteHeic(turned);
  paths.push_back(rig.dir.file("turned.heic"));
  std::ofstream(paths.back(), std::ios::binary).write(reinterpret_cast<const char*>(heic.data()), heic.size());
  rig.list->restore(SourceMode::Files, paths);
  for (int row : {0, 1}) {
    rig.controls.list->setCurrentRow(row);
    EXPECT_EQ(rig.controls.preview->pixmap().size(), QSize(40, 30)) << paths[row];
  }
  rig.controls.list->setCurrentRow(2);
  EXPECT_EQ(rig.controls.preview->pixmap().size(), QSize(30, 40));
}

TEST(SourceList, HoverInFileModeShowsThePreviewPageAndTheTipOnce) {
  SourceListRig rig;
  rig.window.show();
  rig.list->restore(SourceMode::Files, {"/a.jpg", "/b.jpg"});
  rig.controls.tools->setCurrentIndex(2);
  // With no entry selected the page stays at 2, yet returnPage() already gives 2.
  hover(rig.controls.list);
  EXPECT_EQ(rig.controls.tools->currentIndex(), 2) << "no entry selected";
  EXPECT_EQ(rig.list->returnPage(), 2);

  // Selecting row 1 leaves page 1 open; it's the hover that switches to the preview. returnPage()
  // must then name the page that was left, 1.
  rig.controls.tools->setCurrentIndex(1);
  rig.controls.list->setCurrentRow(1);
  hover(rig.controls.list);
  EXPECT_EQ(rig.controls.tools->currentIndex(), rig.list->previewPage());
  EXPECT_EQ(rig.list->returnPage(), 1);
  EXPECT_TRUE(rig.controls.tip->isVisible());
  EXPECT_EQ(rig.controls.tip->text(), "/b.jpg");

  // Hiding the tip by hand makes a second showing visible to the test. This hover starts on the
  // preview page, and returnPage() must stay 1: taking the current page again would make the
  // preview its own return page.
  rig.controls.tip->hide();
  hover(rig.controls.list);
  EXPECT_FALSE(rig.controls.tip->isVisible()) << "the tip comes once per switch";
  EXPECT_EQ(rig.list->returnPage(), 1);
}

TEST(SourceList, FolderModeIgnoresSelectionAndHover) {
  SourceListRig rig;
  rig.window.show();
  // The entry is a real folder, so the hover has a valid selected row and only the mode can hold
  // it back. returnPage() keeps 0 although page 3 is open, unlike in file mode, where it followed
  // the open page.
  rig.list->restore(SourceMode::Folders, {rig.dir.path()});
  rig.controls.tools->setCurrentIndex(3);
  rig.controls.list->setCurrentRow(0);
  hover(rig.controls.list);
  EXPECT_EQ(rig.controls.tools->currentIndex(), 3);
  EXPECT_EQ(rig.list->returnPage(), 0);
  EXPECT_FALSE(rig.controls.tip->isVisible());
}

}  // namespace
}  // namespace vantrel::testing

namespace vantrel::testing {
namespace {

// Drops the paths on the list the way a file manager does.
bool drop(QListWidget* list, const QStringList& paths) {
  // Both events hold only a pointer to the data, so it must outlive them. As in a real drag, the
  // drop is sent only after the enter event was accepted; false means that the list refused one of
  // the two.
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
  data.setUrls(urls);
  const QPoint at(5, 5);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &dropped);
  return dropped.isAccepted();
}

TEST(SourceList, DroppedPicturesAreAddedInFileModeAndStoredTheRestIsNamedAsIgnored) {
  SourceListRig rig;
  rig.window.show();
  // The files contain just "x", so a picture is recognised without decoding it, and "B.JPEG" shows
  // that the case of the extension doesn't matter.
  const QString a = QString::fromStdString(rig.dir.write("in/a.png", std::string("x")));
  const QString b = QString::fromStdString(rig.dir.write("in/B.JPEG", std::string("x")));
  const QString text = QString::fromStdString(rig.dir.write("in/说明.txt", std::string("x")));
  const QString folder = QString::fromStdString(rig.dir.path() + "/in");
  rig.list->restore(SourceMode::Files, {"/早/有.bmp"});
  // Of the four paths the text file and the folder don't fit, which gives the 2 in the tip. The
  // pictures go behind the existing entry in the order of the drop.
  ASSERT_TRUE(drop(rig.controls.list, {a, text, b, folder}));
  EXPECT_EQ(rig.texts(), QStringList({"/早/有.bmp", a, b}));
  EXPECT_EQ(rig.reloaded().sourceEntries(),
            (std::vector<std::string>{"/早/有.bmp", a.toStdString(), b.toStdString()}));
  EXPECT_EQ(rig.reloaded().sourceMode(), SourceMode::Files);
  EXPECT_TRUE(rig.controls.tip->isVisible());
  EXPECT_EQ(rig.controls.tip->text(), "已忽略 2 项: 来自文件时只添加图片文件");
}

TEST(SourceList, DroppedFoldersAreAddedInFolderModeAndFilesIgnored) {
  SourceListRig rig;
  rig.window.show();
  const QString file = QString::fromStdString(rig.dir.write("甲/a.png", std::string("x")));
  const QString first = QString::fromStdString(rig.dir.path() + "/甲");
  // Cutting two bytes takes "/x" off the end and leaves the path of the folder 乙. Both characters
  // are single bytes in UTF-8, so the folder name stays whole.
  const QString second = QString::fromStdString(rig.dir.file("乙/x").substr(0, rig.dir.file("乙/x").size() - 2));
  rig.list->restore(SourceMode::Folders, {});
  // The second folder arrives with a trailing slash and must be listed without it.
  ASSERT_TRUE(drop(rig.controls.list, {first, file, second + "/"}));
  EXPECT_EQ(rig.texts(), QStringList({first, second}));
  EXPECT_EQ(rig.reloaded().sourceMode(), SourceMode::Folders);
  EXPECT_EQ(rig.controls.tip->text(), "已忽略 1 项: 来自目录时只添加文件夹");

  rig.controls.tip->hide();
  // A drop with nothing that fits is still accepted, and the tip still comes up to say why the
  // list didn't change.
  ASSERT_TRUE(drop(rig.controls.list, {file}));
  EXPECT_EQ(rig.texts(), QStringList({first, second})) << "nothing that fits: nothing added";
  EXPECT_TRUE(rig.controls.tip->isVisible());
}

TEST(SourceList, TheTipFollowsTheSelection) {
  SourceListRig rig;
  rig.window.show();
  rig.list->restore(SourceMode::Files, {"/a.jpg", "/b.jpg"});
  rig.controls.list->setCurrentRow(0);
  hover(rig.controls.list);
  EXPECT_EQ(rig.controls.tip->text(), "/a.jpg");
  // No hover follows this selection: a tip that is already up must take the new path by itself.
  rig.controls.list->setCurrentRow(1);
  EXPECT_TRUE(rig.controls.tip->isVisible());
  EXPECT_EQ(rig.controls.tip->text(), "/b.jpg");
}

}  // namespace
}  // namespace vantrel::testing
