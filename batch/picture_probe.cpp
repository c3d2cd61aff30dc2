#include "batch/picture_probe.h"

#include <algorithm>
#include <filesystem>

#include "imaging/formats/codec.h"
#include "imaging/formats/format_table.h"
#include "platform/files/file_reader.h"

namespace vantrel::batch {
namespace {

// Enough of the file for the header of every format, EXIF before a JPEG frame included.
constexpr std::size_t kHeaderBytes = 256 * 1024;

}  // namespace

std::optional<ProbedPicture> ProbePicture(const std::string& source) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(source, error)) return std::nullopt;
  auto reader = files::FileReader::open(source);
  if (!reader) return std::nullopt;
  Bytes header(static_cast<std::size_t>(std::min<std::uint64_t>(reader.value().size(), kHeaderBytes)));
  if (!reader.value().readAt(0, header)) return std::nullopt;
  const imaging::FormatRow* format = imaging::SniffFormat(header);
  const auto size = imaging::ProbePictureSize(header);
  if (!format || !size) return std::nullopt;
  return ProbedPicture{format->format, size.value()};
}

}  // namespace vantrel::batch
