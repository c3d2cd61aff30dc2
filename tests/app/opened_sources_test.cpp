// `vantrel FILE_OR_FOLDER...`: what a file manager hands over replaces the
// restored source list, in the mode of the first argument, and is stored.
#include <gtest/gtest.h>

#include <QDir>
#include <QListWidget>
#include <filesystem>

#include "app/opened_sources.h"
#include "app/support/window_fixture.h"
#include "sources/source_list.h"

namespace vantrel::testing {
namespace {

using settings::SourceMode;

// Gives each test two files and two folders that really exist, plus a path to nothing, all as
// absolute paths below the temporary directory. They have to exist because the kind of an
// argument, file or folder, is what the tests turn on.
class OpenedSourcesTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The single byte is not a picture, and the cases below still expect both files as entries.
    a = dir_.write("pictures/甲.jpg", std::string("x"));
    b = dir_.write("pictures/乙.png", std::string("x"));
    folder1 = dir_.path() + "/folders/一";
    folder2 = dir_.path() + "/folders/二";
    std::filesystem::create_directories(folder1);
    std::filesystem::create_directories(folder2);
    missing = dir_.path() + "/nowhere.jpg";
  }
  static QStringList args(std::initializer_list<std::string> paths) {
    QStringList list;
    for (const auto& p : paths) list << QString::fromStdString(p);
    return list;
  }
  // Reads the rows of the widget from top to bottom, so comparisons with it also check the order.
  QStringList listTexts() {
    QStringList texts;
    for (int i = 0; i < form().列表框1->count(); ++i) texts << form().列表框1->item(i)->text();
    return texts;
  }

  std::string a, b, folder1, folder2, missing;
};

TEST_F(OpenedSourcesTest, TheFirstArgumentsKindDecidesTheModeAndTheOtherKindIsLeftOut) {
  struct Case {
    const char* name;
    QStringList given;
    SourceMode mode;
    std::vector<std::string> entries;
    QStringList leftOutNames;  // each must appear in leftOut
  };
  // A path to nothing does not decide the mode: with the missing file first, the folder after it
  // still gives folder mode. With nothing usable the mode is Files and the entries are empty.
  // Usable entries keep the order in which they were given.
  const std::vector<Case> cases = {
      {"files", args({a, b}), SourceMode::Files, {a, b}, {}},
      {"folders", args({folder1, folder2}), SourceMode::Folders, {folder1, folder2}, {}},
      {"file first", args({a, folder1, b}), SourceMode::Files, {a, b}, {QString::fromStdString(folder1)}},
      {"folder first", args({folder1, a, folder2}), SourceMode::Folders, {folder1, folder2},
       {QString::fromStdString(a)}},
      {"missing first", args({missing, folder1}), SourceMode::Folders, {folder1}, {QString::fromStdString(missing)}},
      {"nothing usable", args({missing}), SourceMode::Files, {}, {QString::fromStdString(missing)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const app::OpenedSources opened = app::SourcesFromArguments(c.given);
    EXPECT_EQ(opened.mode, c.mode);
    EXPECT_EQ(opened.entries, c.entries);
    EXPECT_EQ(opened.leftOut.isEmpty(), c.leftOutNames.isEmpty()) << opened.leftOut.toStdString();
    for (const QString& name : c.leftOutNames) EXPECT_TRUE(opened.leftOut.contains(name)) << name.toStdString();
  }
}

TEST_F(OpenedSourcesTest, RelativeArgumentsBecomeAbsolutePaths) {
  // The current directory belongs to the whole process, so it is put back straight after the call,
  // before an expectation can fail.
  const QString before = QDir::currentPath();
  QDir::setCurrent(QString::fromStdString(dir_.path()));
  // The second path also has to lose its "." and ".." steps, because the result is compared with b
  // as text.
  const app::OpenedSources opened = app::SourcesFromArguments({"pictures/甲.jpg", "./pictures/../pictures/乙.png"});
  QDir::setCurrent(before);
  EXPECT_EQ(opened.entries, (std::vector<std::string>{a, b}));
}

TEST_F(OpenedSourcesTest, ReplacesTheRestoredListAndStoresItAsAddDoes) {
  writeSettings("[来源]\n方式=文件\n文件或文件夹=/旧/图片.jpg;\n");
  openWindow();
  // The stored mode is files, but the first argument is a folder. So the mode changes, file a is
  // left out, and the tip has to name it.
  app::OpenSources(window_->sourceList(), args({folder1, a, folder2}));

  EXPECT_TRUE(form().单选框1->isChecked());  // 来自目录
  EXPECT_EQ(listTexts(), args({folder1, folder2}));
  const std::string stored = settingsText();
  EXPECT_NE(stored.find("方式=文件夹"), std::string::npos) << stored;
  // Each entry is followed by a semicolon, the last one included.
  EXPECT_NE(stored.find("文件或文件夹=" + folder1 + ";" + folder2 + ";"), std::string::npos) << stored;
  EXPECT_EQ(stored.find("/旧/图片.jpg"), std::string::npos) << stored;
  EXPECT_TRUE(form().气球提示框1->text().contains(QString::fromStdString(a)));
}

// Here the arguments yield an empty list, and replacing with it would wipe what the user had
// stored. The list and the file must stay as they are, and only the tip tells of the missing path.
TEST_F(OpenedSourcesTest, NothingUsableKeepsTheRestoredList) {
  writeSettings("[来源]\n方式=文件\n文件或文件夹=/旧/图片.jpg;\n");
  openWindow();
  app::OpenSources(window_->sourceList(), args({missing}));
  EXPECT_EQ(listTexts(), QStringList{"/旧/图片.jpg"});
  EXPECT_NE(settingsText().find("/旧/图片.jpg"), std::string::npos);
  EXPECT_TRUE(form().气球提示框1->text().contains(QString::fromStdString(missing)));
}

}  // namespace
}  // namespace vantrel::testing
