#pragma once
#include <cstdint>

// What a separately loaded module and the program that loads it agree on.
// The first two fields of ModuleHeader keep their place in every version, so
// a module of another build is recognised and refused before anything else
// of it is read.
namespace vantrel::modules {

// Raise whenever anything a module hands over changes shape.
inline constexpr std::uint32_t kModuleInterface = 2;

// What the program lends a module when it starts it.
struct ModuleHost {
  const char* (*translate)(const char* designed);
  // Whether the picture the calling worker is on is to be given up; nullptr
  // for a module that works on no picture.
  bool (*shouldAbandon)();
};

struct ModuleHeader {
  std::uint32_t interface;
  // The program version the module was built with (VANTREL_MODULE_BUILD).
  const char* build;
  // Called once, after the two above matched and before functions is used.
  void (*start)(const ModuleHost& host);
  // The module's own table of entry points; no exception leaves any of them.
  const void* functions;
};

// The one symbol a module exports: extern "C" const ModuleHeader* vantrel_module().
inline constexpr const char* kModuleEntry = "vantrel_module";
using ModuleEntry = const ModuleHeader* (*)();

}  // namespace vantrel::modules
