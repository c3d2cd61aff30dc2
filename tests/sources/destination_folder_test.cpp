/*
 * Drives the choice of a destination folder from a button click to the label and the stored
 * setting, with a fake standing in for the real dialog. A second store loaded from the same path
 * shows what reached the disk.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "settings/settings_store.h"
#include "sources/destination_folder.h"
#include "sources/support/fake_dialogs.h"
#include "sources/support/test_application.h"
#include "support/temp_dir.h"

namespace vantrel::testing {
namespace {

TEST(DestinationFolder, ChosenFolderIsShownAndStoredCancelKeepsTheOld) {
  TestApplication();
  TempDir dir;
  QWidget window;
  auto* shown = new QLabel(&window);
  auto* choose = new QPushButton(&window);
  auto store = settings::SettingsStore::load(dir.file("set.ini"));
  FakeDialogs dialogs;
  sources::DestinationFolder destination(shown, choose, store, dialogs, &window);
  destination.restore("/旧");

  dialogs.folderToChoose = "/输出/甲";
  choose->click();
  ASSERT_EQ(dialogs.folderRequests.size(), 1u);
  EXPECT_EQ(dialogs.folderRequests[0].prompt, "选择图片要保存到的文件夹:");
  // The restored folder /旧 is not handed to the dialog as its starting point.
  EXPECT_EQ(dialogs.folderRequests[0].initialFolder, "") << "nothing preselected";
  EXPECT_EQ(shown->text(), "/输出/甲");
  EXPECT_EQ(destination.folder(), "/输出/甲");
  EXPECT_EQ(settings::SettingsStore::load(store.path()).destination(), "/输出/甲");

  // An empty answer from the dialog stands for cancel.
  dialogs.folderToChoose.clear();
  choose->click();
  EXPECT_EQ(shown->text(), "/输出/甲");
  EXPECT_EQ(settings::SettingsStore::load(store.path()).destination(), "/输出/甲");
}

}  // namespace
}  // namespace vantrel::testing
