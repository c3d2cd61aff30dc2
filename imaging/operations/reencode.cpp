/*
 * Converts a picture to another format by decoding it whole and encoding it again; input that is
 * too short and targets that cannot be written are refused before the decode.
 */
#include "imaging/colour/colour_profile.h"
#include "imaging/operations/reencode.h"

#include "imaging/formats/format_table.h"
#include "translation/catalogue.h"

namespace vantrel::imaging {

using translation::Tr;

Result<Bytes> ReencodePicture(ByteView source, Format format, const EncodeOptions& options,
                              MetadataNotes* notes) {
  if (source.size() < 3) return Result<Bytes>::failure(Tr("不是可识别的图片: 文件为空或过短"));
  const FormatRow* target = FindFormat(format);
  if (!target || !target->writable()) return Result<Bytes>::failure(Tr("未知的目标格式"));
  auto bitmap = DecodePicture(source, notes);
  if (!bitmap) return Result<Bytes>::failure(bitmap.error());
  // Must run before the encode: the profile goes with the stripped metadata, and the colours would
  // then be read as sRGB.
  if (!options.keepMetadata) ConvertToSrgbBeforeStrip(bitmap.value());
  return EncodePicture(bitmap.value(), format, options, notes);
}

}  // namespace vantrel::imaging
