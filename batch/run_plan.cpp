#include "batch/run_plan.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <unordered_map>

#include "batch/enumerate_folder.h"
#include "batch/operation.h"
#include "batch/source_names.h"
#include "translation/catalogue.h"

namespace vantrel::batch {

using translation::Tr;
namespace {

using FileId = std::pair<dev_t, ino_t>;

std::optional<FileId> idOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

bool isFolderEntry(const RunRequest& request, const std::string& entry) {
  if (request.mode == SourceMode::Folders) return true;
  std::error_code error;
  return request.mode == SourceMode::Auto && std::filesystem::is_directory(entry, error);
}

std::vector<std::string> listSources(const RunRequest& request, const Operation& operation, std::size_t& skipped) {
  std::vector<std::string> sources;
  for (const std::string& entry : request.entries) {
    if (!isFolderEntry(request, entry)) {
      sources.push_back(entry);
      continue;
    }
    std::vector<std::string> found;
    EnumerateFolder(entry, operation.folderPattern(), found, &skipped);
    for (std::string& path : found) {
      if (operation.acceptsFolderFile(path, request.mode)) {
        sources.push_back(std::move(path));
      } else {
        ++skipped;
      }
    }
  }
  return sources;
}

}  // namespace

RunPlan PlanRun(const RunRequest& request, const Operation& operation) {
  RunPlan plan;
  std::map<FileId, std::size_t> sourceWithId;  // the picture each source file became
  for (const std::string& source : listSources(request, operation, plan.skipped)) {
    const auto id = idOf(source);
    if (id) {
      const auto [it, first] = sourceWithId.try_emplace(*id, plan.pictures.size());
      if (!first) {
        plan.notes.push_back({plan.pictures.size(),
                              {source, Tr("与 ") + plan.pictures[it->second].source + Tr(" 是同一个文件, 只处理一次")}});
        continue;
      }
    }
    plan.pictures.push_back({source, OutputPathFor(request.destination, operation.outputFileName(source)), {}});
  }

  std::unordered_map<std::string, std::size_t> lastWithOutput;
  for (std::size_t i = 0; i < plan.pictures.size(); ++i) {
    PlannedPicture& picture = plan.pictures[i];
    if (const auto outputId = idOf(picture.output)) {
      if (const auto it = sourceWithId.find(*outputId); it != sourceWithId.end()) {
        if (it->second != i) {
          picture.refusal = Tr("结果 ") + picture.output + Tr(" 会覆盖本次的另一个源文件 ") +
                            plan.pictures[it->second].source + Tr(", 未处理");
        } else if (!request.replaceOwnSources) {
          picture.refusal = Tr("结果会覆盖源文件本身, 未处理 (要覆盖源文件, 请加 --overwrite-sources)");
        }
        if (picture.refusal) continue;
      }
    }
    lastWithOutput[picture.output] = i;
  }
  for (std::size_t i = 0; i < plan.pictures.size(); ++i) {
    PlannedPicture& picture = plan.pictures[i];
    if (picture.refusal) continue;
    const std::size_t winner = lastWithOutput.at(picture.output);
    if (winner != i)
      picture.refusal = Tr("与后面的 ") + plan.pictures[winner].source + Tr(" 输出到同一个文件 ") + picture.output + Tr(", 未处理");
  }
  return plan;
}

}  // namespace vantrel::batch
