// The rows whose codec is a module: each module loads from the build tree and
// hands out exactly the functions its row reaches through FromModule, so that
// the module line in imaging/CMakeLists.txt and the row cannot drift apart.
#include <gtest/gtest.h>

#include "imaging/formats/format_table.h"

namespace vantrel::imaging {
namespace {

TEST(CodecModules, EachModuleHandsOutTheFunctionsItsRowHas) {
  int modules = 0;
  for (const FormatRow& row : kFormats) {
    if (row.module.empty()) continue;
    ++modules;
    SCOPED_TRACE(row.module);
    auto table = LoadCodecModule(row.format);
    ASSERT_TRUE(table.ok()) << table.error();
    const CodecTable& codec = *table.value();
    EXPECT_EQ(row.decode != nullptr, codec.decode != nullptr);
    EXPECT_EQ(row.probe != nullptr, codec.probe != nullptr);
    EXPECT_EQ(row.readMetadata != nullptr, codec.readMetadata != nullptr);
    EXPECT_EQ(row.addMetadata != nullptr, codec.addMetadata != nullptr);
    EXPECT_EQ(row.encode != nullptr, codec.encode != nullptr);
    EXPECT_EQ(row.decodeNoting != nullptr, codec.decodeNoting != nullptr);
  }
  EXPECT_GT(modules, 0);
}

}  // namespace
}  // namespace vantrel::imaging
