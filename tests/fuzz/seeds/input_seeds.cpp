// Seeds for the targets whose input is more than one file: the crop rectangle
// with a BMP, two BMPs with a position, and set.ini texts.
#include <string>
#include <vector>

#include "fuzz/seeds/seeds.h"
#include "imaging/pixels/bitmap.h"
#include "settings/gbk_text.h"

namespace vantrel::fuzz::seeds {
namespace {

namespace fs = std::filesystem;

// Writes the low byte first, the order CheckCropBmp reads: 1000 (0x3E8) becomes E8 03 00 00. The
// cast to unsigned makes the shift work on the plain bit pattern for negative values too.
void put32(Bytes& out, std::int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}
// Keeps only the low 16 bits, low byte first, so -5 becomes FB FF. A value above 65535 would lose
// its upper bits.
void put16(Bytes& out, std::int32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// A 24-bit BMP; with keyed set, a white ground with a coloured bar across it.
Bytes bmp24(int width, int height, bool keyed) {
  auto made = imaging::Bitmap::create(width, height, 3);
  imaging::Bitmap& b = made.value();
  const Bytes pixels = TestPixels(width, height, 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = b.row(y) + 3 * x;
      // TestPixels rows are packed without padding, while a Bitmap row starts wherever its stride
      // puts it, so the two addresses are worked out separately.
      const std::uint8_t* q = pixels.data() + 3 * (static_cast<std::size_t>(y) * width + x);
      // For the 20x10 mark, rows 0 to 2 and 7 to 9 are white, and so are columns 0, 5, 10 and 15
      // of the bar in rows 3 to 6.
      const bool ground = keyed && (y < height / 3 || y > 2 * height / 3 || x % 5 == 0);
      for (int c = 0; c < 3; ++c) p[c] = ground ? 255 : q[c];
    }
  return b.file();
}

std::vector<fs::path> suiteFiles(const fs::path& testdata) {
  std::vector<fs::path> files;
  for (const char* group : {"g", "q"})
    for (const auto& entry : fs::directory_iterator(testdata / "bmpsuite" / group)) files.push_back(entry.path());
  return files;
}

// The literals here are UTF-8 but the profile seeds are stored as GBK, so the text must be
// convertible: value() is taken without a check.
Bytes gbk(const std::string& utf8) {
  auto bytes = settings::Utf8ToGbk(utf8);
  const std::string& s = bytes.value();
  return Bytes(s.begin(), s.end());
}

}  // namespace

void MakeCropSeeds(const fs::path& testdata, const fs::path& folder) {
  // Each is x, y, width, height. The first reaches past the edges of any picture smaller than
  // 1000x1000, so clipping is exercised.
  const std::int32_t rects[][4] = {{0, 0, 1000, 1000}, {1, 2, 5, 3}, {10, 5, 30, 40}};
  for (const fs::path& file : suiteFiles(testdata)) {
    const Bytes bmp = Read(file);
    for (std::size_t r = 0; r < std::size(rects); ++r) {
      Bytes input;
      for (std::int32_t v : rects[r]) put32(input, v);
      input.insert(input.end(), bmp.begin(), bmp.end());
      // The rectangle's index in the name keeps the three seeds of one BMP apart.
      Write(folder, file.stem().string() + "-" + std::to_string(r), input);
    }
  }
}

void MakeWatermarkSeeds(const fs::path& testdata, const fs::path& folder) {
  const Bytes mark = bmp24(20, 10, true);
  const std::vector<std::pair<std::string, Bytes>> pictures = {
      {"small", bmp24(40, 30, false)},
      {"narrow", bmp24(7, 50, false)},
      {"suite", Read(testdata / "bmpsuite" / "g" / "rgb24.bmp")},
  };
  // Taken as the top left corner of the 20x10 mark on the 40x30 picture: fully inside, 5 columns
  // off the left edge, over the right and bottom edges (30+20 > 40, 25+10 > 30), and wholly below
  // it. On the 50-row picture, 45 still overlaps 5 rows.
  const std::int32_t places[][2] = {{0, 0}, {-5, 3}, {30, 25}, {3, 45}};
  for (const auto& [name, picture] : pictures)
    for (std::size_t i = 0; i < std::size(places); ++i) {
      Bytes input;
      put16(input, places[i][0]);
      put16(input, places[i][1]);
      // The length of the first BMP marks where the second begins. It has two bytes, so a picture
      // here must stay under 65536 bytes.
      put16(input, static_cast<std::int32_t>(picture.size()));
      input.insert(input.end(), picture.begin(), picture.end());
      input.insert(input.end(), mark.begin(), mark.end());
      Write(folder, name + "-" + std::to_string(i), input);
    }
}

void MakeProfileSeeds(const fs::path& folder) {
  Write(folder, "full.ini",
        gbk("[保存目录]\r\n路径=/home/用户/输出\r\n[截图参数]\r\n顶边=10\r\n左边=20\r\n高度=30\r\n宽度=40\r\n"
            "[缩放比]\r\n比例值=50\r\n保持比例=真\r\n宽度=\r\n高度=\r\n[来源]\r\n方式=文件夹\r\n"
            "文件或文件夹=/图片/一;/图片/二;\r\n[水印设置]\r\n文字=版权所有\r\n字号=12\r\n字体颜色=255\r\n"
            "左边=100\r\n顶边=300\r\n字体名=宋体\r\n"));
  Write(folder, "odd-lines.ini",
        gbk("; 注释\n\n  [ 水印设置 ]  \n文字 = \"  带空格  \"\n字号\n=空名\n字体颜色=abc\n[水印设置]\n文字=第二节\n"
            "[来源\n方式='文件夹'\n[缩放比]\n比例值=1\r\n保持比例=假"));
  Write(folder, "duplicates.ini", gbk("[截图参数]\n顶边=1\n顶边=2\n[截图参数]\n左边=3\n[SECTION]\nKey=v\nkey=w\n"));
  Bytes invalid = gbk("[水印设置]\n文字=");
  // Appended after the conversion, since these bytes are not valid GBK: 0x20 cannot follow the
  // lead byte 0x81, and 0xFF is no lead byte.
  for (std::uint8_t b : {0x81, 0x20, 0xFF, 0xFE, 0x0A}) invalid.push_back(b);
  Bytes rare = gbk("[水印设置]\n字体名=𠀀体\n文字=€™\n");
  Write(folder, "invalid-gbk.ini", invalid);
  Write(folder, "gb18030.ini", rare);
}

}  // namespace vantrel::fuzz::seeds
