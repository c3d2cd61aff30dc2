#pragma once
#include "common/bytes.h"
#include "common/result.h"
#include "imaging/formats/codec_types.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/pixels/picture_metadata.h"

// A format whose codec needs heavy libraries is built as a module of its own
// (imaging/CMakeLists.txt, vantrel_codec_module), loaded the first time a run
// meets the format. Its row in kFormats names FromModule<format>'s functions.
namespace vantrel::imaging {

// What a codec module hands out: a row's codec functions, nullptr where the
// row has none.
struct CodecTable {
  Result<Bitmap> (*decode)(ByteView);
  Result<PictureSize> (*probe)(ByteView);
  PictureMetadata (*readMetadata)(ByteView);
  void (*addMetadata)(Bytes&, const PictureMetadata&, MetadataNotes*);
  Result<Bytes> (*encode)(const Bitmap&, const EncodeOptions&);
  Result<Bitmap> (*decodeNoting)(ByteView, MetadataNotes&);
  // Given the program's CurrentLentWorkers, for a decoder that can use the
  // run's idle workers (decode takes no options to carry them).
  void (*lendWorkersThrough)(const LentWorkers* (*current)());
};

// The codec table of format's module, loaded once; a failure names the module
// and why it did not load.
Result<const CodecTable*> LoadCodecModule(Format format);

template <Format F>
struct FromModule {
  static Result<Bitmap> decode(ByteView bytes) { return call(&CodecTable::decode, bytes); }
  static Result<PictureSize> probe(ByteView bytes) { return call(&CodecTable::probe, bytes); }
  static Result<Bytes> encode(const Bitmap& bitmap, const EncodeOptions& options) {
    return call(&CodecTable::encode, bitmap, options);
  }
  static Result<Bitmap> decodeNoting(ByteView bytes, MetadataNotes& notes) {
    return call(&CodecTable::decodeNoting, bytes, notes);
  }
  // Reached only after decode or encode, so the module is there.
  static PictureMetadata readMetadata(ByteView bytes) {
    auto table = LoadCodecModule(F);
    return table && table.value()->readMetadata ? table.value()->readMetadata(bytes) : PictureMetadata{};
  }
  static void addMetadata(Bytes& encoded, const PictureMetadata& metadata, MetadataNotes* notes) {
    auto table = LoadCodecModule(F);
    if (table && table.value()->addMetadata) table.value()->addMetadata(encoded, metadata, notes);
  }

 private:
  template <class R, class... Args, class... Given>
  static R call(R (*CodecTable::*slot)(Args...), Given&&... given) {
    auto table = LoadCodecModule(F);
    if (!table) return R::failure(table.error());
    return (table.value()->*slot)(std::forward<Given>(given)...);
  }
};

}  // namespace vantrel::imaging
