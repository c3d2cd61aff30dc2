// The source list: Add in both modes with what it asks its dialogs, what it
// stores, the handlers that empty it, the preview and the tip.
#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>

#include "sources/support/source_controls.h"

namespace vantrel::testing {
namespace {

using settings::SourceMode;

void hover(QListWidget* list) {
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), list->viewport()->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &move);
}

TEST(SourceList, AddInFileModeAsksForTheSourceFormatFirstAndStoresTheList) {
  SourceListRig rig;
  rig.dialogs.filesToChoose = {"/图片/a.bmp", "/图片/b.bmp", "/图片/a.bmp"};
  rig.controls.add->click();

  ASSERT_EQ(rig.dialogs.fileRequests.size(), 1u);
  const auto& asked = rig.dialogs.fileRequests[0];
  EXPECT_EQ(asked.title, "选择要转换的图片文件:");
  EXPECT_EQ(asked.patterns, QStringList({"*.bmp", "*.jpg", "*.gif", "*.png", "*.tiff", "*.webp", "*.avif", "*.jxl", "*.heic"}));
  EXPECT_EQ(asked.initialFolder, "/程序");
  EXPECT_EQ(asked.owner, &rig.window);
  EXPECT_EQ(rig.texts(), QStringList({"/图片/a.bmp", "/图片/b.bmp", "/图片/a.bmp"}));

  const auto stored = rig.reloaded();
  EXPECT_EQ(stored.sourceMode(), SourceMode::Files);
  EXPECT_EQ(stored.sourceEntries(), (std::vector<std::string>{"/图片/a.bmp", "/图片/b.bmp", "/图片/a.bmp"}));
}

TEST(SourceList, AddDialogFollowsTheChosenSourceFormat) {
  SourceListRig rig;
  rig.controls.sourceFormat->setCurrentIndex(4);  // ".tiff"
  rig.controls.add->click();
  ASSERT_EQ(rig.dialogs.fileRequests.size(), 1u);
  EXPECT_EQ(rig.dialogs.fileRequests[0].patterns, QStringList({"*.tiff", "*.jpg", "*.bmp", "*.gif", "*.png", "*.webp", "*.avif", "*.jxl", "*.heic"}));
}

TEST(SourceList, AddInFolderModeAppendsTheChosenFolder) {
  SourceListRig rig;
  rig.controls.folderMode->setChecked(true);
  rig.dialogs.folderToChoose = "/图片/假日";
  rig.controls.add->click();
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
  rig.store.setSourceEntries({"/a.jpg", "/b.jpg"});
  rig.controls.clear->click();
  EXPECT_EQ(rig.reloaded().sourceEntries().size(), 2u) << "Clear alone stores nothing";
  rig.controls.add->click();  // cancelled
  EXPECT_TRUE(rig.reloaded().sourceEntries().empty());
}

TEST(SourceList, DeleteRemovesOnlyTheSelectedEntry) {
  SourceListRig rig;
  rig.list->restore(SourceMode::Files, {"/a.jpg", "/b.jpg", "/c.jpg"});
  rig.controls.remove->click();
  EXPECT_EQ(rig.texts().size(), 3) << "nothing selected, nothing removed";
  rig.controls.list->setCurrentRow(1);
  rig.controls.remove->click();
  EXPECT_EQ(rig.texts(), QStringList({"/a.jpg", "/c.jpg"}));
}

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
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::red);
  const std::string path = rig.dir.file("红.png");
  ASSERT_TRUE(picture.save(QString::fromStdString(path)));
  rig.list->restore(SourceMode::Files, {path, rig.dir.file("missing.png")});
  rig.controls.tools->setCurrentIndex(2);

  rig.controls.list->setCurrentRow(0);
  EXPECT_EQ(rig.controls.preview->pixmap().size(), QSize(40, 30));
  EXPECT_EQ(rig.controls.tools->currentIndex(), 2);
  rig.controls.list->setCurrentRow(1);
  EXPECT_TRUE(rig.controls.preview->pixmap().isNull());
}

TEST(SourceList, HoverInFileModeShowsThePreviewPageAndTheTipOnce) {
  SourceListRig rig;
  rig.window.show();
  rig.list->restore(SourceMode::Files, {"/a.jpg", "/b.jpg"});
  rig.controls.tools->setCurrentIndex(2);
  hover(rig.controls.list);
  EXPECT_EQ(rig.controls.tools->currentIndex(), 2) << "no entry selected";
  EXPECT_EQ(rig.list->returnPage(), 2);

  rig.controls.tools->setCurrentIndex(1);
  rig.controls.list->setCurrentRow(1);
  hover(rig.controls.list);
  EXPECT_EQ(rig.controls.tools->currentIndex(), sources::SourceList::kPreviewPage);
  EXPECT_EQ(rig.list->returnPage(), 1);
  EXPECT_TRUE(rig.controls.tip->isVisible());
  EXPECT_EQ(rig.controls.tip->text(), "/b.jpg");

  rig.controls.tip->hide();
  hover(rig.controls.list);
  EXPECT_FALSE(rig.controls.tip->isVisible()) << "the tip comes once per switch";
  EXPECT_EQ(rig.list->returnPage(), 1);
}

TEST(SourceList, FolderModeIgnoresSelectionAndHover) {
  SourceListRig rig;
  rig.window.show();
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
