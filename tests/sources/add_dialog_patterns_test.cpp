#include <gtest/gtest.h>

#include "sources/add_dialog_patterns.h"

namespace vantrel::sources {
namespace {

TEST(AddDialogPatterns, ChosenFormatFirstThenTheOthersInListOrder) {
  const struct {
    const char* chosen;
    QStringList patterns;
  } cases[] = {
      {".bmp", {"*.bmp", "*.jpg", "*.gif", "*.png", "*.tiff", "*.webp", "*.avif", "*.jxl", "*.heic"}},
      {".png", {"*.png", "*.jpg", "*.bmp", "*.gif", "*.tiff", "*.webp", "*.avif", "*.jxl", "*.heic"}},
      {".tiff", {"*.tiff", "*.jpg", "*.bmp", "*.gif", "*.png", "*.webp", "*.avif", "*.jxl", "*.heic"}},
      {".jpg", {"*.jpg", "*.bmp", "*.gif", "*.png", "*.tiff", "*.webp", "*.avif", "*.jxl", "*.heic"}},
      {"", {"*", "*.jpg", "*.bmp", "*.gif", "*.png", "*.tiff", "*.webp", "*.avif", "*.jxl", "*.heic"}},
      {".heic", {"*.heic", "*.jpg", "*.bmp", "*.gif", "*.png", "*.tiff", "*.webp", "*.avif", "*.jxl"}},
  };
  for (const auto& c : cases) EXPECT_EQ(AddDialogPatterns(c.chosen), c.patterns) << c.chosen;
}

}  // namespace
}  // namespace vantrel::sources
