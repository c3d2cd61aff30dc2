#include "imaging/formats/codec_module.h"

#include <string>

#include "imaging/formats/format_table.h"
#include "platform/modules/module_loader.h"

namespace vantrel::imaging {

Result<const CodecTable*> LoadCodecModule(Format format) {
  const FormatRow* row = FindFormat(format);
  return modules::LoadModuleTable<CodecTable>(std::string(row->module));
}

}  // namespace vantrel::imaging
