#include "imaging/formats/codec_module.h"

#include <string>

#include "imaging/formats/format_table.h"
#include "imaging/pixels/abandon.h"
#include "platform/modules/module_loader.h"

namespace vantrel::imaging {

Result<const CodecTable*> LoadCodecModule(Format format) {
  const FormatRow* row = FindFormat(format);
  return modules::LoadModuleTable<CodecTable>(std::string(row->module),
                                              {.translate = translation::Tr, .shouldAbandon = ShouldAbandon});
}

}  // namespace vantrel::imaging
