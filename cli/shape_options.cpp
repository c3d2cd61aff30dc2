/*
 * Declares the run-shape options to a CLI11 parser and later turns what was given into
 * ShapeOptions. AddShapeOptions ties each option to a field of ShapeArguments; once the parser has
 * filled those, ReadShapeOptions checks and converts them. Bad values are recorded in the shared
 * OptionValues instead of being returned.
 */
#include "cli/shape_options.h"

#include "batch/name_pattern.h"
#include "batch/shard.h"
#include "translation/catalogue.h"

namespace vantrel::cli {

using translation::Tr;

// Written by hand, apart from the registration in AddShapeOptions, so a new option has to be added
// in both places.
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

void AddShapeOptions(CLI::App& app, ShapeArguments& given) {
  AddFlag(app, "-r,--recursive", given.recursive);
  AddValues(app, "--name", 1, given.name);
  AddValues(app, "--on-exists", 1, given.onExists);
  AddValues(app, "--files-from", 1, given.filesFrom);
  AddFlag(app, "-0,--null", given.nulSeparated);
  AddValues(app, "--shard", 1, given.shard);
  AddValues(app, "--report", 1, given.report);
  AddFlag(app, "--dry-run", given.dryRun);
}

// Returns nothing, so the caller has to look at values for a failure before using options. Options
// that were not given keep what options already held, except the three flags, which are
// overwritten.
void ReadShapeOptions(const ShapeArguments& given, OptionValues& values, ShapeOptions& options) {
  options.shape.recursive = given.recursive.on;
  options.nulSeparated = given.nulSeparated.on;
  options.dryRun = given.dryRun.on;
  std::string value;
  if (given.name.present() && values.text("--name", given.name, value)) {
    // Parsed here only to report a bad pattern early; the text itself is what gets stored.
    if (auto pattern = batch::NamePattern::parse(value); !pattern) values.fail(pattern.error());
    options.shape.namePattern = value;
  }
  if (given.onExists.present() && values.text("--on-exists", given.onExists, value)) {
    if (value == "replace") options.shape.existing = batch::ExistingResults::Replace;
    else if (value == "skip") options.shape.existing = batch::ExistingResults::Skip;
    else if (value == "rename") options.shape.existing = batch::ExistingResults::Rename;
    else values.fail(Tr("--on-exists 需要 replace, skip 或 rename, 而不是 ") + value);
  }
  if (given.filesFrom.present() && values.text("--files-from", given.filesFrom, value)) options.filesFrom = value;
  if (given.shard.present() && values.text("--shard", given.shard, value)) {
    // A K/N that does not parse leaves the shard in options as it was.
    auto shard = batch::ParseShard(value);
    if (shard) options.shape.shard = shard.value();
    else values.fail(shard.error());
  }
  if (given.report.present() && values.text("--report", given.report, value)) options.reportPath = value;
}

}  // namespace vantrel::cli
