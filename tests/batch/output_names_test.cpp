// A result's bytes always match its name: .jfif and .jif are JPEG names, and a
// name of no known format (.psd, .bak, none) gets the format its source was
// decoded from, whichever operation writes it.
#include <gtest/gtest.h>

#include "batch/support/fault_fixtures.h"
#include "imaging/formats/format_table.h"
#include "support/heif_files.h"

namespace vantrel::testing {
namespace {

using batch::SourceMode;
using imaging::Format;

// The three operations that name a result after its source.
std::vector<std::pair<const char*, batch::OperationParams>> NamingOperations() {
  batch::WatermarkParams watermark;
  watermark.watermarkImage = Encoded(Painted(4, 4, [](int, int) { return Colour{0, 0, 255}; }), Format::Bmp);
  return {{"scale", batch::ScaleParams{.percent = 50}},
          {"crop", batch::CropParams{.x = 0, .y = 0, .width = 6, .height = 4}},
          {"watermark", watermark}};
}

TEST(OutputNames, EveryOperationWritesTheFormatItsResultIsNamedFor) {
  const struct {
    const char* name;
    Format content;
    Format written;
  } sources[] = {
      {"a.jfif", Format::Jpeg, Format::Jpeg}, {"b.JIF", Format::Bmp, Format::Jpeg},
      {"c.psd", Format::Png, Format::Png},    {"d.bak", Format::Bmp, Format::Bmp},
      {"h.webp", Format::Png, Format::Webp},
      {"e", Format::Gif, Format::Gif},        {"f.old", Format::Tiff, Format::Tiff},
      {"g.jpg", Format::Png, Format::Jpeg},
  };
  const auto operations = NamingOperations();
  for (const auto& [what, operation] : operations) {
    SCOPED_TRACE(what);
    TempDir dir;
    std::vector<std::string> paths;
    for (int i = 0; i < static_cast<int>(std::size(sources)); ++i)
      paths.push_back(dir.write(std::string("in/") + sources[i].name, IndexedPicture(i, sources[i].content)));
    const std::string out = Folder(dir, "out");
    const auto report = batch::RunBatch(MakeRequest(SourceMode::Files, paths, out, operation, 2));
    EXPECT_TRUE(report.failures.empty()) << report.failures[0].reason;
    for (const auto& source : sources) {
      const Bytes written = ReadFile(out + "/" + source.name);
      const imaging::FormatRow* row = imaging::SniffFormat(written);
      ASSERT_NE(row, nullptr) << source.name;
      EXPECT_EQ(row->format, source.written) << source.name;
    }
  }
}

// We read HEIF but cannot write it: a result named after a .heic source is a
// JPEG under .jpg, not a failure.
TEST(OutputNames, ResultsOfAFormatWeOnlyReadAreJpegsUnderJpg) {
  HeifPicture picture{.width = 16, .height = 12};
  picture.pixels.assign(16 * 12 * 3, 128);
  const Bytes heic = WriteHeic(picture);
  if (heic.empty()) GTEST_SKIP() << "libheif cannot write HEIC here";
  const auto operations = NamingOperations();
  for (const auto& [what, operation] : operations) {
    SCOPED_TRACE(what);
    TempDir dir;
    const std::string source = dir.write("in/phone.HEIC", heic);
    const std::string out = Folder(dir, "out");
    const auto report = batch::RunBatch(MakeRequest(SourceMode::Files, {source}, out, operation, 1));
    EXPECT_TRUE(report.failures.empty()) << report.failures[0].reason;
    const imaging::FormatRow* row = imaging::SniffFormat(ReadFile(out + "/phone.jpg"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->format, Format::Jpeg);
  }
}

}  // namespace
}  // namespace vantrel::testing
