#pragma once
#include <filesystem>
#include <string>

#include "common/result.h"
#include "platform/modules/module_interface.h"

// Loads the program's separately built modules (codecs with heavy libraries,
// the text drawing) the first time a run needs one, so that a run that does
// not meet them never maps their libraries.
namespace vantrel::modules {

// Where the program's modules are: installed, a folder fixed at build time
// relative to the program's own file; run from the build tree, the build's
// module folder. Never a folder named by the environment or the current
// directory.
Result<std::filesystem::path> ModuleFolder();

// The table of module name (the file <name>.so in ModuleFolder()), loaded and
// started with host once per process; every later call gives the same
// answer, a failure too. A missing, broken or foreign module is a failure
// that names it and says why: "<name> 模块无法载入: <reason>".
Result<const void*> LoadModule(const std::string& name, const ModuleHost& host);

// The same from a given file, not remembered; LoadModule's work.
Result<const void*> LoadModuleFile(const std::filesystem::path& file, const std::string& name,
                                   const ModuleHost& host);

template <class Table>
Result<const Table*> LoadModuleTable(const std::string& name, const ModuleHost& host) {
  auto loaded = LoadModule(name, host);
  if (!loaded) return Result<const Table*>::failure(loaded.error());
  return static_cast<const Table*>(loaded.value());
}

}  // namespace vantrel::modules
