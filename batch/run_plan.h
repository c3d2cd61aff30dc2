#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "batch/run.h"
#include "batch/run_request.h"
#include "imaging/formats/codec_types.h"

namespace vantrel::batch {

class Operation;

struct PlannedPicture {
  std::string source;
  std::string output;
  // The format the result is written in, decided with its name (OutputFor);
  // the operation encodes in it.
  imaging::Format format = imaging::Format::Bmp;
  // Set when the picture is not to be processed: its failure in the report.
  std::optional<std::string> refusal;
  // A file that is not a source already holds the output name and stays.
  bool keepExisting = false;
  // The result takes the first free name of "name.ext", "name (2).ext", ...
  bool claimFreeName = false;
};

// What a run is to do, decided before any picture is read: every output name
// belongs to one picture, and no result replaces another source of the run.
struct RunPlan {
  std::vector<PlannedPicture> pictures;  // in source order
  // Notes about the sources (a file reached twice), each with the index of
  // the picture it comes before or belongs to.
  std::vector<std::pair<std::size_t, PictureNote>> notes;
  std::size_t skipped = 0;  // files of source folders the operation does not take
  // Set when the run cannot be planned at all (a name pattern that is refused).
  std::optional<std::string> refusal;
};

// Lists the folders and plans the pictures of a request:
// - a file reached twice (same device and inode) is one picture, with a note;
// - a result that would replace another source of the run is refused;
// - a result that would replace its own source is refused unless the request
//   allows it;
// - of the rest, pictures landing on one output name: the last in source
//   order wins, the earlier ones are refused naming it;
// - results that other files already hold follow request.shape.existing;
// - with a shard, only the pictures whose result path falls in it stay;
// - a result named in none of our formats takes its source's, read from the
//   first bytes of each source that is still to be processed.
// Folders are walked with their subfolders when request.shape.recursive, and
// each result lands in the same folder below the destination.
RunPlan PlanRun(const RunRequest& request, const Operation& operation);

}  // namespace vantrel::batch
