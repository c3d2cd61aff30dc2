/*
 * Decides before the run what becomes of each source file: its output path, its format, or the
 * reason it is refused. PlanRun lists the sources, drops files reached twice, derives the result
 * paths, refuses results that would overwrite another source or share a path with a later picture,
 * applies the policy for existing results, and last cuts the list down to one shard. Pictures are
 * known by their index in plan.pictures, so the tables kept beside it must be renumbered when the
 * shard step moves them.
 */
#include "batch/run_plan.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <numeric>
#include <unordered_map>

#include "batch/enumerate_folder.h"
#include "batch/name_pattern.h"
#include "batch/operation.h"
#include "batch/output_format.h"
#include "batch/planning_facts.h"
#include "batch/shard.h"
#include "batch/source_names.h"
#include "translation/catalogue.h"
#include "batch/tree_walk.h"

namespace vantrel::batch {

using translation::Tr;
namespace {

using FileId = std::pair<dev_t, ino_t>;

// stat follows links, so a symbolic link and its target share one id. What is no regular file, or
// cannot be looked at, has none.
std::optional<FileId> idOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

// Folders mode takes the entry at its word. In Auto mode an entry that cannot be looked at counts
// as a file, since the error is dropped rather than thrown.
bool isFolderEntry(const RunRequest& request, const std::string& entry) {
  if (request.mode == SourceMode::Folders) return true;
  std::error_code error;
  return request.mode == SourceMode::Auto && std::filesystem::is_directory(entry, error);
}

std::optional<FolderId> folderIdOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return FolderId{st.st_dev, st.st_ino};
}

std::vector<FoundFile> listSources(const RunRequest& request, const Operation& operation, std::size_t& skipped) {
  std::vector<FoundFile> sources;
  // Has a value only when the destination already exists as a folder.
  const auto destination = request.shape.recursive ? folderIdOf(request.destination) : std::nullopt;
  for (const std::string& entry : request.entries) {
    if (!isFolderEntry(request, entry)) {
      const auto slash = entry.find_last_of('/');
      // The offset where the path's relative part begins: 2 for "a/b.png", 0 for "b.png". A file
      // named directly thus has no folder part.
      sources.push_back({entry, static_cast<std::uint32_t>(slash == std::string::npos ? 0 : slash + 1)});
      continue;
    }
    std::vector<FoundFile> found;
    if (request.shape.recursive) {
      WalkTree(entry, operation.folderPattern(), found, &skipped, destination);
    } else {
      std::vector<std::string> paths;
      EnumerateFolder(entry, operation.folderPattern(), paths, &skipped);
      for (std::string& path : paths) {
        // Without a slash npos + 1 wraps to 0, which is the right offset.
        const auto relativeAt = static_cast<std::uint32_t>(path.find_last_of('/') + 1);
        found.push_back({std::move(path), relativeAt});
      }
    }
    for (FoundFile& file : found) {
      // Only files found in folders are filtered and counted as skipped; entries named directly
      // never get here.
      if (operation.acceptsFolderFile(file.path, request.mode)) {
        sources.push_back(std::move(file));
      } else {
        ++skipped;
      }
    }
  }
  return sources;
}

// Each picture's position in the run's list sorted by source path, from 1.
std::vector<std::size_t> sortedPositions(const std::vector<PlannedPicture>& pictures) {
  std::vector<std::size_t> order(pictures.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return pictures[a].source < pictures[b].source; });
  // Turns the sorted order round: sources c, a, b give order {1, 2, 0} and positions {3, 1, 2}.
  std::vector<std::size_t> position(pictures.size());
  for (std::size_t i = 0; i < order.size(); ++i) position[order[i]] = i + 1;
  return position;
}

// The result's path below the destination, or the reason there is none.
Result<std::string> resultPathBelow(const std::string& path, std::uint32_t relativeAt, const std::string& fileName,
                                    const Operation& operation, const std::optional<NamePattern>& pattern,
                                    std::size_t position) {
  const std::string folder = RelativeFolderOf(path, relativeAt);
  if (!pattern) return folder.empty() ? fileName : folder + "/" + fileName;
  NameFields fields{.name = BaseNameOf(path), .dir = folder, .n = position, .width = 0, .height = 0, .date = {}};
  // File headers are read only for fields the pattern uses. The size is the result's, not the
  // source's, so a picture whose size cannot be worked out gets a reason instead of a path.
  if (pattern->usesSize()) {
    const auto sourceSize = ProbeSourceSize(path);
    const auto size = sourceSize ? operation.resultSize(*sourceSize) : std::nullopt;
    if (!size) return Result<std::string>::failure(Tr("无法从文件头读出图片尺寸, 未处理"));
    fields.width = size->width;
    fields.height = size->height;
  }
  if (pattern->usesDate()) {
    auto date = CaptureDateOf(path);
    if (!date) return date;
    fields.date = std::move(date).value();
  }
  auto stem = pattern->expand(fields);
  if (!stem) return stem;
  const std::string extension = ExtensionOf(fileName);
  // A pattern that places the folder itself must not get it a second time. Otherwise folder "a",
  // stem "x_1" and extension "png" give "a/x_1.png".
  std::string below = pattern->usesDir() || folder.empty() ? stem.value() : folder + "/" + stem.value();
  return extension.empty() ? below : below + "." + extension;
}

// Whether results already exist, asked of each result's folder once first: in
// a fresh destination no result needs a look of its own.
class ExistingOutputs {
 public:
  std::optional<FileId> idOf(const std::string& output) {
    return folderExists(output) ? batch::idOf(output) : std::nullopt;
  }
  // lstat does not follow links, so a dangling link counts as an existing result, though idOf
  // finds no file behind it.
  bool exists(const std::string& output) {
    struct stat st {};
    return folderExists(output) && ::lstat(output.c_str(), &st) == 0;
  }

 private:
  bool folderExists(const std::string& output) {
    // Keeps the trailing slash: "out/a.png" gives "out/", a bare name gives an empty folder.
    // Outputs in the same folder one after another cost a single stat.
    const std::string_view folder(output.data(), output.find_last_of('/') + 1);
    if (folder != lastFolder_) {
      lastFolder_.assign(folder);
      struct stat st {};
      lastExists_ = ::stat(lastFolder_.empty() ? "." : lastFolder_.c_str(), &st) == 0;
    }
    return lastExists_;
  }
  // A folder is either empty or ends in a slash, so this matches none and the first call always
  // looks.
  std::string lastFolder_ = "\n";
  bool lastExists_ = false;
};

}  // namespace

RunPlan PlanRun(const RunRequest& request, const Operation& operation) {
  RunPlan plan;
  std::optional<NamePattern> pattern;
  if (request.shape.namePattern) {
    auto parsed = NamePattern::parse(*request.shape.namePattern);
    if (!parsed) {
      // A bad pattern refuses the whole run; later problems refuse single pictures.
      plan.refusal = parsed.error();
      return plan;
    }
    pattern = std::move(parsed).value();
  }

  std::map<FileId, std::size_t> sourceWithId;  // the picture each source file became
  std::vector<FoundFile> listed = listSources(request, operation, plan.skipped);
  std::vector<std::uint32_t> relativeAt;  // per picture: where its path below the folder walked begins
  relativeAt.reserve(listed.size());
  std::vector<std::size_t> duplicateOf;  // per note: the picture it names
  for (FoundFile& source : listed) {
    // Inode 0 means the listing brought no id, and only then is the file looked up here.
    const auto id = source.inode != 0 ? std::optional<FileId>(FileId{source.device, source.inode}) : idOf(source.path);
    if (id) {
      // Stores the index the picture is about to get. A later path to the same file finds that
      // entry and becomes a note. Files without an id are not compared.
      const auto [it, first] = sourceWithId.try_emplace(*id, plan.pictures.size());
      if (!first) {
        // The duplicate has no index of its own: its note carries that of the next picture, which
        // is one past the end when none follows.
        plan.notes.push_back({plan.pictures.size(),
                              {source.path, Tr("与 ") + plan.pictures[it->second].source + Tr(" 是同一个文件, 只处理一次")}});
        duplicateOf.push_back(it->second);
        continue;
      }
    }
    relativeAt.push_back(source.relativeAt);
    plan.pictures.push_back({std::move(source.path), {}, {}});
  }
  // The swap frees the list's memory at once; clear() would keep its capacity.
  std::vector<FoundFile>().swap(listed);

  // Numbered over the whole list, before the shard is cut, so the numbers do not start again in
  // each shard.
  const std::vector<std::size_t> positions = pattern ? sortedPositions(plan.pictures) : std::vector<std::size_t>{};
  const std::size_t belowAt = OutputPathFor(request.destination, "").size();
  const std::optional<std::string> extension = operation.outputExtension();
  // Reading a source's format is put off to the end, when refused, kept and other shards' pictures
  // are out of the way.
  std::vector<bool> formatOfSource(plan.pictures.size(), false);  // per picture: its result's format is its source's
  for (std::size_t i = 0; i < plan.pictures.size(); ++i) {
    PlannedOutput output = OutputFor(plan.pictures[i].source, extension);
    if (output.format) plan.pictures[i].format = *output.format;
    else formatOfSource[i] = true;
    auto below = resultPathBelow(plan.pictures[i].source, relativeAt[i], output.fileName, operation, pattern,
                                 pattern ? positions[i] : 0);
    if (below) {
      plan.pictures[i].output = OutputPathFor(request.destination, below.value());
    } else {
      plan.pictures[i].refusal = below.error();
    }
  }
  std::vector<std::uint32_t>().swap(relativeAt);

  ExistingOutputs existing;
  // The keys are views into the pictures' output strings: neither those strings nor plan.pictures
  // may change or move while the map is in use.
  std::unordered_map<std::string_view, std::size_t> lastWithOutput;
  lastWithOutput.reserve(plan.pictures.size());
  std::vector<bool> ownSource(plan.pictures.size(), false);
  for (std::size_t i = 0; i < plan.pictures.size(); ++i) {
    PlannedPicture& picture = plan.pictures[i];
    if (picture.refusal) continue;
    // Compares file ids rather than paths, so a source reached through a link or another spelling
    // is still recognised.
    if (const auto outputId = existing.idOf(picture.output)) {
      if (const auto it = sourceWithId.find(*outputId); it != sourceWithId.end()) {
        if (it->second != i) {
          picture.refusal = Tr("结果 ") + picture.output + Tr(" 会覆盖本次的另一个源文件 ") +
                            plan.pictures[it->second].source + Tr(", 未处理");
        } else if (!request.replaceOwnSources) {
          picture.refusal = Tr("结果会覆盖源文件本身, 未处理 (要覆盖源文件, 请加 --overwrite-sources)");
        }
        if (picture.refusal) continue;
        ownSource[i] = true;
      }
    }
    // The last picture with a path wins: if a/x.png and b/x.png both lead to out/x.png, the second
    // stays and the first is refused. Pictures refused above are not entered, so they cannot
    // displace another.
    lastWithOutput[picture.output] = i;
  }
  for (std::size_t i = 0; i < plan.pictures.size(); ++i) {
    PlannedPicture& picture = plan.pictures[i];
    if (picture.refusal) continue;
    const std::size_t winner = lastWithOutput.at(picture.output);
    if (winner != i) {
      picture.refusal = Tr("与后面的 ") + plan.pictures[winner].source + Tr(" 输出到同一个文件 ") + picture.output + Tr(", 未处理");
      continue;
    }
    // The rules for sources above hold whatever the policy for other files says.
    if (ownSource[i]) continue;
    switch (request.shape.existing) {
      case ExistingResults::Replace: break;
      case ExistingResults::Skip: picture.keepExisting = existing.exists(picture.output); break;
      // Claimed even when free now: another run may be taking the same name.
      case ExistingResults::Rename: picture.claimFreeName = true; break;
    }
  }
  // Must come before the shard step, which moves the strings the keys point into.
  lastWithOutput.clear();

  // Cut only now, so that clashes are judged over the full list and a picture is also refused for
  // one that falls to another shard.
  if (request.shape.shard && request.shape.shard->count > 1) {
    const Shard shard = *request.shape.shard;
    std::vector<std::size_t> newIndex(plan.pictures.size() + 1, SIZE_MAX);
    std::vector<PlannedPicture> mine;
    for (std::size_t i = 0; i < plan.pictures.size(); ++i) {
      // A picture without a result path belongs where its source's name would.
      const std::string& path = plan.pictures[i].output.empty() ? plan.pictures[i].source : plan.pictures[i].output;
      const std::string_view below = plan.pictures[i].output.empty() ? std::string_view(path)
                                                                      : std::string_view(path).substr(belowAt);
      // Chosen by the path below the destination, so the destination's own name has no say in
      // which shard takes a picture.
      if (ShardOf(below, shard.count) != shard.index) continue;
      newIndex[i] = mine.size();
      mine.push_back(std::move(plan.pictures[i]));
      // Compacts in place: the new index is never above i, so no entry is overwritten before it is
      // read.
      formatOfSource[newIndex[i]] = formatOfSource[i];
    }
    formatOfSource.resize(mine.size());
    std::vector<std::pair<std::size_t, PictureNote>> notes;
    for (std::size_t n = 0; n < plan.notes.size(); ++n) {
      // A note goes with the picture it names, to that picture's shard, and now carries that
      // picture's new index.
      if (newIndex[duplicateOf[n]] == SIZE_MAX) continue;
      notes.push_back({newIndex[duplicateOf[n]], std::move(plan.notes[n].second)});
    }
    plan.pictures = std::move(mine);
    plan.notes = std::move(notes);
    // Counted once over all shards.
    if (shard.index != 0) plan.skipped = 0;
  }
  for (std::size_t i = 0; i < plan.pictures.size(); ++i) {
    PlannedPicture& picture = plan.pictures[i];
    // Bytes of no format do not decode, so such a result is never written.
    if (formatOfSource[i] && !picture.refusal && !picture.keepExisting)
      picture.format = SourceFormatOf(picture.source).value_or(imaging::Format::Bmp);
  }
  return plan;
}

}  // namespace vantrel::batch
