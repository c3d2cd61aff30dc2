/*
 * Splits a byte stream into paths at newlines or NULs. The overload taking a path opens the file,
 * or uses standard input, and leaves the splitting to the stream overload.
 */
#include "batch/files_from.h"

#include <cerrno>
#include <cstring>
#include "translation/catalogue.h"

namespace vantrel::batch {

using translation::Tr;

Result<std::vector<std::string>> ReadFileList(std::FILE* stream, bool nulSeparated) {
  const int separator = nulSeparated ? '\0' : '\n';
  std::vector<std::string> paths;
  std::string current;
  // c is an int so that EOF stays distinct from the byte 0xFF.
  for (int c; (c = std::fgetc(stream)) != EOF;) {
    if (c == separator) {
      if (!current.empty()) paths.push_back(std::move(current));
      current.clear();
    } else {
      current += static_cast<char>(c);
    }
  }
  // A read error also ends the loop with EOF; the paths gathered so far are then dropped.
  if (std::ferror(stream)) return Result<std::vector<std::string>>::failure(std::strerror(errno));
  // The last path needs no separator after it: "a", newline, "b" gives two paths.
  if (!current.empty()) paths.push_back(std::move(current));
  return paths;
}

Result<std::vector<std::string>> ReadFileList(const std::string& listPath, bool nulSeparated) {
  if (listPath == "-") return ReadFileList(stdin, nulSeparated);
  std::FILE* stream = std::fopen(listPath.c_str(), "rb");
  if (!stream)
    return Result<std::vector<std::string>>::failure(Tr("无法读取 ") + listPath + ": " + std::strerror(errno));
  auto paths = ReadFileList(stream, nulSeparated);
  std::fclose(stream);
  if (!paths) return Result<std::vector<std::string>>::failure(Tr("无法读取 ") + listPath + ": " + paths.error());
  return paths;
}

}  // namespace vantrel::batch
