#include "batch/convert_operation.h"

#include <algorithm>

#include "batch/source_names.h"
#include "imaging/formats/format_table.h"
#include "imaging/operations/reencode.h"
#include "platform/files/folder_listing.h"

namespace vantrel::batch {
namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return text;
}

class ConvertOperation final : public Operation {
 public:
  ConvertOperation(ConvertParams params, imaging::EncodeOptions encode)
      : params_(std::move(params)), encode_(encode), targetCode_(FormatCodeForItem(params_.targetExtension)) {}

  std::optional<std::string> check() const override {
    if (params_.sourceExtension && *params_.sourceExtension == params_.targetExtension)
      return std::string("源格式和目标格式相同,不能转换!");
    if (targetCode_ == 0) return "不支持的目标格式: " + params_.targetExtension;
    return std::nullopt;
  }

  std::string folderPattern() const override {
    return params_.sourceExtension ? "*" + *params_.sourceExtension : std::string("*.*");
  }

  bool acceptsFolderFile(const std::string& path) const override {
    if (params_.sourceExtension) return true;
    return FormatCodeForItem("." + lower(ExtensionOf(path))) != 0;
  }

  std::string outputFileName(const std::string& sourcePath) const override {
    return BaseNameOf(sourcePath) + params_.targetExtension;
  }

  Result<Bytes> transform(const std::string&, Bytes& source, SourceMode,
                          imaging::MetadataNotes& notes) const override {
    return imaging::Reencode(source, targetCode_, encode_, &notes);
  }

  std::string completionText() const override { return "转换完毕"; }

 private:
  ConvertParams params_;
  imaging::EncodeOptions encode_;
  int targetCode_;
};

}  // namespace

int FormatCodeForItem(const std::string& item) {
  static constexpr int kCodes[] = {imaging::kJpeg, imaging::kBmp, imaging::kGif, imaging::kPng, imaging::kTiff};
  for (std::size_t i = 0; i < std::size(kFormatItems); ++i) {
    if (item == kFormatItems[i]) return kCodes[i];
  }
  return 0;
}

std::unique_ptr<Operation> MakeConvertOperation(const ConvertParams& params, const imaging::EncodeOptions& encode) {
  return std::make_unique<ConvertOperation>(params, encode);
}

}  // namespace vantrel::batch
