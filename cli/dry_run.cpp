/*
 * Prints a planned run to stdout, notes first, and counts each picture as refused, kept or to be
 * written; the tallies and an empty plan decide the exit status.
 */
#include "cli/dry_run.h"

#include <sys/stat.h>

#include <cstdio>

#include "cli/picture_lines.h"
#include "cli/printable.h"
#include "translation/catalogue.h"

namespace vantrel::cli {

using translation::Tr;

int PrintPlan(const batch::RunPlan& plan) {
  std::size_t written = 0, kept = 0, failed = 0;
  for (const auto& [index, note] : plan.notes)
    std::printf(Tr("注意: %s: %s\n"), Printable(note.source).c_str(), Printable(note.text).c_str());
  for (const batch::PlannedPicture& picture : plan.pictures) {
    if (picture.refusal) {
      ++failed;
      std::fputs(FailedLine(picture.source, *picture.refusal).c_str(), stdout);
      continue;
    }
    struct stat st {};
    // lstat does not follow links, so a dangling symbolic link at the output path also counts as
    // existing.
    const bool exists = ::lstat(picture.output.c_str(), &st) == 0;
    if (picture.keepExisting) {
      ++kept;
      std::fputs(KeptLine(picture.source, picture.output).c_str(), stdout);
      continue;
    }
    ++written;
    // claimFreeName shows only when the path is taken; a new result gets no remark.
    const char* remark = !exists ? "" : picture.claimFreeName ? Tr(" (已存在, 另存为新名称)") : Tr(" (已存在, 覆盖)");
    std::fputs(WrittenLine(picture.source, picture.output, remark).c_str(), stdout);
  }
  std::printf(Tr("预览: 将写入 %zu 个, 跳过 %zu 个已存在的结果, 失败 %zu 个; 未写入任何文件\n"), written, kept, failed);
  if (plan.pictures.empty()) std::fputs(Tr("没有找到图片\n"), stderr);
  return failed == 0 && !plan.pictures.empty() ? 0 : 1;
}

}  // namespace vantrel::cli
