/*
 * Asks the module loader for the "colour" table and hands the module Tr for its texts.
 */
#include "imaging/colour/colour_module.h"

#include "platform/modules/module_loader.h"
#include "translation/catalogue.h"

namespace vantrel::imaging {

Result<const ColourTable*> LoadColourModule() {
  return modules::LoadModuleTable<ColourTable>("colour", {.translate = translation::Tr, .shouldAbandon = nullptr});
}

}  // namespace vantrel::imaging
