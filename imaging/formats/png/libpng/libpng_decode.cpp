#include "imaging/formats/png/libpng/libpng_decode.h"

#include <csetjmp>
#include <cstring>
#include <vector>

#include "imaging/formats/png/libpng/png_session.h"
#include "imaging/formats/png/png_reader.h"
#include "translation/catalogue.h"
#include "translation/reason.h"

namespace vantrel::imaging {

using translation::Tr;
namespace {

using Mode = PngSession::Mode;

struct Source {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at;
};

void readBytes(png_structp png, png_bytep out, std::size_t length) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (length > source->size - source->at) png_error(png, Tr("文件在图像数据结束前中断"));
  std::memcpy(out, source->data + source->at, length);
  source->at += length;
}

struct Layout {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int sourceBits = 0;  // bits per pixel as stored
  int channels = 0;    // after the transformations below
  std::size_t rowBytes = 0;
};

// Reads the headers and asks libpng for 8-bit BGR or BGRA rows: palettes and
// low bit depths expanded, 16 bits scaled down, grey widened to colour, tRNS
// turned into alpha. Gamma is ignored: the stored values are kept.
bool readLayout(png_structp png, png_infop info, Source* source, Layout* layout) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_user_limits(png, kPngMaxSide, kPngMaxSide);
  png_set_chunk_malloc_max(png, kPngMaxChunkBytes);
  // libpng 1.6.39 allocates and zeroes what an ancillary chunk's length field
  // claims, whatever the limit above: a 716-byte file claiming a 2 GB iTXt
  // cost 2 GB. The pixels need none of those chunks (tRNS is kept), and the
  // metadata is read from the bytes elsewhere, so libpng skips them all.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_read_fn(png, source, readBytes);
  png_read_info(png, info);
  layout->width = png_get_image_width(png, info);
  layout->height = png_get_image_height(png, info);
  layout->sourceBits = png_get_bit_depth(png, info) * png_get_channels(png, info);
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  layout->channels = png_get_channels(png, info);
  layout->rowBytes = png_get_rowbytes(png, info);
  return true;
}

bool readRows(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  return true;
}

template <class T>
Result<T> damaged(const std::string& why) {
  return Result<T>::failure(Tr("PNG 文件已损坏: ") + why);
}

}  // namespace

Result<Bitmap> DecodeWithLibpng(ByteView bytes) {
  PngSession session(Mode::Read);
  if (!session.ready()) return Result<Bitmap>::failure(Tr("PNG 解码器无法启动"));
  Source source{bytes.data(), bytes.size(), 0};
  Layout layout;
  if (!readLayout(session.png(), session.info(), &source, &layout))
    return damaged<Bitmap>(translation::ReasonWith(Tr("文件头或数据块有错"), session.error()));
  const std::uint64_t storedBytes = static_cast<std::uint64_t>(layout.width) * layout.height * layout.sourceBits / 8;
  if (storedBytes / kPngMaxDeflateRatio > bytes.size()) return damaged<Bitmap>(Tr("图像数据远少于所声明的尺寸"));
  if (layout.channels != 3 && layout.channels != 4) return damaged<Bitmap>(Tr("不支持的像素格式"));
  auto made = Bitmap::createForOverwrite(static_cast<std::int32_t>(layout.width), static_cast<std::int32_t>(layout.height),
                             layout.channels);
  if (!made) return made;
  Bitmap& picture = made.value();
  if (layout.rowBytes != static_cast<std::size_t>(picture.width()) * picture.channels())
    return damaged<Bitmap>(Tr("不支持的像素格式"));
  std::vector<png_bytep> rows(layout.height);
  for (std::int32_t y = 0; y < picture.height(); ++y) rows[static_cast<std::size_t>(y)] = picture.row(y);
  if (!readRows(session.png(), rows.data())) return damaged<Bitmap>(translation::ReasonWith(Tr("图像数据有错"), session.error()));
  return made;
}

}  // namespace vantrel::imaging
