#include <gtest/gtest.h>

#include "sources/add_dialog_patterns.h"

namespace vantrel::sources {
namespace {

TEST(AddDialogPatterns, ChosenFormatFirstThenTheOthersInListOrder) {
  const struct {
    const char* chosen;
    QStringList patterns;
  } cases[] = {
      {".bmp", {"*.bmp", "*.jpg", "*.gif", "*.png", "*.tiff"}},
      {".png", {"*.png", "*.jpg", "*.bmp", "*.gif", "*.tiff"}},
      {".tiff", {"*.tiff", "*.jpg", "*.bmp", "*.gif", "*.png"}},
      {".jpg", {"*.jpg", "*.bmp", "*.gif", "*.png", "*.tiff"}},
      {"", {"*", "*.jpg", "*.bmp", "*.gif", "*.png", "*.tiff"}},
  };
  for (const auto& c : cases) EXPECT_EQ(AddDialogPatterns(c.chosen), c.patterns) << c.chosen;
}

}  // namespace
}  // namespace vantrel::sources
