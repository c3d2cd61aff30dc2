#include "batch/planning_facts.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <span>
#include <vector>

#include "imaging/formats/codec.h"
#include "imaging/formats/format_table.h"
#include "imaging/metadata/capture_date.h"
#include "platform/files/file_reader.h"

namespace vantrel::batch {

std::optional<imaging::PictureSize> ProbeSourceSize(const std::string& path) {
  auto file = files::FileReader::open(path);
  if (!file) return std::nullopt;
  // Most headers sit in the first 64 KiB; a JPEG's frame header may follow a
  // large EXIF block, so one more, bigger try.
  thread_local std::vector<std::uint8_t> head;
  for (const std::uint64_t limit : {std::uint64_t{64} << 10, std::uint64_t{1} << 20}) {
    const auto bytes = static_cast<std::size_t>(std::min(file->size(), limit));
    head.resize(bytes);
    if (!file->readAt(0, std::span(head.data(), bytes))) return std::nullopt;
    if (auto size = imaging::ProbePictureSize(ByteView(head.data(), bytes))) return size.value();
    if (bytes == file->size()) break;
  }
  return std::nullopt;
}

std::optional<imaging::Format> SourceFormatOf(const std::string& path) {
  // A FIFO or device would block or never end.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  auto file = files::FileReader::open(path);
  if (!file) return std::nullopt;
  // Every signature, the box that names an ISO file's brands included, lies
  // well inside the first 64 KiB.
  std::array<std::uint8_t, 64 << 10> head;
  const auto bytes = static_cast<std::size_t>(std::min<std::uint64_t>(file->size(), head.size()));
  if (!file->readAt(0, std::span(head.data(), bytes))) return std::nullopt;
  const imaging::FormatRow* row = imaging::SniffFormat(ByteView(head.data(), bytes));
  return row ? std::optional(row->format) : std::nullopt;
}

Result<std::string> CaptureDateOf(const std::string& path) {
  auto date = imaging::ReadCaptureDate(path);
  if (!date) return Result<std::string>::failure(date.error());
  if (date.value()) return *date.value();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::string("00000000-000000");
  std::tm local {};
  ::localtime_r(&st.st_mtime, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return std::string(text);
}

}  // namespace vantrel::batch
