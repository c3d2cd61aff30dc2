#pragma once
#include "platform/modules/module_interface.h"
#include "translation/catalogue.h"

// Included once in each module: VANTREL_MODULE(table) defines its entry,
// handing out table (a constant object that outlives the process).
namespace vantrel::modules {

inline void StartModule(const ModuleHost& host) { translation::TranslateThrough(host.translate); }

}  // namespace vantrel::modules

#define VANTREL_MODULE(table)                                                                  \
  extern "C" __attribute__((visibility("default"))) const ::vantrel::modules::ModuleHeader*   \
  vantrel_module() {                                                                           \
    static const ::vantrel::modules::ModuleHeader header{                                      \
        ::vantrel::modules::kModuleInterface, VANTREL_MODULE_BUILD, ::vantrel::modules::StartModule, &(table)}; \
    return &header;                                                                            \
  }
