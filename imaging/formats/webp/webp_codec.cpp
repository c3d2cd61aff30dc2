/*
 * Checks a WebP's header and size before any pixel memory is allocated, then decodes either a
 * still picture straight into the bitmap or the first composed frame of an animation through a
 * canvas copy. Metadata is read from the container in a pass of its own, after the pixels have
 * succeeded. Encoding writes pixels only; metadata joins afterwards by rebuilding the container
 * around the finished file. The demuxer, animation decoder, muxer and encoder picture sit in
 * owners with small deleters, so an early return releases them.
 */
#include "imaging/formats/webp/webp_codec.h"

#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "imaging/formats/borrowed_threads.h"
#include "imaging/pixels/buffer_reuse.h"
#include "imaging/metadata/metadata_blocks.h"
#include "translation/catalogue.h"

namespace vantrel::imaging {

using translation::Tr;
namespace {

constexpr const char* kDamaged = translation::TrLater("WebP 文件已损坏");

template <class T>
Result<T> damaged(const std::string& detail) {
  return Result<T>::failure(std::string(Tr(kDamaged)) + " (" + detail + ")");
}

std::string statusText(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY: return "out of memory";
    case VP8_STATUS_INVALID_PARAM: return "invalid parameter";
    case VP8_STATUS_BITSTREAM_ERROR: return "bitstream error";
    case VP8_STATUS_UNSUPPORTED_FEATURE: return "unsupported feature";
    case VP8_STATUS_SUSPENDED: return "suspended";
    case VP8_STATUS_USER_ABORT: return "user abort";
    case VP8_STATUS_NOT_ENOUGH_DATA: return "not enough data";
    default: return "status " + std::to_string(static_cast<int>(status));
  }
}

Result<WebPBitstreamFeatures> readFeatures(ByteView bytes) {
  WebPBitstreamFeatures features;
  const VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &features);
  if (status != VP8_STATUS_OK) return damaged<WebPBitstreamFeatures>(statusText(status));
  // Widened to 64 bits before multiplying: an extended file's canvas may be 100000 x 100000, and
  // that product of 10,000,000,000 does not fit an int.
  if (features.width <= 0 || features.height <= 0 ||
      std::int64_t{features.width} * features.height > Bitmap::kMaxPixels)
    return Result<WebPBitstreamFeatures>::failure(Tr("WebP 图片过大"));
  return features;
}

// Copies the first chunk of that name, because the iterator only points into the file's bytes.
// Where there is none, `into` keeps what it held.
void takeChunk(const WebPDemuxer* demux, const char* fourcc, Bytes& into) {
  WebPChunkIterator chunk;
  if (WebPDemuxGetChunk(demux, fourcc, 1, &chunk)) into.assign(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
  WebPDemuxReleaseChunkIterator(&chunk);
}

struct DemuxCloser {
  void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};
using Demux = std::unique_ptr<WebPDemuxer, DemuxCloser>;

// Chunks live only in the extended layout (VP8X); a simple file has none.
PictureMetadata readMetadata(ByteView bytes) {
  PictureMetadata metadata;
  const WebPData data{bytes.data(), bytes.size()};
  Demux demux(WebPDemux(&data));
  // A container that cannot be parsed costs the metadata alone; the pixels decoded before are
  // still returned.
  if (!demux) return metadata;
  const std::uint32_t flags = WebPDemuxGetI(demux.get(), WEBP_FF_FORMAT_FLAGS);
  if (flags & ICCP_FLAG) takeChunk(demux.get(), "ICCP", metadata.icc);
  if (flags & XMP_FLAG) takeChunk(demux.get(), "XMP ", metadata.xmp);
  if (flags & EXIF_FLAG) {
    Bytes exif;
    takeChunk(demux.get(), "EXIF", exif);
    if (!exif.empty()) TakeExif(exif, metadata);
  }
  return metadata;
}

struct AnimationCloser {
  void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

// The first frame of an animation, laid onto its canvas as a viewer shows it.
Result<Bitmap> decodeFirstFrame(ByteView bytes, const WebPBitstreamFeatures& features) {
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return Result<Bitmap>::failure(Tr("WebP 解码器无法启动"));
  options.color_mode = MODE_BGRA;
  options.use_threads = 0;
  const WebPData data{bytes.data(), bytes.size()};
  std::unique_ptr<WebPAnimDecoder, AnimationCloser> decoder(WebPAnimDecoderNew(&data, &options));
  if (!decoder) return damaged<Bitmap>("animation");
  WebPAnimInfo info;
  // The copy below steps through the canvas by features.width, so a canvas of other dimensions
  // would be read at wrong offsets or past its end.
  if (!WebPAnimDecoderGetInfo(decoder.get(), &info) || static_cast<int>(info.canvas_width) != features.width ||
      static_cast<int>(info.canvas_height) != features.height)
    return damaged<Bitmap>("animation canvas");
  // Owned by the decoder and gone with it, so the pixels have to be copied out before returning.
  std::uint8_t* canvas = nullptr;
  int timestamp = 0;
  if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp)) return damaged<Bitmap>("first frame");
  const int channels = features.has_alpha ? 4 : 3;
  auto made = Bitmap::createForOverwrite(features.width, features.height, channels);
  if (!made) return made;
  Bitmap& picture = made.value();
  for (std::int32_t y = 0; y < picture.height(); ++y) {
    // The canvas has four bytes a pixel and no padding between rows, whatever the bitmap's channel
    // count: at width 5, row 2 starts at byte 40.
    const std::uint8_t* in = canvas + static_cast<std::size_t>(y) * features.width * 4;
    std::uint8_t* out = picture.row(y);
    if (channels == 4) {
      std::memcpy(out, in, static_cast<std::size_t>(features.width) * 4);
      continue;
    }
    for (std::int32_t x = 0; x < picture.width(); ++x, in += 4, out += 3) std::memcpy(out, in, 3);
  }
  return made;
}

// libwebp writes straight into the bitmap's own memory, so the bitmap is created first and its
// channel count has to agree with the colour space chosen below.
Result<Bitmap> decodeStill(ByteView bytes, const WebPBitstreamFeatures& features) {
  const int channels = features.has_alpha ? 4 : 3;
  auto made = Bitmap::createForOverwrite(features.width, features.height, channels);
  if (!made) return made;
  Bitmap& picture = made.value();
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return Result<Bitmap>::failure(Tr("WebP 解码器无法启动"));
  // Flipped rows with the BMP stride are exactly the Bitmap's pixel array.
  config.options.flip = 1;
  config.output.colorspace = channels == 4 ? MODE_BGRA : MODE_BGR;
  // Marks the buffer as the caller's: libwebp neither allocates nor frees it, and the
  // WebPFreeDecBuffer call after decoding leaves the pixels alone.
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = picture.pixels();
  config.output.u.RGBA.stride = static_cast<int>(picture.stride());
  config.output.u.RGBA.size = picture.pixelBytes();
  const VP8StatusCode status = WebPDecode(bytes.data(), bytes.size(), &config);
  WebPFreeDecBuffer(&config.output);
  if (status != VP8_STATUS_OK) return damaged<Bitmap>(statusText(status));
  return made;
}

struct MuxCloser {
  void operator()(WebPMux* mux) const { WebPMuxDelete(mux); }
};

Result<Bytes> withMetadata(const Bytes& encoded, const PictureMetadata& metadata) {
  const WebPData image{encoded.data(), encoded.size()};
  // The 0 asks libwebp not to copy: the mux points into `encoded`, and below into the metadata
  // blocks, so all must stay unchanged until it is assembled.
  std::unique_ptr<WebPMux, MuxCloser> mux(WebPMuxCreate(&image, 0));
  if (!mux) return Result<Bytes>::failure(Tr("WebP 元数据写入失败"));
  const auto set = [&](const char* fourcc, const Bytes& block) {
    // An absent block counts as done, so a picture with only a colour profile still gets that one.
    if (block.empty()) return true;
    const WebPData chunk{block.data(), block.size()};
    return WebPMuxSetChunk(mux.get(), fourcc, &chunk, 0) == WEBP_MUX_OK;
  };
  if (!set("ICCP", metadata.icc) || !set("EXIF", metadata.exif) || !set("XMP ", metadata.xmp))
    return Result<Bytes>::failure(Tr("WebP 元数据写入失败"));
  WebPData assembled;
  WebPDataInit(&assembled);
  if (WebPMuxAssemble(mux.get(), &assembled) != WEBP_MUX_OK) return Result<Bytes>::failure(Tr("WebP 元数据写入失败"));
  // libwebp allocated the assembled file, so it is copied into Bytes and then handed back to
  // libwebp's own release call.
  Bytes out(assembled.bytes, assembled.bytes + assembled.size);
  WebPDataClear(&assembled);
  return out;
}

// Frees the pixel buffers hanging off the picture, not the WebPPicture itself, which may therefore
// live on the stack.
struct PictureFreer {
  void operator()(WebPPicture* picture) const { WebPPictureFree(picture); }
};

}  // namespace

// Neighbouring efforts can share a method: 3 and 4 both give 2, 7 and 8 both give 5. Anything
// outside 1 to 9, including 0, gives 4, the same as effort 6.
int WebpMethodForEffort(int effort) {
  if (effort < 1 || effort > 9) return 4;
  static constexpr int kMethods[9] = {0, 1, 2, 2, 3, 4, 5, 5, 6};
  return kMethods[effort - 1];
}

Result<PictureSize> ProbeWebp(ByteView bytes) {
  auto features = readFeatures(bytes);
  if (!features) return Result<PictureSize>::failure(features.error());
  return PictureSize{features->width, features->height};
}

Result<Bitmap> DecodeWebp(ByteView bytes) {
  auto features = readFeatures(bytes);
  if (!features) return Result<Bitmap>::failure(features.error());
  auto picture = features->has_animation ? decodeFirstFrame(bytes, features.value()) : decodeStill(bytes, features.value());
  if (picture) picture->metadata() = readMetadata(bytes);
  return picture;
}

// On failure `webp` keeps the bytes it had, so the picture survives without its metadata; the loss
// is reported only where the caller passed notes.
void AddWebpMetadata(Bytes& webp, const PictureMetadata& metadata, MetadataNotes* notes) {
  auto assembled = withMetadata(webp, metadata);
  if (assembled) webp = std::move(assembled).value();
  else if (notes) notes->emplace_back(Tr("无法写入 WebP 的元数据, 已省略"));
}

Result<Bytes> EncodeWebp(const Bitmap& bitmap, const EncodeOptions& options) {
  if (options.webpQuality < 0 || options.webpQuality > 100) return Result<Bytes>::failure(Tr("WebP 质量须在 0 到 100 之间"));
  if (bitmap.width() > WEBP_MAX_DIMENSION || bitmap.height() > WEBP_MAX_DIMENSION)
    return Result<Bytes>::failure(Tr("图片过大, WebP 最多 16383 x 16383 像素"));
  WebPConfig config;
  if (!WebPConfigInit(&config)) return Result<Bytes>::failure(Tr("WebP 编码器无法启动"));
  // With lossless on, libwebp takes quality as compression effort rather than as loss.
  config.quality = static_cast<float>(options.webpQuality);
  config.method = WebpMethodForEffort(options.effort);
  config.lossless = options.lossless ? 1 : 0;
  // Lossless means every pixel back as it was, under full transparency too.
  config.exact = options.lossless ? 1 : 0;
  // libwebp's threaded level takes one more thread.
  const BorrowedThreads threads(options, 2);
  config.thread_level = threads.threads() > 1 ? 1 : 0;
  if (!WebPValidateConfig(&config)) return Result<Bytes>::failure(Tr("WebP 编码参数无效"));

  WebPPicture picture;
  if (!WebPPictureInit(&picture)) return Result<Bytes>::failure(Tr("WebP 编码器无法启动"));
  // Declared after `picture`, so it is destroyed first and frees the buffers while the struct
  // still exists.
  std::unique_ptr<WebPPicture, PictureFreer> owned(&picture);
  picture.width = bitmap.width();
  picture.height = bitmap.height();
  // Has to be set before the import, which converts the pixels to ARGB or to YUV according to it;
  // lossless coding works from ARGB.
  picture.use_argb = config.lossless;
  // The top row with a negative stride reads the bottom-up rows from the top.
  const int stride = -static_cast<int>(bitmap.stride());
  const std::uint8_t* top = bitmap.row(0);
  const int imported = bitmap.hasAlpha() ? WebPPictureImportBGRA(&picture, top, stride)
                                         : WebPPictureImportBGR(&picture, top, stride);
  if (!imported) return Result<Bytes>::failure(Tr("WebP 编码失败 (out of memory)"));
  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;
  const int done = WebPEncode(&config, &picture);
  // Taken only after encoding, because the writer reallocates its buffer as it grows, and ahead of
  // the failure check, so a partly written output is freed too.
  std::unique_ptr<std::uint8_t, void (*)(std::uint8_t*)> memory(writer.mem, [](std::uint8_t* p) { WebPFree(p); });
  if (!done) return Result<Bytes>::failure(Tr("WebP 编码失败 (error ") + std::to_string(picture.error_code) + ")");
  Bytes encoded = TakeBuffer(writer.size);
  std::copy_n(writer.mem, writer.size, encoded.data());
  return encoded;
}

}  // namespace vantrel::imaging
