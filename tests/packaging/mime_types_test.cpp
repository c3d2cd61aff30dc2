// The menu entry offers the window for every picture type the program reads:
// data/mime-types must follow the format table.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

#include "imaging/formats/format_table.h"

namespace vantrel::testing {
namespace {

std::set<std::string> listedMimeTypes() {
  std::ifstream file(VANTREL_SOURCE_DIR "/data/mime-types");
  std::set<std::string> types;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line[0] != '#') types.insert(line);
  }
  return types;
}

TEST(MimeTypes, EveryFormatTheProgramReadsIsListed) {
  // The shared-mime-info names of the picture formats there are.
  const std::map<std::string, std::string> mimeOf = {
      {".bmp", "image/bmp"},   {".jpg", "image/jpeg"}, {".gif", "image/gif"},   {".png", "image/png"},
      {".tiff", "image/tiff"}, {".webp", "image/webp"}, {".avif", "image/avif"}, {".jxl", "image/jxl"},
      {".heic", "image/heic"}, {".heif", "image/heif"},
  };
  const std::set<std::string> listed = listedMimeTypes();
  ASSERT_FALSE(listed.empty()) << "data/mime-types not found or empty";
  for (const auto& row : imaging::kFormats) {
    const std::string extension(row.extension);
    const auto mime = mimeOf.find(extension);
    ASSERT_NE(mime, mimeOf.end()) << "name the MIME type of " << extension << " in this test";
    EXPECT_TRUE(listed.count(mime->second)) << "data/mime-types lacks " << mime->second << " (" << extension << ")";
  }
}

}  // namespace
}  // namespace vantrel::testing
