#pragma once
#include <string>
#include <utility>

namespace vantrel::files {

// A run's claim on the folder it writes its results into: a hidden marker
// file there that every run writing into the folder holds with a shared lock.
// The last run to end removes it; a run killed part way leaves it behind, and
// with it perhaps temporary files. Those are removed where no writer holds
// them (RemoveStaleTemporaryFiles): by the next run, which finds the marker
// held by no one, or by the last of the runs that held it with the killed
// one. Where no marker is found, no run was killed there since the last one
// ended, and the folder is not listed: a run of one picture into a folder of
// many thousands stays quick, and so do many such runs at once.
class FolderClaim {
 public:
  // A folder where the marker cannot be made (one that refuses writes, say)
  // is listed anyway, and not claimed; its writes say what is wrong.
  static FolderClaim claim(const std::string& folder);
  FolderClaim(FolderClaim&& other) noexcept;
  FolderClaim& operator=(FolderClaim&&) = delete;
  FolderClaim(const FolderClaim&) = delete;
  FolderClaim& operator=(const FolderClaim&) = delete;
  ~FolderClaim();

 private:
  FolderClaim(std::string folder, std::string marker, int fd)
      : folder_(std::move(folder)), marker_(std::move(marker)), fd_(fd) {}
  std::string folder_;
  std::string marker_;
  int fd_ = -1;
};

}  // namespace vantrel::files
