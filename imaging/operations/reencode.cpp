#include "imaging/operations/reencode.h"

#include <algorithm>

#include "common/ascii_case.h"
#include "imaging/formats/format_table.h"
#include "platform/files/whole_file.h"

namespace vantrel::imaging {
namespace {

bool isBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c == ' ' || c == '\t'; });
}

bool endsWithIgnoringCase(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && EqualsIgnoringAsciiCase(text.substr(text.size() - tail.size()), tail);
}

}  // namespace

Result<Bytes> Reencode(ByteView source, Format format, const EncodeOptions& options, MetadataNotes* notes) {
  if (source.size() < 3) return Result<Bytes>::failure("不是可识别的图片: 文件为空或过短");
  const FormatRow* target = FindFormat(format);
  if (!target || !target->writable()) return Result<Bytes>::failure("未知的目标格式");
  auto bitmap = DecodePicture(source, notes);
  if (!bitmap) return Result<Bytes>::failure(bitmap.error());
  return EncodePicture(bitmap.value(), format, options, notes);
}

bool ReencodePicture(const Bytes& source, Format format, const std::string& savePath, Bytes* result,
                     const EncodeOptions& options, std::string* reason) {
  auto encoded = Reencode(source, format, options);
  if (!encoded) {
    if (reason) *reason = encoded.error();
    return false;
  }
  if (!isBlank(savePath)) {
    const std::string_view extension = ExtensionForFormat(format);
    const std::string path = endsWithIgnoringCase(savePath, extension) ? savePath : savePath + std::string(extension);
    const Status written = files::WriteFileAtomically(path, encoded.value());
    if (!written) {
      if (reason) *reason = written.error();
      return false;
    }
  }
  if (result) *result = std::move(encoded).value();
  return true;
}

int PictureWidth(const Bytes& picture) {
  const auto size = ProbePictureSize(picture);
  return size ? size->width : 0;
}

int PictureHeight(const Bytes& picture) {
  const auto size = ProbePictureSize(picture);
  return size ? size->height : 0;
}

}  // namespace vantrel::imaging
