/*
 * Holds one settings file in memory and passes each change on to disk. write() edits the text,
 * notes the edit as unsaved and calls store(), which reads the file afresh, replays the unsaved
 * edits on it and writes the result. Lines changed by another program since loading are thus
 * picked up, and later reads see them too.
 */
#include "settings/profile_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>

#include "platform/files/whole_file.h"

namespace vantrel::settings {
namespace {

// Far above any real settings file; a bigger one is not read, nor replaced.
constexpr std::uint64_t kMaxFileBytes = 64ULL << 20;

ProfileText parse(const Bytes& bytes) {
  return ProfileText::parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The file as it is now; nothing when it does not exist.
Result<std::optional<ProfileText>> current(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return std::optional<ProfileText>();
  auto bytes = files::ReadWholeFile(path, kMaxFileBytes);
  // A file that exists but cannot be read is a failure, not an empty profile; otherwise store()
  // would replace its contents with just the unsaved edits.
  if (!bytes) return Result<std::optional<ProfileText>>::failure(bytes.error() + ", 未改写 " + path);
  return std::optional<ProfileText>(parse(bytes.value()));
}

// A link is written through, not replaced by a file.
std::string target(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_symlink(path, error)) return path;
  auto resolved = std::filesystem::canonical(path, error);
  return error ? path : resolved.string();
}

}  // namespace

ProfileFile ProfileFile::load(const std::string& path) {
  ProfileFile file;
  file.path_ = path;
  // A failed read leaves the text empty but the path set, so a later write can still create a
  // missing file.
  if (auto bytes = files::ReadWholeFile(path, kMaxFileBytes)) file.text_ = parse(bytes.value());
  return file;
}

std::string ProfileFile::read(const std::string& section, const std::string& key, const std::string& fallback) const {
  return text_.value(section, key).value_or(fallback);
}

Status ProfileFile::write(const std::string& section, const std::string& key, const std::string& value) {
  // A rejected edit returns before it is noted; store() relies on this when it ignores the results
  // of the replay.
  if (Status s = text_.set(section, key, value); !s) return s;
  bool replaced = false;
  for (auto& [s, k, v] : unsaved_)
    if (s == section && k == key) {
      v = value;
      replaced = true;
    }
  if (!replaced) unsaved_.emplace_back(section, key, value);
  return store();
}

Status ProfileFile::store() {
  // Resolved once, so that the reading, the permission test and the writing all concern the same
  // file.
  const std::string path = target(path_);
  auto onDisk = current(path);
  if (!onDisk) return Status::failure(onDisk.error());
  if (onDisk.value()) {
    text_ = std::move(*onDisk.value());
    // Each of these was accepted by write() already.
    for (const auto& [s, k, v] : unsaved_) (void)text_.set(s, k, v);
    // Replacing a file needs no write permission on the file itself, so a read-only one has to be
    // refused here.
    if (::access(path.c_str(), W_OK) != 0) return Status::failure(path + " 是只读文件");
  }
  const std::string bytes = text_.bytes();
  Status written = files::WriteFileAtomically(
      path, ByteView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  // After a failure the edits stay, and the next write() replays them.
  if (written) unsaved_.clear();
  return written;
}

}  // namespace vantrel::settings
