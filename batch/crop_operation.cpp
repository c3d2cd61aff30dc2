#include "batch/crop_operation.h"

#include "batch/source_names.h"
#include "imaging/codec.h"
#include "imaging/crop_bitmap.h"
#include "imaging/crop_bmp.h"
#include "imaging/format_table.h"
#include "imaging/little_endian.h"
#include "imaging/metadata_pixels.h"
#include "imaging/metadata_write.h"

namespace vantrel::batch {
namespace {

bool hasPixels(const Bytes& bmp) {
  return imaging::le::get32(bmp.data() + 18) != 0 && imaging::le::get32(bmp.data() + 22) != 0;
}

class CropOperation final : public Operation {
 public:
  CropOperation(CropParams params, imaging::EncodeOptions encode)
      : params_(std::move(params)), encode_(encode), rect_{params_.x, params_.y, params_.width, params_.height} {}

  std::string outputFileName(const std::string& sourcePath) const override {
    if (!params_.outputExtension) return FileNameOf(sourcePath);
    return BaseNameOf(sourcePath) + *params_.outputExtension;
  }

  Result<Bytes> transform(const std::string& sourcePath, Bytes& source, SourceMode,
                          imaging::MetadataNotes& notes) const override {
    const int format = imaging::FormatCodeForExtension(ExtensionOf(outputFileName(sourcePath)));
    // A BMP is cut byte for byte, keeping its bit depth and colour table. A
    // cut-out without pixels is left to the rules below, which refuse it.
    auto cut = imaging::CropBmp(source, rect_);
    if (cut && hasPixels(cut.value())) {
      if (format == imaging::kBmp) return cut;
      if (auto picture = imaging::DecodePicture(cut.value())) return imaging::EncodePicture(picture.value(), format, encode_);
    }
    // Anything else that decodes (other formats, compressed or top-down BMPs)
    // is cut by the same rules.
    auto decoded = imaging::DecodePicture(source);
    if (!decoded) return Result<Bytes>::failure(decoded.error());
    auto picture = imaging::CropBitmap(decoded.value(), rect_);
    if (!picture) return Result<Bytes>::failure(picture.error());
    if (encode_.keepMetadata && imaging::FormatCarriesMetadata(format)) {
      const bool whole = picture->width() == decoded->width() && picture->height() == decoded->height();
      imaging::CarryMetadata(std::move(decoded->metadata()), decoded->width(), decoded->height(), whole,
                             picture.value());
    }
    return imaging::EncodePicture(picture.value(), format, encode_, &notes);
  }

  std::string completionText() const override { return "处理完毕"; }

 private:
  CropParams params_;
  imaging::EncodeOptions encode_;
  imaging::CropRect rect_;
};

}  // namespace

std::unique_ptr<Operation> MakeCropOperation(const CropParams& params, const imaging::EncodeOptions& encode) {
  return std::make_unique<CropOperation>(params, encode);
}

}  // namespace vantrel::batch
