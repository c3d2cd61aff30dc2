#include "batch/output_format.h"

#include "batch/source_names.h"
#include "imaging/formats/format_table.h"

namespace vantrel::batch {

imaging::Format OutputFormatFor(const std::string& outputName, ByteView source) {
  if (const auto named = imaging::FormatForExtension(ExtensionOf(outputName))) return *named;
  if (const imaging::FormatRow* decodedFrom = imaging::SniffFormat(source)) return decodedFrom->format;
  return imaging::Format::Bmp;  // never written: bytes of no format do not decode
}

std::string WritableFileName(const std::string& fileName) {
  const auto named = imaging::FormatForExtension(ExtensionOf(fileName));
  if (!named) return fileName;
  const imaging::FormatRow* row = imaging::FindFormat(*named);
  if (!row || row->encode) return fileName;
  return BaseNameOf(fileName) + std::string(imaging::ExtensionForFormat(imaging::Format::Jpeg));
}

}  // namespace vantrel::batch
