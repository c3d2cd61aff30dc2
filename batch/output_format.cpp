#include "batch/output_format.h"

#include "batch/source_names.h"
#include "imaging/formats/format_table.h"

namespace vantrel::batch {

imaging::Format OutputFormatFor(const std::string& outputName, ByteView source) {
  if (const auto named = imaging::FormatForExtension(ExtensionOf(outputName))) return *named;
  if (const imaging::FormatRow* decodedFrom = imaging::SniffFormat(source)) return decodedFrom->format;
  return imaging::Format::Bmp;  // never written: bytes of no format do not decode
}

}  // namespace vantrel::batch
