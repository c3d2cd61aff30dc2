// PNG seeds from our own writer: the plain 8-bit files the fast reader takes,
// whole and with the image data split over many small IDAT chunks.
#include <cstring>
#include <string>

#include "fuzz/seeds/seeds.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/formats/codec.h"
#include "support/png_chunks.h"

namespace vantrel::fuzz::seeds {
namespace {

std::uint32_t bigEndian(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The same file with its image data in IDAT chunks of at most piece bytes.
Bytes splitImageData(const Bytes& png, std::size_t piece) {
  Bytes out(png.begin(), png.begin() + 8);
  Bytes data;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = bigEndian(png.data() + at);
    const std::uint8_t* type = png.data() + at + 4;
    if (std::memcmp(type, "IDAT", 4) == 0) {
      data.insert(data.end(), type + 4, type + 4 + length);
    } else {
      for (std::size_t i = 0; i < data.size(); i += piece)
        testing::AppendPngChunk(out, "IDAT", ByteView(data.data() + i, std::min(piece, data.size() - i)));
      data.clear();
      out.insert(out.end(), png.begin() + static_cast<std::ptrdiff_t>(at),
                 png.begin() + static_cast<std::ptrdiff_t>(at + 12 + length));
    }
    at += 12 + std::size_t{length};
  }
  return out;
}

}  // namespace

void MakePngSeeds(const std::filesystem::path& folder) {
  for (int channels : {3, 4}) {
    for (auto [width, height] : {std::pair{1, 1}, std::pair{5, 3}, std::pair{37, 21}}) {
      auto picture = imaging::Bitmap::create(width, height, channels).value();
      const Bytes pixels = TestPixels(width, height, channels);
      for (int y = 0; y < height; ++y)
        std::memcpy(picture.row(y), pixels.data() + static_cast<std::size_t>(y) * width * channels,
                    static_cast<std::size_t>(width) * channels);
      const Bytes png = imaging::EncodePicture(picture, imaging::Format::Png).value();
      const std::string name = "ours-" + std::to_string(channels * 8) + "bit-" + std::to_string(width) + "x" +
                               std::to_string(height);
      Write(folder, name + ".png", png);
      Write(folder, name + "-split.png", splitImageData(png, 16));
    }
  }
}

}  // namespace vantrel::fuzz::seeds
