#pragma once
#include <string>

#include "common/bytes.h"
#include "common/result.h"

namespace vantrel::files {

// Writes bytes as the whole content of path. A new file is written without a
// name and then linked under path, in one step (O_TMPFILE, where the file
// system has it); otherwise, and to replace a file, the bytes go into a
// temporary file in the same folder, locked while it is written, then renamed
// over path. A file it replaces keeps its mode (and its owner and group where
// we may set them) and the new data is on disk before the rename; a new file
// gets 0666 & ~umask and its write-back is started, to be waited for with
// FlushFile. A failure at any point leaves no partial file behind and
// leaves an existing file at path as it was. dataOnDisk, when given, says
// whether the data already is on disk (a replaced file's), so that FlushFile
// would find nothing to wait for; the folder still needs FlushFolder.
Status WriteFileAtomically(const std::string& path, ByteView bytes, bool* dataOnDisk = nullptr);

// Writes bytes as a new file under the first free one of path,
// "name (2).ext", "name (3).ext", ...: the finished file (unnamed or
// temporary) takes the name with an operation that fails when the name
// exists, so two writers sharing a folder never take the same name. Returns the path written.
Result<std::string> WriteFileUnderFreeName(const std::string& path, ByteView bytes);

// The hidden file a run holds in the folder it writes into (folder_claim.h).
inline constexpr char kRunMarkerName[] = ".vantrel-writing";

// Whether a file name is one of our temporary files (also those of older
// versions, which carried the output name), or a run's marker: none of them
// is a picture to take as a source.
bool IsTemporaryFileName(const std::string& name);

// Removes the temporary files in folder that no writer holds locked any more
// (left by a killed run); returns how many it removed. A run still writing
// there, on this host or another that shares the folder, keeps its files.
std::size_t RemoveStaleTemporaryFiles(const std::string& folder);

// Waits until the data of a written file is on disk. A file no longer there
// has nothing to wait for.
Status FlushFile(const std::string& path);

// Waits until the entries of folder (names made or replaced in it) are on disk.
Status FlushFolder(const std::string& folder);

}  // namespace vantrel::files
