#include "cli/shape_options.h"

#include "batch/name_pattern.h"
#include "batch/shard.h"
#include "translation/catalogue.h"

namespace vantrel::cli {

using translation::Tr;

const char* const kShapeUsage = translation::TrLater(
    "多个步骤, 一次解码, 一次编码:\n"
    "  vantrel-batch run [通用选项] STEP [--then STEP]... [--to EXT] -o DIR SOURCE...\n"
    "  STEP 为 crop、scale 或 watermark 及其各自的选项\n"
    "运行方式 (各操作通用):\n"
    "  -r / --recursive     包含子文件夹, 在目标文件夹中保持同样的目录结构\n"
    "  --name PATTERN       结果的文件名 (不含扩展名): {name} {dir} {n} {n:04} {w} {h} {date}\n"
    "  --on-exists replace|skip|rename  结果文件已存在时: 覆盖 (默认)、跳过、另存为 \"名称 (2).ext\"\n"
    "  --files-from FILE    从文件读取源路径, 每行一个 (- 为标准输入; -0 以 NUL 分隔)\n"
    "  --shard K/N          只处理 N 份中的第 K 份 (0 <= K < N), 按结果路径的哈希分配\n"
    "  --report FILE        每张图片一行 JSON 的报告 (JSON Lines)\n"
    "  --dry-run            只列出计划 (源 -> 结果, 冲突, 跳过), 不写入任何文件\n");

bool TakeShapeOption(const std::string& arg, ArgumentReader& in, ShapeOptions& options, bool& ok) {
  std::string value;
  if (arg == "-r" || arg == "--recursive") {
    options.shape.recursive = true;
  } else if (arg == "--name") {
    ok = in.takeValue(arg, value);
    if (ok) {
      if (auto pattern = batch::NamePattern::parse(value); !pattern) ok = (in.fail(pattern.error()), false);
      options.shape.namePattern = value;
    }
  } else if (arg == "--on-exists") {
    ok = in.takeValue(arg, value);
    if (!ok) return true;
    if (value == "replace") options.shape.existing = batch::ExistingResults::Replace;
    else if (value == "skip") options.shape.existing = batch::ExistingResults::Skip;
    else if (value == "rename") options.shape.existing = batch::ExistingResults::Rename;
    else ok = (in.fail(Tr("--on-exists 需要 replace, skip 或 rename, 而不是 ") + value), false);
  } else if (arg == "--files-from") {
    ok = in.takeValue(arg, value);
    options.filesFrom = value;
  } else if (arg == "-0" || arg == "--null") {
    options.nulSeparated = true;
  } else if (arg == "--shard") {
    ok = in.takeValue(arg, value);
    if (!ok) return true;
    auto shard = batch::ParseShard(value);
    if (shard) options.shape.shard = shard.value();
    else ok = (in.fail(shard.error()), false);
  } else if (arg == "--report") {
    ok = in.takeValue(arg, value);
    options.reportPath = value;
  } else if (arg == "--dry-run") {
    options.dryRun = true;
  } else {
    return false;
  }
  return true;
}

}  // namespace vantrel::cli
