// make_seeds <tests/data> <out>: writes out/<target>/ for every fuzz target.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "fuzz/seeds/seeds.h"

namespace vantrel::fuzz::seeds {

namespace fs = std::filesystem;

// Creates missing folders itself, so callers need no set-up. A file of the same name is replaced.
void Write(const fs::path& folder, const std::string& name, const Bytes& bytes) {
  fs::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Stream buffer iterators take every byte as it is, without skipping white space. A file that
  // cannot be opened gives empty Bytes.
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes TestPixels(int width, int height, int channels) {
  Bytes rows(static_cast<std::size_t>(width) * height * channels);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = rows.data() + (static_cast<std::size_t>(y) * width + x) * channels;
      // Blue rises from left to right and green from top to bottom. Dividing by the full width
      // keeps the value below 255: x = 39 of 40 gives 248.
      p[0] = static_cast<std::uint8_t>(x * 255 / width);
      p[1] = static_cast<std::uint8_t>(y * 255 / height);
      // Red alternates between 20 and 230 in squares of 4x4 pixels, which gives the sharp edges.
      p[2] = static_cast<std::uint8_t>(((x / 4 + y / 4) & 1) ? 230 : 20);
      // Alpha grows along the diagonal from 0 at the top left; in a 24x16 picture the last pixel
      // gets 38 * 255 / 40 = 242.
      if (channels == 4) p[3] = static_cast<std::uint8_t>((x + y) * 255 / (width + height));
    }
  return rows;
}

namespace {

void copySuite(const fs::path& from, const fs::path& to, const std::string& extension) {
  for (const auto& entry : fs::recursive_directory_iterator(from))
    if (entry.is_regular_file() && (extension.empty() || entry.path().extension() == extension))
      Write(to, entry.path().parent_path().filename().string() + "-" + entry.path().filename().string(),
            Read(entry.path()));
}

}  // namespace
}  // namespace vantrel::fuzz::seeds

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using namespace vantrel::fuzz::seeds;
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_seeds <tests/data> <out>\n");
    return 2;
  }
  const fs::path data = argv[1], out = argv[2];
  copySuite(data / "bmpsuite", out / "bmp", ".bmp");
  MakeBmpSeeds(out / "bmp");
  copySuite(data / "pngsuite", out / "png", ".png");
  MakePngSeeds(out / "png");
  MakeJpegSeeds(out / "jpeg");
  MakeTiffSeeds(out / "tiff");
  MakeGifSeeds(out / "gif");
  MakeCropSeeds(data, out / "crop");
  MakeWatermarkSeeds(data, out / "watermark");
  MakeProfileSeeds(out / "profile");
  MakeNewFormatSeeds(out);
  // Pictures that carry metadata, and every picture seed besides.
  for (const char* kind : {"jpeg", "png", "tiff"}) copySuite(out / kind, out / "metadata", "");
  copySuite(data / "metadata", out / "metadata", ".jpg");
  copySuite(data / "metadata", out / "metadata", ".png");
  return 0;
}
