/*
 * Implements conversion to another format as a batch operation. check() turns away settings that
 * cannot work, folderPattern() and acceptsFolderFile() choose files from a folder, and transform()
 * turns source bytes into output bytes. transform() tries streaming first for JPEG output, then
 * re-encodes directly, and takes the separate decode, turn and encode steps only when pictures are
 * to be turned upright.
 */
#include "batch/convert_operation.h"

#include "batch/decode_source.h"
#include "batch/source_names.h"
#include "imaging/colour/colour_profile.h"
#include "imaging/formats/format_table.h"
#include "imaging/operations/png_to_jpeg.h"
#include "imaging/operations/reencode.h"
#include "platform/files/folder_listing.h"
#include "translation/catalogue.h"

namespace vantrel::batch {

using translation::Tr;
namespace {

class ConvertOperation final : public Operation {
 public:
  ConvertOperation(ConvertParams params, imaging::EncodeOptions encode)
      : params_(std::move(params)), encode_(encode), targetFormat_(FormatCodeForItem(params_.targetExtension)) {}

  std::optional<std::string> check() const override {
    // Compares the spelling of the extensions, and only when a source extension is set.
    if (params_.sourceExtension && *params_.sourceExtension == params_.targetExtension)
      return std::string(Tr("源格式和目标格式相同,不能转换!"));
    if (!targetFormat_ || !imaging::FindFormat(*targetFormat_)->writable()) return Tr("不支持的目标格式: ") + params_.targetExtension;
    return std::nullopt;
  }

  std::string folderPattern() const override {
    return params_.sourceExtension ? "*" + *params_.sourceExtension : std::string("*.*");
  }

  bool acceptsFolderFile(const std::string& path, SourceMode) const override {
    // With a source extension the folder pattern already selects by it; with "*.*" a file must
    // have the extension of a known format.
    if (params_.sourceExtension) return true;
    return imaging::FormatForExtension(ExtensionOf(path)).has_value();
  }

  std::optional<std::string> outputExtension() const override { return params_.targetExtension; }

  Result<Bytes> transform(const std::string&, imaging::Format output, imaging::KeptBuffer source,
                          imaging::MetadataNotes& notes) const override {
    // Getting nothing here is not a failure: the source buffer is still held, and the general ways
    // below take over.
    if (output == imaging::Format::Jpeg)
      if (auto streamed = imaging::StreamPngToJpeg(source.bytes(), encode_, &notes)) return std::move(*streamed);
    if (!encode_.autoOrient) return imaging::ReencodePicture(source.bytes(), output, encode_, &notes);
    // The buffer is given up here, so source must not be read further down.
    auto upright = DecodeSource(std::move(source), true, &notes);
    if (!upright) return Result<Bytes>::failure(upright.error());
    // Has to happen ahead of the encoding, while the picture still has the metadata that says what
    // its colours mean.
    if (!encode_.keepMetadata) imaging::ConvertToSrgbBeforeStrip(upright.value());
    return imaging::EncodePicture(upright.value(), output, encode_, &notes);
  }

  std::string completionText() const override { return Tr("转换完毕"); }

 private:
  // Must stay declared ahead of targetFormat_, whose initialiser reads params_ and not the
  // moved-from parameter.
  ConvertParams params_;
  imaging::EncodeOptions encode_;
  std::optional<imaging::Format> targetFormat_;
};

}  // namespace

std::optional<imaging::Format> FormatCodeForItem(const std::string& item) {
  // The dot is cut off for the lookup, so ".jpg" is sought as "jpg"; text without a leading dot
  // never reaches the table.
  if (item.empty() || item[0] != '.') return std::nullopt;
  return imaging::FormatForExtension(std::string_view(item).substr(1), {.ignoreCase = false, .aliases = false});
}

std::unique_ptr<Operation> MakeConvertOperation(const ConvertParams& params, const imaging::EncodeOptions& encode) {
  return std::make_unique<ConvertOperation>(params, encode);
}

}  // namespace vantrel::batch
