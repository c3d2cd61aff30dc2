/*
 * Loads libpng's function table on request, handing the module the host's translation and abandon
 * functions to call back through.
 */
#include "imaging/formats/png/libpng_module.h"

#include "imaging/pixels/abandon.h"
#include "platform/modules/module_loader.h"
#include "translation/catalogue.h"

namespace vantrel::imaging {

Result<const LibpngTable*> LoadLibpngModule() {
  return modules::LoadModuleTable<LibpngTable>("png_libpng",
                                               {.translate = translation::Tr, .shouldAbandon = ShouldAbandon});
}

}  // namespace vantrel::imaging
