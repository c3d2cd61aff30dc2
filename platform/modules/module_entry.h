#pragma once
#include "platform/modules/module_interface.h"
#include "translation/catalogue.h"

// Included once in each module: VANTREL_MODULE(table, start) defines its
// entry, handing out table (a constant object that outlives the process);
// start(host) runs once before the table is used.
namespace vantrel::modules {

// What every module's start does first: its texts follow the program's language.
inline void StartModuleTexts(const ModuleHost& host) { translation::TranslateThrough(host.translate); }

}  // namespace vantrel::modules

#define VANTREL_MODULE(table, start)                                                           \
  extern "C" __attribute__((visibility("default"))) const ::vantrel::modules::ModuleHeader*   \
  vantrel_module() {                                                                           \
    static const ::vantrel::modules::ModuleHeader header{                                      \
        ::vantrel::modules::kModuleInterface, VANTREL_MODULE_BUILD, (start), &(table)};        \
    return &header;                                                                            \
  }
