/*
 * Fetches the function table of a format's codec module, and passes the translator and the abandon
 * check into the module as it loads.
 */
#include "imaging/formats/codec_module.h"

#include <string>

#include "imaging/formats/format_table.h"
#include "imaging/formats/lent_workers.h"
#include "imaging/pixels/abandon.h"
#include "platform/modules/module_loader.h"

namespace vantrel::imaging {

Result<const CodecTable*> LoadCodecModule(Format format) {
  const FormatRow* row = FindFormat(format);
  auto table = modules::LoadModuleTable<CodecTable>(std::string(row->module),
                                                    {.translate = translation::Tr, .shouldAbandon = ShouldAbandon});
  // Runs on every call, storing the same function again; the slot may be null.
  if (table && table.value()->lendWorkersThrough) table.value()->lendWorkersThrough(CurrentLentWorkers);
  return table;
}

}  // namespace vantrel::imaging
