/*
 * Checks which files are offered as reference pictures: the extension test on bare paths, then the
 * candidate list built from chosen files or from chosen folders on disk.
 */
#include "pickers/reference_candidates.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace vantrel::pickers {
namespace {

TEST(HasReferenceExtension, AcceptsExactlyTheFiveLowerCaseExtensions) {
  struct Case {
    const char* path;
    bool listed;
  };
  // Case matters and only the last suffix counts, so a.txt.bmp passes and a.bmp.txt does not. A
  // dot in a folder name is no extension.
  const Case cases[] = {
      {"/p/a.bmp", true},    {"/p/a.jpg", true},      {"/p/a.png", true},      {"/p/a.gif", true},
      {"/p/a.tiff", true},   {"/p/a.JPG", false},     {"/p/a.Png", false},     {"/p/a.jpeg", false},
      {"/p/a.tif", false},   {"/p/a.bmp.txt", false}, {"/p/a.txt.bmp", true},  {"/p/a", false},
      {"/p.jpg/a", false},   {"/p/a.", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HasReferenceExtension(c.path), c.listed) << c.path;
}

TEST(ReferenceCandidates, FileModeListsEveryEntryAsItStands) {
  const QStringList entries{"/x/b.JPG", "/x/notes.txt", "/x/a.png", "/x/a.png"};
  EXPECT_EQ(ReferenceCandidates(true, entries), entries);
}

TEST(ReferenceCandidates, FolderModeListsEachFolderPicturesInOrder) {
  vantrel::testing::TempDir dir;
  for (const char* name : {"one/b.jpg", "one/a.png", "one/C.JPG", "one/d.jpeg", "one/e.tiff", "one/readme",
                           "two/z.gif", "two/y.bmp", "two/x.Bmp"}) {
    // The content is no picture at all: files are listed by name, without being decoded.
    dir.write(name, std::string("x"));
  }
  const QString one = QString::fromStdString(dir.path() + "/one");
  const QString two = QString::fromStdString(dir.path() + "/two");
  // Folders keep the order given, two before one, while the files within each are sorted by name.
  EXPECT_EQ(ReferenceCandidates(false, {two, one}),
            (QStringList{two + "/y.bmp", two + "/z.gif", one + "/a.png", one + "/b.jpg", one + "/e.tiff"}));
  EXPECT_TRUE(ReferenceCandidates(false, {one + "/missing"}).isEmpty());
}

}  // namespace
}  // namespace vantrel::pickers
