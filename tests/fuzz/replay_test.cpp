// Every file that once broke a fuzz harness, and the picture suites, fed
// through the same harness: each must keep every property it checks.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/support/harness.h"
#include "imaging/formats/codec.h"
#include "support/heif_files.h"
#include "support/temp_dir.h"

namespace vantrel::fuzz {
namespace {

namespace fs = std::filesystem;

// Runs target over every file below folder; returns how many it saw.
int replayFolder(const std::string& target, const fs::path& folder) {
  int seen = 0;
  if (!fs::exists(folder)) return 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    ++seen;
    const Bytes input = testing::ReadFile(entry.path().string());
    EXPECT_EQ(RunTarget(target, input), "") << target << " on " << entry.path();
  }
  return seen;
}

TEST(FuzzReplay, FilesThatOnceBrokeAHarnessStayFixed) {
  const fs::path root = fs::path(VANTREL_TESTDATA) / "regressions";
  // jpeg-decode replays jpeg's files.
  for (const std::string& target : TargetNames()) replayFolder(target, root / target.substr(0, target.find('-')));
}

TEST(FuzzReplay, PictureSuitesKeepEveryProperty) {
  const fs::path data(VANTREL_TESTDATA);
  EXPECT_GT(replayFolder("bmp", data / "bmpsuite"), 0);
  EXPECT_GT(replayFolder("png", data / "pngsuite" / "png"), 0);
  EXPECT_GT(replayFolder("metadata", data / "metadata"), 0);
}

// The newer formats have no suites here: pictures their encoders write, with
// alpha and without, stand in for them.
TEST(FuzzReplay, PicturesOfTheNewerFormatsKeepEveryProperty) {
  for (int channels : {3, 4}) {
    imaging::Bitmap picture = imaging::Bitmap::create(37, 21, channels).value();
    for (int y = 0; y < 21; ++y)
      for (int x = 0; x < 37 * channels; ++x) picture.row(y)[x] = static_cast<std::uint8_t>(x * 7 + y * 13);
    for (const auto& [target, format] : {std::pair{"webp", imaging::Format::Webp}, {"avif", imaging::Format::Avif},
                                         {"jxl", imaging::Format::Jxl}}) {
      const Bytes file = imaging::EncodePicture(picture, format).value();
      EXPECT_EQ(RunTarget(target, file), "") << target << " with " << channels << " channels";
    }
    testing::HeifPicture heif;
    heif.width = 37;
    heif.height = 21;
    heif.alpha = channels == 4;
    heif.orientation = 6;
    heif.pixels.assign(37 * 21 * channels, 120);
    EXPECT_EQ(RunTarget("heif", testing::WriteHeic(heif)), "") << channels << " channels";
  }
}

}  // namespace
}  // namespace vantrel::fuzz
