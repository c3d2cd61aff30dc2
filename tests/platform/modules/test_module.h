#pragma once

namespace vantrel::testing {

struct TestModuleTable {
  // The program's text for designed, through the translator the module was started with.
  const char* (*translated)(const char* designed);
};

}  // namespace vantrel::testing
