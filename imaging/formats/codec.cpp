/*
 * Picks a row of the format table, by content when reading and by format code when writing, and
 * runs that row's codec functions. Decoding joins the pixels with metadata read in a second pass
 * over the same bytes where the row has a reader for it. Encoding runs the encoder first, then
 * adds the kept metadata to the finished bytes.
 */
#include "imaging/formats/codec.h"

#include "imaging/colour/colour_profile.h"
#include "imaging/formats/format_table.h"
#include "imaging/formats/lent_workers.h"
#include "translation/catalogue.h"

namespace vantrel::imaging {

using translation::Tr;
namespace {

constexpr const char* kNotAPicture = translation::TrLater("不是可识别的图片");

// For a format whose metadata are read apart from its pixels.
PictureMetadata metadataOf(const FormatRow& row, ByteView bytes) {
  // DecodePicture and ReadPictureMetadata both come through here, so the two give the same
  // metadata for the same bytes.
  PictureMetadata metadata = row.readMetadata(bytes);
  DropProfileThatDoesNotFit(metadata);
  return metadata;
}

}  // namespace

Result<Bitmap> DecodePicture(ByteView bytes, MetadataNotes* notes) {
  const FormatRow* row = SniffFormat(bytes);
  if (!row) return Result<Bitmap>::failure(Tr(kNotAPicture));
  // The noting decoder needs somewhere to write, so without notes the plain one runs even where
  // the row has both.
  auto picture = notes && row->decodeNoting ? row->decodeNoting(bytes, *notes) : row->decode(bytes);
  // Where readMetadata is null, as for WebP, whatever metadata the decoder attached stays in
  // place.
  if (picture && row->readMetadata) picture->metadata() = metadataOf(*row, bytes);
  return picture;
}

PictureMetadata ReadPictureMetadata(ByteView bytes) {
  const FormatRow* row = SniffFormat(bytes);
  return row && row->readMetadata ? metadataOf(*row, bytes) : PictureMetadata{};
}

Result<PictureSize> ProbePictureSize(ByteView bytes) {
  const FormatRow* row = SniffFormat(bytes);
  if (!row) return Result<PictureSize>::failure(Tr(kNotAPicture));
  return row->probe(bytes);
}

int PictureWidth(ByteView bytes) {
  const auto size = ProbePictureSize(bytes);
  return size ? size->width : 0;
}

int PictureHeight(ByteView bytes) {
  const auto size = ProbePictureSize(bytes);
  return size ? size->height : 0;
}

void AddMetadata(Bytes& encoded, Format format, const PictureMetadata& metadata, MetadataNotes* notes) {
  const FormatRow* row = FindFormat(format);
  if (!row || !row->metadata.any()) return;
  // Copied before the empty check, so that a picture left with no blocks still has its notes
  // reported. AVIF, whose row has no addMetadata, also hands its notes on here.
  if (notes) notes->insert(notes->end(), metadata.notes.begin(), metadata.notes.end());
  if (metadata.empty() || !row->addMetadata) return;
  row->addMetadata(encoded, metadata, notes);
}

Result<Bytes> EncodePicture(const Bitmap& bitmap, Format format, const EncodeOptions& options,
                            MetadataNotes* notes) {
  if (bitmap.empty()) return Result<Bytes>::failure(Tr("没有可编码的图片"));
  const FormatRow* row = FindFormat(format);
  if (!row) return Result<Bytes>::failure(Tr("未知的目标格式"));
  // substr(1) takes the dot off, so ".heic" is shown as "heic".
  if (!row->writable()) return Result<Bytes>::failure(Tr("不能写入 ") + std::string(row->extension.substr(1)) + Tr(" 格式, 只能读取"));
  // The caller's options are const, so the idle workers go into a copy; lentWorkers already set by
  // the caller are kept.
  EncodeOptions lent = options;
  if (!lent.lentWorkers) lent.lentWorkers = CurrentLentWorkers();
  auto encoded = row->encode(bitmap, lent);
  if (encoded) AddKeptMetadata(encoded.value(), format, options, bitmap.metadata(), notes);
  return encoded;
}

void AddKeptMetadata(Bytes& encoded, Format format, const EncodeOptions& options, const PictureMetadata& metadata,
                     MetadataNotes* notes) {
  if (options.keepMetadata) AddMetadata(encoded, format, metadata, notes);
}

}  // namespace vantrel::imaging
