/*
 * Decides a result's file name and format together, from the given extension if there is one and
 * otherwise from the source's own name.
 */
#include "batch/output_format.h"

#include "batch/source_names.h"
#include "imaging/formats/format_table.h"

namespace vantrel::batch {

PlannedOutput OutputFor(const std::string& sourcePath, const std::optional<std::string>& extension) {
  if (extension) {
    std::string fileName = BaseNameOf(sourcePath) + *extension;
    return {fileName, imaging::FormatForExtension(ExtensionOf(fileName))};
  }
  std::string fileName = FileNameOf(sourcePath);
  const auto named = imaging::FormatForExtension(ExtensionOf(fileName));
  if (!named) return {std::move(fileName), std::nullopt};
  const imaging::FormatRow* row = imaging::FindFormat(*named);
  // Only a format whose row has no encoder is switched to JPEG; one without a row keeps its name
  // and format.
  if (!row || row->encode) return {std::move(fileName), named};
  return {BaseNameOf(fileName) + std::string(imaging::ExtensionForFormat(imaging::Format::Jpeg)),
          imaging::Format::Jpeg};
}

}  // namespace vantrel::batch
