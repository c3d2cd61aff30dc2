#include "imaging/operations/reencode.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "codec_test_pictures.h"
#include "imaging/formats/jpeg/jpeg_codec.h"
#include "imaging/formats/png/png_codec.h"
#include "imaging/formats/format_table.h"
#include "support/temp_dir.h"

namespace vantrel::imaging {
namespace {

namespace fs = std::filesystem;
using vantrel::testing::FileNames;
using vantrel::testing::ReadFile;
using vantrel::testing::TempDir;

const Bytes kSentinel = {'k', 'e', 'e', 'p'};

Bytes PngSource(int width = 40, int height = 30) {
  return testing::ValueOrFail(EncodePng(testing::NaturalPicture(width, height, 3)));
}

bool StartsWith(const Bytes& bytes, std::string_view magic) {
  return bytes.size() >= magic.size() &&
         std::equal(magic.begin(), magic.end(), bytes.begin(),
                    [](char m, std::uint8_t b) { return static_cast<std::uint8_t>(m) == b; });
}

TEST(ReencodePicture, TooShortSourceFailsAndChangesNothing) {
  TempDir dir;
  Bytes result = kSentinel;
  std::string reason;
  EXPECT_FALSE(ReencodePicture(Bytes{'B', 'M'}, Format::Png, dir.file("a"), &result, {}, &reason));
  EXPECT_EQ(result, kSentinel);
  EXPECT_FALSE(reason.empty());
  EXPECT_TRUE(FileNames(dir.path()).empty());
}

TEST(ReencodePicture, SavePathGetsTheFormatsExtensionUnlessItEndsInIt) {
  const struct {
    const char* savedAs;
    Format format;
    const char* written;
    std::string_view magic;
  } cases[] = {
      {"a", Format::Jpeg, "a.jpg", "\xFF\xD8\xFF"},
      {"a.JPG", Format::Jpeg, "a.JPG", "\xFF\xD8\xFF"},
      {"a.jpeg", Format::Jpeg, "a.jpeg.jpg", "\xFF\xD8\xFF"},
      {"a.tif", Format::Tiff, "a.tif.tiff", "II*"},
      {"a.Tiff", Format::Tiff, "a.Tiff", "II*"},
      {"a", Format::Png, "a.png", "\x89PNG"},
      {"a", Format::Gif, "a.gif", "GIF89a"},
      {"a", Format::Bmp, "a.bmp", "BM"},
  };
  const Bytes source = PngSource();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.savedAs) + " as " + std::string(ExtensionForFormat(c.format)));
    TempDir dir;
    Bytes result;
    std::string reason;
    ASSERT_TRUE(ReencodePicture(source, c.format, dir.file(c.savedAs), &result, {}, &reason)) << reason;
    EXPECT_EQ(FileNames(dir.path()), std::vector<std::string>{c.written});
    const Bytes written = ReadFile(dir.file(c.written));
    EXPECT_TRUE(StartsWith(written, c.magic));
    EXPECT_EQ(written, result);
    EXPECT_EQ(PictureWidth(written), 40);
    EXPECT_EQ(PictureHeight(written), 30);
  }
}

TEST(ReencodePicture, SourceIsDecodedByContentNotByName) {
  TempDir dir;
  const std::string misnamed = dir.write("photo.bmp", testing::ValueOrFail(EncodeJpeg(testing::NaturalPicture(64, 48), {})));
  Bytes result;
  std::string reason;
  ASSERT_TRUE(ReencodePicture(ReadFile(misnamed), Format::Png, dir.file("out"), &result, {}, &reason)) << reason;
  EXPECT_TRUE(StartsWith(ReadFile(dir.file("out.png")), "\x89PNG"));
  EXPECT_EQ(PictureWidth(result), 64);
}

TEST(ReencodePicture, BlankSavePathOnlyReturnsTheBytes) {
  TempDir dir;
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());  // where a relative blank name would land
  Bytes result;
  EXPECT_TRUE(ReencodePicture(PngSource(), Format::Jpeg, "  ", &result));
  fs::current_path(before);
  EXPECT_TRUE(StartsWith(result, "\xFF\xD8\xFF"));
  EXPECT_TRUE(FileNames(dir.path()).empty());
}

TEST(ReencodePicture, UnknownFormatOrUndecodableSourceFails) {
  TempDir dir;
  const struct {
    const char* name;
    Bytes source;
    Format format;
  } cases[] = {
      {"format 0", PngSource(), static_cast<Format>(0)},
      {"format 10", PngSource(), static_cast<Format>(10)},
      {"a format only read", PngSource(), Format::Heif},
      {"not a picture", Bytes(100, 'x'), Format::Png},
      {"damaged PNG", testing::Prefix(PngSource(), 60), Format::Jpeg},
  };
  for (const auto& c : cases) {
    Bytes result = kSentinel;
    std::string reason;
    EXPECT_FALSE(ReencodePicture(c.source, c.format, dir.file("a"), &result, {}, &reason)) << c.name;
    EXPECT_EQ(result, kSentinel) << c.name;
    EXPECT_FALSE(reason.empty()) << c.name;
  }
  EXPECT_TRUE(FileNames(dir.path()).empty());
}

TEST(ReencodePicture, FailedWriteIsAFailureWithAReason) {
  TempDir dir;
  const std::string aFile = dir.write("plain.txt", std::string("not a folder"));
  const fs::path locked = dir.file("locked/x");
  fs::remove(locked);
  fs::permissions(locked.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
  // Root writes into read-only folders anyway; that row proves nothing then.
  const bool lockHolds = !std::ofstream(locked.parent_path() / "probe").is_open();
  const struct {
    const char* name;
    std::string savePath;
  } cases[] = {
      {"missing folder", dir.path() + "/missing/a"},
      {"a file where the folder should be", aFile + "/a"},
      {"read-only folder", (locked.parent_path() / "a").string()},
  };
  for (const auto& c : cases) {
    if (std::string(c.name) == "read-only folder" && !lockHolds) continue;
    Bytes result = kSentinel;
    std::string reason;
    EXPECT_FALSE(ReencodePicture(PngSource(), Format::Jpeg, c.savePath, &result, {}, &reason)) << c.name;
    EXPECT_EQ(result, kSentinel) << c.name;
    EXPECT_FALSE(reason.empty()) << c.name;
  }
  fs::permissions(locked.parent_path(), fs::perms::owner_all);
}

TEST(PictureSize, NonPicturesMeasureZero) {
  for (const Bytes& bytes : {Bytes{}, Bytes{'G', 'I'}, Bytes(64, 0), Bytes{0x89, 'P', 'N', 'G'}}) {
    EXPECT_EQ(PictureWidth(bytes), 0);
    EXPECT_EQ(PictureHeight(bytes), 0);
  }
}

TEST(FormatCodeForExtension, NamesOfTheSameFormatGiveItsCode) {
  const struct {
    const char* extension;
    Format code;
  } cases[] = {
      {"png", Format::Png},  {"PNG", Format::Png},   {"Jpg", Format::Jpeg}, {"jpg", Format::Jpeg}, {"jpeg", Format::Jpeg}, {"JPE", Format::Jpeg},
      {"gif", Format::Gif},  {"tif", Format::Tiff},  {"TIFF", Format::Tiff}, {"bmp", Format::Bmp},  {"", Format::Bmp},      {"txt", Format::Bmp},
      {"jp", Format::Bmp},   {"tiffx", Format::Bmp},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatCodeForExtension(c.extension), c.code) << c.extension;
}

}  // namespace
}  // namespace vantrel::imaging
