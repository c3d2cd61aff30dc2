#include <cgif.h>
#include <gif_lib.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "translation/reason.h"
#include "imaging/formats/gif/gif_codec.h"
#include "imaging/formats/gif/gif_palette.h"
#include "translation/catalogue.h"

namespace vantrel::imaging {

using translation::Tr;
namespace {

template <class T>
Result<T> damaged(const std::string& why) {
  return Result<T>::failure(Tr("GIF 文件已损坏: ") + why);
}

std::string gifMessage(int code) {
  const char* text = GifErrorString(code);
  return translation::ReasonWith(Tr("无法解码"), text ? text : "");
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

struct Source {
  ByteView bytes;
  std::size_t at = 0;
};

int readGif(GifFileType* gif, GifByteType* out, int length) {
  auto* source = static_cast<Source*>(gif->UserData);
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(length), source->bytes.size() - source->at);
  std::memcpy(out, source->bytes.data() + source->at, count);
  source->at += count;
  return static_cast<int>(count);
}

// The file read up to the pixel data of its first frame.
struct FirstFrame {
  GifHandle gif;
  std::int64_t canvasWidth = 0;
  std::int64_t canvasHeight = 0;
  std::int64_t canvasLeft = 0;  // the screen position of the canvas's top left
  std::int64_t canvasTop = 0;
  int transparent = -1;
};

Status skipExtension(GifFileType* gif, int code, GifByteType* block, int& transparent) {
  // Graphic control: flags, delay (2 bytes), transparent colour index.
  if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) transparent = (block[1] & 1) ? block[4] : -1;
  while (block)
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return Status::failure(gifMessage(gif->Error));
  return {};
}

Result<FirstFrame> openFirstFrame(Source& source) {
  int error = 0;
  FirstFrame frame;
  frame.gif.reset(DGifOpen(&source, readGif, &error));
  if (!frame.gif) return damaged<FirstFrame>(gifMessage(error));
  GifFileType* gif = frame.gif.get();
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return damaged<FirstFrame>(gifMessage(gif->Error));
    if (type == TERMINATE_RECORD_TYPE) return damaged<FirstFrame>(Tr("文件中没有图像"));
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return damaged<FirstFrame>(gifMessage(gif->Error));
      const Status skipped = skipExtension(gif, code, block, frame.transparent);
      if (!skipped) return damaged<FirstFrame>(skipped.error());
    } else if (type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) == GIF_ERROR) return damaged<FirstFrame>(gifMessage(gif->Error));
      break;
    }
  }
  const GifImageDesc& desc = gif->Image;
  if (desc.Width <= 0 || desc.Height <= 0 || desc.Left < 0 || desc.Top < 0)
    return damaged<FirstFrame>(Tr("图像尺寸无效"));
  // An LZW code takes at least 2 bits and stands for at most 4096 pixels, so a
  // few bytes cannot paint many pixels, whatever the frames.
  const std::uint64_t codedBytes = source.bytes.size() - source.at;
  const std::uint64_t paintable = codedBytes * 4 * 4096;
  const auto fits = [&](std::int64_t width, std::int64_t height) {
    return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= paintable;
  };
  const std::int64_t reachWidth = std::int64_t{desc.Left} + desc.Width, reachHeight = std::int64_t{desc.Top} + desc.Height;
  frame.canvasWidth = gif->SWidth;
  frame.canvasHeight = gif->SHeight;
  if (gif->SWidth <= 0 || gif->SHeight <= 0 || !fits(gif->SWidth, gif->SHeight)) {
    // A screen of 0 x 0 (written by some tools), or one larger than all the
    // file's data could paint, gives way to what the first frame reaches, as
    // libvips reads it; where even that is more than the data could paint
    // (a small frame far from the origin), to the frame alone, as ImageMagick
    // reads it. The pixels left out could only ever be clear.
    const bool reachFits = fits(reachWidth, reachHeight);
    frame.canvasWidth = reachFits ? reachWidth : desc.Width;
    frame.canvasHeight = reachFits ? reachHeight : desc.Height;
    frame.canvasLeft = reachFits ? 0 : desc.Left;
    frame.canvasTop = reachFits ? 0 : desc.Top;
  }
  if (frame.canvasWidth * frame.canvasHeight > Bitmap::kMaxPixels)
    return Result<FirstFrame>::failure(Tr("图片过大(超过 16383×16383 像素)"));
  if (!fits(desc.Width, desc.Height)) return damaged<FirstFrame>(Tr("数据远少于所声明的图片尺寸"));
  return frame;
}

void paintRow(const GifPixelType* line, std::int64_t frameY, const FirstFrame& frame, const ColorMapObject& colours,
              Bitmap& canvas) {
  const GifImageDesc& desc = frame.gif->Image;
  const std::int64_t y = desc.Top - frame.canvasTop + frameY;
  if (y >= canvas.height()) return;  // frames reaching past the screen are clipped
  std::uint8_t* out = canvas.row(static_cast<std::int32_t>(y));
  const int channels = canvas.channels();
  for (std::int64_t fx = 0, x = desc.Left - frame.canvasLeft; fx < desc.Width && x < canvas.width(); ++fx, ++x) {
    const int index = line[fx];
    if (index == frame.transparent) continue;  // stays clear
    std::uint8_t* p = out + x * channels;
    if (index < colours.ColorCount) {
      const GifColorType& c = colours.Colors[index];
      p[0] = c.Blue;
      p[1] = c.Green;
      p[2] = c.Red;
    } else {
      p[0] = p[1] = p[2] = 0;  // an index past the palette shows black
    }
    if (channels == 4) p[3] = 255;
  }
}

Result<Bitmap> readFirstFrame(FirstFrame& frame) {
  GifFileType* gif = frame.gif.get();
  const GifImageDesc& desc = gif->Image;
  const ColorMapObject* colours = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
  if (!colours || !colours->Colors) return damaged<Bitmap>(Tr("缺少调色板"));
  const bool coversCanvas = desc.Left == frame.canvasLeft && desc.Top == frame.canvasTop &&
                            desc.Width >= frame.canvasWidth && desc.Height >= frame.canvasHeight;
  const int channels = frame.transparent >= 0 || !coversCanvas ? 4 : 3;
  auto made = Bitmap::create(static_cast<std::int32_t>(frame.canvasWidth),
                             static_cast<std::int32_t>(frame.canvasHeight), channels);
  if (!made) return made;
  std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
  // Interlaced frames store every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
  static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  const int passes = desc.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int start = desc.Interlace ? kStart[pass] : 0, step = desc.Interlace ? kStep[pass] : 1;
    for (std::int64_t fy = start; fy < desc.Height; fy += step) {
      if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR) return damaged<Bitmap>(gifMessage(gif->Error));
      paintRow(line.data(), fy, frame, *colours, made.value());
    }
  }
  return made;
}

int appendBytes(void* context, const std::uint8_t* data, std::size_t length) {
  try {
    static_cast<Bytes*>(context)->insert(static_cast<Bytes*>(context)->end(), data, data + length);
    return 0;
  } catch (...) {
    return -1;
  }
}

}  // namespace

Result<PictureSize> ProbeGif(ByteView bytes) {
  Source source{bytes};
  auto frame = openFirstFrame(source);
  if (!frame) return Result<PictureSize>::failure(frame.error());
  return PictureSize{static_cast<std::int32_t>(frame->canvasWidth), static_cast<std::int32_t>(frame->canvasHeight)};
}

Result<Bitmap> DecodeGif(ByteView bytes) {
  Source source{bytes};
  auto frame = openFirstFrame(source);
  if (!frame) return Result<Bitmap>::failure(frame.error());
  return readFirstFrame(frame.value());
}

Result<Bytes> EncodeGif(const Bitmap& bitmap, const EncodeOptions&) {
  if (bitmap.width() > 0xFFFF || bitmap.height() > 0xFFFF)
    return Result<Bytes>::failure(Tr("GIF 图片的宽和高不能超过 65535 像素"));
  auto indexed = IndexColours(bitmap);
  if (!indexed) return Result<Bytes>::failure(indexed.error());
  IndexedPicture& picture = indexed.value();
  Bytes out;
  CGIF_Config config{};
  config.pGlobalPalette = picture.palette.data();
  config.numGlobalPaletteEntries = static_cast<std::uint16_t>(picture.palette.size() / 3);
  config.width = static_cast<std::uint16_t>(bitmap.width());
  config.height = static_cast<std::uint16_t>(bitmap.height());
  // cgif 0.3 writes the graphic control block, which carries the transparent
  // index, only for animations: a one-frame animation shown once is a still picture.
  if (picture.transparentIndex >= 0) config.attrFlags = CGIF_ATTR_IS_ANIMATED | CGIF_ATTR_NO_LOOP;
  config.pWriteFn = appendBytes;
  config.pContext = &out;
  CGIF* gif = cgif_newgif(&config);
  if (!gif) return Result<Bytes>::failure(Tr("GIF 编码失败: 无法开始写入"));
  CGIF_FrameConfig frame{};
  frame.pImageData = picture.indices.data();
  if (picture.transparentIndex >= 0) {
    frame.attrFlags = CGIF_FRAME_ATTR_HAS_ALPHA;  // transIndex marks clear pixels
    frame.transIndex = static_cast<std::uint8_t>(picture.transparentIndex);
  }
  const int added = cgif_addframe(gif, &frame);
  const int closed = cgif_close(gif);
  if (added != CGIF_OK || closed != CGIF_OK)
    return Result<Bytes>::failure(Tr("GIF 编码失败: 错误代码 ") + std::to_string(added != CGIF_OK ? added : closed));
  return out;
}

}  // namespace vantrel::imaging
