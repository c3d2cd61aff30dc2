// Loading a module: the sound one is started and handed out; one that is
// missing, not a shared object, of another build or interface, or without
// the entry is a failure that names it and says why.
#include <gtest/gtest.h>

#include <string>

#include "platform/modules/module_loader.h"
#include "support/temp_dir.h"
#include "tests/platform/modules/test_module.h"
#include "translation/catalogue.h"

namespace vantrel::modules {
namespace {

const std::string kModules = VANTREL_TEST_MODULES;
const ModuleHost kHost{.translate = translation::Tr, .shouldAbandon = nullptr};

TEST(ModuleLoader, SoundModuleIsStartedWithTheProgramsTranslatorAndHandsOutItsTable) {
  auto loaded = LoadModuleFile(kModules + "/sound_module.so", "sound", kHost);
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  const auto* table = static_cast<const testing::TestModuleTable*>(loaded.value());
  const char* designed = "内存不足";
  EXPECT_EQ(table->translated(designed), translation::Tr(designed));
}

TEST(ModuleLoader, EveryModuleThatCannotServeIsANamedFailure) {
  vantrel::testing::TempDir dir;
  const std::string garbage = dir.write("garbage.so", std::string("not a shared object, just text\n"));
  struct Case {
    std::string file;
    std::string reason;  // a part of the failure's text
  } cases[] = {
      {dir.file("missing.so"), "No such file"},
      {garbage, "garbage.so"},
      {kModules + "/entryless_module.so", "vantrel_module"},
      {kModules + "/stale_module.so", "模块属于另一版本 0.0.0-stale, 本程序是 " VANTREL_MODULE_BUILD_EXPECTED},
      {kModules + "/foreign_module.so", "模块接口不是本程序的"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto loaded = LoadModuleFile(c.file, "codec_test", kHost);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().rfind("codec_test 模块无法载入: ", 0), 0u) << loaded.error();
    EXPECT_NE(loaded.error().find(c.reason), std::string::npos) << loaded.error();
  }
}

}  // namespace
}  // namespace vantrel::modules
