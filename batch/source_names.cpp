/*
 * Splits paths at the last "/" and file names at the last ".", and joins a folder with a name, on
 * the text alone.
 */
#include "batch/source_names.h"

namespace vantrel::batch {

std::string FileNameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string BaseNameOf(const std::string& path) {
  const std::string name = FileNameOf(path);
  // Searched in the name, not the path, so "a.b/c" gives "c". "x.tar.gz" gives "x.tar", and ".jpg"
  // an empty base name.
  const auto dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string ExtensionOf(const std::string& path) {
  const std::string name = FileNameOf(path);
  const auto dot = name.find_last_of('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string OutputPathFor(const std::string& destination, const std::string& fileName) {
  if (!destination.empty() && destination.back() == '/') return destination + fileName;
  return destination + "/" + fileName;
}

}  // namespace vantrel::batch
