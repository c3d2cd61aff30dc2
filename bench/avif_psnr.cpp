// Size and quality of AVIF files made from one source picture, all decoded by
// the same decoder (ours), for bench/avif_equal_size.
//   vantrel_avif_psnr SOURCE FILE...
// Prints "bytes psnr chroma" per file: the PSNR over red, green and blue
// against the decoded source, the chroma layout (420, 422, 444, 400) and the
// bit depth the file is coded in.
#include <avif/avif.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "imaging/formats/codec.h"

namespace {

using namespace vantrel;

Bytes readWhole(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

double psnr(const imaging::Bitmap& a, const imaging::Bitmap& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    const std::uint8_t *p = a.row(y), *q = b.row(y);
    for (int x = 0; x < a.width(); ++x)
      for (int c = 0; c < 3; ++c) {
        const double d = p[x * a.channels() + c] - q[x * b.channels() + c];
        sum += d * d;
      }
  }
  const double mse = sum / (3.0 * a.width() * a.height());
  return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

const char* chromaOf(const Bytes& file, int& depth) {
  avifDecoder* decoder = avifDecoderCreate();
  const char* chroma = "?";
  depth = 0;
  if (avifDecoderSetIOMemory(decoder, file.data(), file.size()) == AVIF_RESULT_OK &&
      avifDecoderParse(decoder) == AVIF_RESULT_OK) {
    depth = static_cast<int>(decoder->image->depth);
    switch (decoder->image->yuvFormat) {
      case AVIF_PIXEL_FORMAT_YUV420: chroma = "420"; break;
      case AVIF_PIXEL_FORMAT_YUV422: chroma = "422"; break;
      case AVIF_PIXEL_FORMAT_YUV444: chroma = "444"; break;
      case AVIF_PIXEL_FORMAT_YUV400: chroma = "400"; break;
      default: break;
    }
  }
  avifDecoderDestroy(decoder);
  return chroma;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s SOURCE FILE...\n", argv[0]);
    return 2;
  }
  auto source = imaging::DecodePicture(readWhole(argv[1]));
  if (!source) {
    std::fprintf(stderr, "%s: %s\n", argv[1], source.error().c_str());
    return 1;
  }
  for (int i = 2; i < argc; ++i) {
    const Bytes file = readWhole(argv[i]);
    auto decoded = imaging::DecodePicture(file);
    if (!decoded || decoded->width() != source->width() || decoded->height() != source->height()) {
      std::fprintf(stderr, "%s: %s\n", argv[i], decoded ? "not the source's size" : decoded.error().c_str());
      return 1;
    }
    int depth = 0;
    const char* chroma = chromaOf(file, depth);
    std::printf("%zu %.3f %s/%d\n", file.size(), psnr(decoded.value(), source.value()), chroma, depth);
  }
  return 0;
}
