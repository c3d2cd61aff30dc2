#pragma once
#include <string>

namespace vantrel::batch {

// The file name part of a path: everything after the last separator.
std::string FileNameOf(const std::string& path);
// The base name: the file name up to its last "."; a name without "." is its own
// base name.
std::string BaseNameOf(const std::string& path);
// The text after the last "." of the file name, case unchanged; empty without one.
std::string ExtensionOf(const std::string& path);
// destination + "/" + fileName; a root destination ("/") gets no second separator.
std::string OutputPathFor(const std::string& destination, const std::string& fileName);

}  // namespace vantrel::batch
