#include "cli/run_arguments.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>

#include "cli/verb_options.h"
#include "translation/catalogue.h"

namespace vantrel::cli {

using translation::Tr;

namespace {

bool isStepVerb(const std::string& word) { return word == "crop" || word == "scale" || word == "watermark"; }

// The parsers of the three step verbs, to tell which words are the values of
// their options: "--name scale" names results "scale"; "--text --then" writes
// "--then".
class StepParsers {
 public:
  StepParsers() {
    for (std::size_t i = 0; i < kVerbs.size(); ++i) {
      apps_[i].set_help_flag();  // ours is among the verb's options
      apps_[i].allow_extras();
      AddVerbOptions(apps_[i], kVerbs[i].verb, kVerbs[i].pictureVerb, given_[i]);
    }
    runWide_.set_help_flag();
    AddCommonOptions(runWide_, runWideGiven_);
    AddPictureOptions(runWide_, PictureVerb::Other, runWideGiven_.picture);
    AddShapeOptions(runWide_, runWideGiven_.shape);
  }

  // Whether word is an option about the whole run (metadata, encoding,
  // destination, run shape, turning upright) rather than about one step.
  bool isRunWide(const std::string& word) const {
    if (word.size() < 2 || word[0] != '-' || word == "--") return false;
    const std::string name = word.substr(0, word.find('='));
    if (name == "-v" || name == "--verbose" || name == "-h" || name == "--help") return false;
    return runWide_.get_option_no_throw(name) != nullptr;
  }

  // How many of the words after word are its values, by the options of the
  // verb (or, without one, of any step verb).
  std::size_t valuesAfter(const std::string& word, const std::string& verb = {}) const {
    if (word.size() < 2 || word[0] != '-' || word.find('=') != std::string::npos) return 0;
    for (std::size_t i = 0; i < kVerbs.size(); ++i) {
      if (!verb.empty() && verb != kVerbs[i].name) continue;
      if (const CLI::Option* option = apps_[i].get_option_no_throw(word))
        return static_cast<std::size_t>(std::max(option->get_items_expected_max(), 0));
    }
    return 0;
  }

 private:
  struct StepVerb {
    const char* name;
    Verb verb;
    PictureVerb pictureVerb;
  };
  static constexpr std::array<StepVerb, 3> kVerbs{{{"crop", Verb::Crop, PictureVerb::Other},
                                                   {"scale", Verb::Scale, PictureVerb::Scale},
                                                   {"watermark", Verb::Watermark, PictureVerb::Watermark}}};
  std::array<CLI::App, 3> apps_;
  std::array<VerbArguments, 3> given_;
  CLI::App runWide_;
  VerbArguments runWideGiven_;
};

// One step read as its single command would read it, with the run's common
// options; a step before the last gets a stand-in destination and source.
Result<Command> parseStep(const std::vector<std::string>& step, const std::vector<std::string>& common, bool last) {
  // The common options go right after the verb: after a "--" they would be sources.
  std::vector<std::string> words{"vantrel-batch", step.front()};
  words.insert(words.end(), common.begin(), common.end());
  words.insert(words.end(), step.begin() + 1, step.end());
  if (!last) words.insert(words.end(), {"-o", ".", "."});
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  return ParseArguments(static_cast<int>(argv.size()), argv.data());
}

}  // namespace

Result<Command> ParseRunArguments(const std::vector<std::string>& args) {
  const StepParsers parsers;
  auto firstStep = args.begin();
  while (firstStep != args.end() && !isStepVerb(*firstStep))
    firstStep += static_cast<std::ptrdiff_t>(
        std::min<std::size_t>(1 + parsers.valuesAfter(*firstStep), static_cast<std::size_t>(args.end() - firstStep)));
  const std::vector<std::string> common(args.begin(), firstStep);
  if (std::find(common.begin(), common.end(), "-h") != common.end() ||
      std::find(common.begin(), common.end(), "--help") != common.end()) {
    Command help;
    help.help = true;
    help.helpVerb = "run";
    return help;
  }
  if (firstStep == args.end()) return Result<Command>::failure(Tr("run 需要至少一个步骤 (crop, scale 或 watermark)"));

  std::vector<std::vector<std::string>> steps{{}};
  std::optional<std::string> extension;
  for (auto it = firstStep; it != args.end(); ++it) {
    if (*it == "--") {
      // The rest are sources, whatever they look like.
      steps.back().insert(steps.back().end(), it, args.end());
      break;
    }
    const bool joined = it->starts_with("--to=");
    if (joined || *it == "--to") {
      if (!joined && std::next(it) == args.end()) return Result<Command>::failure(Tr("--to 缺少参数值"));
      const std::string text = joined ? it->substr(5) : *++it;
      const auto normal = NormalizeTargetExtension(text);
      if (!normal) return Result<Command>::failure(Tr("--to 不是支持的格式: ") + text);
      extension = normal;
    } else if (*it == "--then") {
      if (std::next(it) == args.end() || !isStepVerb(*std::next(it)))
        return Result<Command>::failure(Tr("--then 后面需要 crop, scale 或 watermark"));
      steps.emplace_back();
    } else {
      steps.back().push_back(*it);
      // Its values are the step's, whatever they say.
      for (std::size_t n = parsers.valuesAfter(*it, steps.back().front()); n > 0 && std::next(it) != args.end(); --n)
        steps.back().push_back(*++it);
    }
  }

  // Only the options before the first step and those of the last one reach the
  // run; one inside an earlier step would be dropped without a word.
  for (std::size_t i = 0; i + 1 < steps.size(); ++i)
    for (std::size_t w = 1; w < steps[i].size(); w += 1 + parsers.valuesAfter(steps[i][w], steps[i].front()))
      if (parsers.isRunWide(steps[i][w]))
        return Result<Command>::failure(steps[i].front() + ": " + steps[i][w].substr(0, steps[i][w].find('=')) +
                                        Tr(" 对整个运行有效, 请写在第一个步骤之前或最后一个步骤里"));

  Command run;
  bool verbose = false;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const bool last = i + 1 == steps.size();
    auto parsed = parseStep(steps[i], common, last);
    if (!parsed) return Result<Command>::failure(steps[i].front() + ": " + parsed.error());
    Command& step = parsed.value();
    if (step.help) return std::move(step);
    verbose = verbose || step.verbose;  // wherever it stands, it is about the whole run
    run.steps.push_back({step.request.operation, step.watermarkText, step.watermarkImagePath});
    if (last) {
      std::vector<Command::Step> kept = std::move(run.steps);
      run = std::move(step);
      run.steps = std::move(kept);
    }
  }
  run.runExtension = extension;
  run.verbose = verbose;
  return run;
}

}  // namespace vantrel::cli
