/*
 * Fetches the exiv2 function table through the module loader, giving it the program's translator.
 */
#include "imaging/metadata/metadata_module.h"

#include "platform/modules/module_loader.h"

namespace vantrel::imaging {

Result<const MetadataTable*> LoadMetadataModule() {
  return modules::LoadModuleTable<MetadataTable>("metadata", {.translate = translation::Tr, .shouldAbandon = nullptr});
}

}  // namespace vantrel::imaging
