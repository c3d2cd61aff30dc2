// A module for the loader's tests, built in several variants: a sound one,
// one of another program version, one of another interface, one without the
// entry.
#include "platform/modules/module_interface.h"
#include "tests/platform/modules/test_module.h"

namespace {

const char* (*programTr)(const char*) = nullptr;

[[maybe_unused]] void start(const vantrel::modules::ModuleHost& host) { programTr = host.translate; }

// Shows that start ran before the table was used.
const char* translated(const char* designed) { return programTr ? programTr(designed) : nullptr; }

constexpr vantrel::testing::TestModuleTable kTable{translated};

}  // namespace

#ifndef TEST_MODULE_NO_ENTRY
extern "C" __attribute__((visibility("default"))) const vantrel::modules::ModuleHeader* vantrel_module() {
  static const vantrel::modules::ModuleHeader header{TEST_MODULE_INTERFACE, TEST_MODULE_BUILD, start, &kTable};
  return &header;
}
#endif
