/*
 * Checks the list of file patterns offered by the add dialog: the chosen format comes first and
 * the others follow in a fixed order without repeating it.
 */
#include <gtest/gtest.h>

#include "sources/add_dialog_patterns.h"

namespace vantrel::sources {
namespace {

TEST(AddDialogPatterns, ChosenFormatFirstThenTheOthersInListOrderEachWithAllItsExtensions) {
  const QString jpg = "*.jpg *.jpeg *.jpe *.jfif *.jif";
  const QString tiff = "*.tiff *.tif";
  const QString heif = "*.heic *.heif *.hif";
  // Extensions of one format share one entry, so choosing .tiff moves "*.tiff *.tif" to the front
  // as a whole. An empty choice puts "*" first and keeps all the formats behind it.
  const struct {
    const char* chosen;
    QStringList patterns;
  } cases[] = {
      {".bmp", {"*.bmp", jpg, "*.gif", "*.png", tiff, "*.webp", "*.avif", "*.jxl", heif}},
      {".png", {"*.png", jpg, "*.bmp", "*.gif", tiff, "*.webp", "*.avif", "*.jxl", heif}},
      {".tiff", {tiff, jpg, "*.bmp", "*.gif", "*.png", "*.webp", "*.avif", "*.jxl", heif}},
      {".jpg", {jpg, "*.bmp", "*.gif", "*.png", tiff, "*.webp", "*.avif", "*.jxl", heif}},
      {"", {"*", jpg, "*.bmp", "*.gif", "*.png", tiff, "*.webp", "*.avif", "*.jxl", heif}},
      {".heic", {heif, jpg, "*.bmp", "*.gif", "*.png", tiff, "*.webp", "*.avif", "*.jxl"}},
  };
  for (const auto& c : cases) EXPECT_EQ(AddDialogPatterns(c.chosen), c.patterns) << c.chosen;
}

}  // namespace
}  // namespace vantrel::sources
