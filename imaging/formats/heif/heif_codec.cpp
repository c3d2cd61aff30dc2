/*
 * Reads the primary image of a HEIF file held in memory into a BGR or BGRA Bitmap through libheif.
 * Probing and decoding both go through open, which refuses unsupported or oversized files before
 * any pixel is decoded and yields the context, the image handle and the size. Decoding then asks
 * libheif for interleaved 8-bit RGB, checks the result against that size, swaps the channels and
 * attaches Exif, XMP and ICC data. The caller's bytes must stay alive throughout, since libheif
 * reads them in place.
 */
#include "imaging/formats/heif/heif_codec.h"

#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "imaging/metadata/exif_orientation.h"
#include "imaging/metadata/metadata_blocks.h"
#include "translation/catalogue.h"

namespace vantrel::imaging {

using translation::Tr;
namespace {

constexpr std::size_t kMaxBlockBytes = 16u << 20;

// The type parameter lets one libheif error become a failure of whichever Result the caller
// returns. The text is copied into a string here, while the libheif objects it may belong to still
// exist.
template <class T>
Result<T> damaged(const heif_error& error) {
  std::string message = error.message ? error.message : "unknown";
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  return Result<T>::failure(Tr("HEIF 文件已损坏 (") + message + ")");
}

struct ContextCloser {
  void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleCloser {
  void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageCloser {
  void operator()(heif_image* image) const { heif_image_release(image); }
};
struct OptionsCloser {
  void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};
using Handle = std::unique_ptr<heif_image_handle, HandleCloser>;

// Members are destroyed in reverse order, so the handle is released before the context it came
// from. Keep context declared first.
struct Opened {
  std::unique_ptr<heif_context, ContextCloser> context;
  Handle handle;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// Whether an item information entry (version 2 or 3) declares an identity
// derived image. libheif 1.15 aborts on some damaged ones (an assertion in its
// decoder, not an error it returns), so such files are refused unread.
bool DeclaresIdentityItem(ByteView bytes) {
  // Tries every byte offset instead of walking the boxes, so damaged box sizes cannot hide an
  // entry. The start at 4 leaves room for the size field in front of the box type.
  for (std::size_t p = 4; p + 16 <= bytes.size(); ++p) {
    if (std::memcmp(bytes.data() + p, "infe", 4) != 0) continue;
    const std::uint8_t version = bytes[p + 4];
    // After the type come one version byte and three flag bytes, then the item ID (2 bytes in
    // version 2, 4 in version 3) and a 2-byte protection index. So the item type is at 4 + 4 + 2 +
    // 2 = 12 or 4 + 4 + 4 + 2 = 14. Other versions give 0, meaning nothing to compare.
    const std::size_t type = version == 2 ? p + 12 : version == 3 ? p + 14 : 0;
    // The loop bound covers offsets up to p + 15, enough for version 2; a version 3 type ends at p
    // + 17 and needs this check.
    if (type && type + 4 <= bytes.size() && std::memcmp(bytes.data() + type, "iden", 4) == 0) return true;
  }
  return false;
}

// Reads the boxes only; the sizes are those after rotation.
Result<Opened> open(ByteView bytes) {
  if (DeclaresIdentityItem(bytes)) return Result<Opened>::failure(Tr("HEIF 文件含有不支持的派生图片"));
  Opened opened;
  opened.context.reset(heif_context_alloc());
  if (!opened.context) return Result<Opened>::failure(Tr("HEIF 解码器无法启动"));
  heif_context_set_maximum_image_size_limit(opened.context.get(), 16383);
  // Tiles are decoded on the calling thread: the run's workers keep every core busy.
  heif_context_set_max_decoding_threads(opened.context.get(), 0);
  // The context refers to the caller's bytes from here on, so they must outlive Opened.
  heif_error error = heif_context_read_from_memory_without_copy(opened.context.get(), bytes.data(), bytes.size(), nullptr);
  if (error.code != heif_error_Ok) return damaged<Opened>(error);
  heif_image_handle* handle = nullptr;
  error = heif_context_get_primary_image_handle(opened.context.get(), &handle);
  if (error.code != heif_error_Ok) return damaged<Opened>(error);
  opened.handle.reset(handle);
  opened.width = heif_image_handle_get_width(handle);
  opened.height = heif_image_handle_get_height(handle);
  // One side is widened to 64 bits before multiplying, so the product cannot overflow before it is
  // compared.
  if (opened.width <= 0 || opened.height <= 0 || std::int64_t{opened.width} * opened.height > Bitmap::kMaxPixels)
    return Result<Opened>::failure(Tr("HEIF 图片过大"));
  return opened;
}

// Metadata is optional: a block that is absent, over the limit or unreadable comes back empty and
// does not fail the decode. The size is checked before memory is taken for it.
Bytes block(heif_image_handle* handle, heif_item_id id) {
  const std::size_t size = heif_image_handle_get_metadata_size(handle, id);
  if (size == 0 || size > kMaxBlockBytes) return {};
  Bytes data(size);
  if (heif_image_handle_get_metadata(handle, id, data.data()).code != heif_error_Ok) return {};
  return data;
}

PictureMetadata readMetadata(heif_image_handle* handle) {
  PictureMetadata metadata;
  const int count = heif_image_handle_get_number_of_metadata_blocks(handle, nullptr);
  // A negative count is treated as no blocks, as the cast would otherwise ask for an enormous
  // vector.
  std::vector<heif_item_id> ids(static_cast<std::size_t>(std::max(count, 0)));
  heif_image_handle_get_list_of_metadata_block_IDs(handle, nullptr, ids.data(), count);
  for (heif_item_id id : ids) {
    const std::string type = heif_image_handle_get_metadata_type(handle, id);
    const std::string content = heif_image_handle_get_metadata_content_type(handle, id);
    if (type == "Exif" && metadata.exif.empty()) {
      // The block starts with the offset of its TIFF header.
      const Bytes exif = block(handle, id);
      // Also keeps exif.size() - 4 below from wrapping around.
      if (exif.size() < 4) continue;
      // Big-endian, and counted from the byte after this field. With offset 6, as when "Exif" and
      // two zero bytes come first, the TIFF header starts at byte 4 + 6 = 10. An offset beyond the
      // remaining bytes drops the block with a note.
      const std::uint64_t offset = std::uint64_t{exif[0]} << 24 | exif[1] << 16 | exif[2] << 8 | exif[3];
      if (offset <= exif.size() - 4) TakeExif(ByteView(exif).subspan(4 + offset), metadata);
      else metadata.notes.emplace_back(Tr(kExifDropped));
    } else if (type == "mime" && content == "application/rdf+xml" && metadata.xmp.empty()) {
      metadata.xmp = block(handle, id);
    }
  }
  const heif_color_profile_type profile = heif_image_handle_get_color_profile_type(handle);
  // Only these two types carry ICC bytes; a profile given as coded parameters leaves icc empty.
  if (profile == heif_color_profile_type_prof || profile == heif_color_profile_type_rICC) {
    const std::size_t size = heif_image_handle_get_raw_color_profile_size(handle);
    if (size > 0 && size <= kMaxBlockBytes) {
      metadata.icc.resize(size);
      // The buffer already has its full size, so a failed read must empty it or the zeros would
      // pass for a profile.
      if (heif_image_handle_get_raw_color_profile(handle, metadata.icc.data()).code != heif_error_Ok)
        metadata.icc.clear();
    }
  }
  // libheif has turned the pixels as the boxes say.
  SetExifOrientationUpright(metadata.exif);
  return metadata;
}

}  // namespace

Result<PictureSize> ProbeHeif(ByteView bytes) {
  auto opened = open(bytes);
  if (!opened) return Result<PictureSize>::failure(opened.error());
  return PictureSize{opened->width, opened->height};
}

Result<Bitmap> DecodeHeif(ByteView bytes) {
  auto opened = open(bytes);
  if (!opened) return Result<Bitmap>::failure(opened.error());
  heif_image_handle* handle = opened->handle.get();
  const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
  std::unique_ptr<heif_decoding_options, OptionsCloser> options(heif_decoding_options_alloc());
  options->convert_hdr_to_8bit = 1;
  heif_image* decoded = nullptr;
  const heif_error error = heif_decode_image(handle, &decoded, heif_colorspace_RGB,
                                             alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                                             options.get());
  if (error.code != heif_error_Ok) return damaged<Bitmap>(error);
  // Takes ownership at once, so the returns below release the decoded image.
  std::unique_ptr<heif_image, ImageCloser> image(decoded);
  int planeStride = 0;
  const std::uint8_t* plane = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &planeStride);
  const int width = heif_image_get_width(decoded, heif_channel_interleaved);
  const int height = heif_image_get_height(decoded, heif_channel_interleaved);
  // The size that open checked against the pixel limit is the one the Bitmap must have, so a
  // decoded image of another size is refused before allocation.
  if (!plane || width != opened->width || height != opened->height)
    return Result<Bitmap>::failure(Tr("HEIF 文件已损坏 (decoded size differs from the header)"));
  const int channels = alpha ? 4 : 3;
  auto made = Bitmap::createForOverwrite(width, height, channels);
  if (!made) return made;
  Bitmap& picture = made.value();
  for (std::int32_t y = 0; y < height; ++y) {
    // planeStride may exceed width * channels because of padding, so each row start is computed
    // from it. The cast comes first so that the multiplication is not done in int.
    const std::uint8_t* in = plane + static_cast<std::size_t>(y) * planeStride;
    std::uint8_t* out = picture.row(y);
    for (std::int32_t x = 0; x < width; ++x, in += channels, out += channels) {
      // libheif delivers R, G, B and the Bitmap holds B, G, R; alpha keeps its place.
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      if (channels == 4) out[3] = in[3];
    }
  }
  // The handle still belongs to opened, which lives until the function returns.
  picture.metadata() = readMetadata(handle);
  return made;
}

}  // namespace vantrel::imaging
