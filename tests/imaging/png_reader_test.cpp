#include <gtest/gtest.h>
#include <spng.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "codec_test_pictures.h"
#include "imaging/formats/png/png_codec.h"
#include "imaging/formats/png/png_reader.h"
#include "imaging/formats/png/png_writer.h"
#include "support/png_chunks.h"

// Our plain PNG reader against libpng: whatever it takes, it must decode to
// the very bytes libpng gives, and DecodePng must accept and refuse as libpng does.
namespace vantrel::imaging {
namespace {

namespace fs = std::filesystem;

void PutBigEndian(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

struct Chunk {
  std::string type;
  Bytes data;
};

std::vector<Chunk> SplitChunks(const Bytes& png) {
  std::vector<Chunk> chunks;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = PngUint32(png.data() + at);
    const auto* data = png.data() + at + 8;
    chunks.push_back({std::string(png.begin() + at + 4, png.begin() + at + 8), Bytes(data, data + length)});
    at += 12 + length;
  }
  return chunks;
}

// The signature and the chunks, each with its right checksum.
Bytes JoinChunks(const std::vector<Chunk>& chunks) {
  Bytes png(kPngSignature, kPngSignature + 8);
  for (const Chunk& c : chunks) vantrel::testing::AppendPngChunk(png, c.type, c.data);
  return png;
}

Bytes ZlibStream(const std::vector<Chunk>& chunks) {
  Bytes stream;
  for (const Chunk& c : chunks)
    if (c.type == "IDAT") stream.insert(stream.end(), c.data.begin(), c.data.end());
  return stream;
}

// The chunks with the IDAT chunks replaced by the stream cut into pieces.
std::vector<Chunk> WithStream(const std::vector<Chunk>& chunks, const Bytes& stream, std::size_t piece) {
  std::vector<Chunk> out;
  for (const Chunk& c : chunks) {
    if (c.type != "IDAT") {
      out.push_back(c);
    } else if (out.empty() || out.back().type != "IDAT") {
      for (std::size_t at = 0; at < stream.size(); at += piece)
        out.push_back({"IDAT", Bytes(stream.begin() + at, stream.begin() + std::min(stream.size(), at + piece))});
    }
  }
  return out;
}

// Flips a bit in the checksum of the given chunk (counted from 0 after the signature).
Bytes WithBadChecksum(Bytes png, std::size_t chunk) {
  std::size_t at = 8;
  for (std::size_t i = 0; i < chunk; ++i) at += 12 + PngUint32(png.data() + at);
  png[at + 8 + PngUint32(png.data() + at)] ^= 1;
  return png;
}

std::vector<Chunk> Inserted(std::vector<Chunk> chunks, std::size_t before, Chunk chunk) {
  chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(before), std::move(chunk));
  return chunks;
}

std::size_t IndexOf(const std::vector<Chunk>& chunks, const std::string& type) {
  for (std::size_t i = 0; i < chunks.size(); ++i)
    if (chunks[i].type == type) return i;
  return chunks.size();
}

// Smooth areas, hard edges, flat runs and noise, so that every filter, and
// every branch of Paeth, has work.
Bytes SamplePixels(int width, int height, int channels, std::uint32_t seed) {
  Bytes pixels(static_cast<std::size_t>(width) * height * channels);
  std::size_t i = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c) {
        seed = seed * 1664525u + 1013904223u;
        const int noise = static_cast<int>(seed >> 26) - 32;
        const int smooth = (x * 9 + y * 5 + c * 60) % 256;
        const int value = (y % 5 == 4) ? 255 * ((x / 2 + c) % 2) : (x + y) % 7 == 0 ? 128 : smooth + noise;
        pixels[i++] = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
      }
  return pixels;
}

int ColourTypeFor(int channels) { return channels == 1 ? 0 : channels == 2 ? 4 : channels == 3 ? 2 : 6; }

// libspng with the given filter choice; zlib underneath.
Bytes WriteWithSpng(int width, int height, int channels, int filters, std::uint32_t seed = 1) {
  const Bytes pixels = SamplePixels(width, height, channels, seed);
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
  spng_set_option(ctx, SPNG_FILTER_CHOICE, filters);
  spng_ihdr ihdr{};
  ihdr.width = static_cast<std::uint32_t>(width);
  ihdr.height = static_cast<std::uint32_t>(height);
  ihdr.bit_depth = 8;
  ihdr.color_type = static_cast<std::uint8_t>(ColourTypeFor(channels));
  spng_set_ihdr(ctx, &ihdr);
  Bytes png;
  if (spng_encode_image(ctx, pixels.data(), pixels.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) == 0) {
    std::size_t length = 0;
    int error = 0;
    auto* buffer = static_cast<std::uint8_t*>(spng_get_png_buffer(ctx, &length, &error));
    if (buffer) png.assign(buffer, buffer + length);
    std::free(buffer);
  }
  spng_ctx_free(ctx);
  EXPECT_FALSE(png.empty());
  return png;
}

// DecodePng gives libpng's answer; the plain reader, when it takes a file,
// gives libpng's bytes. Returns whether the plain reader took it.
bool ExpectLibpngsAnswer(const Bytes& png) {
  const auto viaLibpng = DecodePngWithLibpng(png);
  const auto plain = ReadPlainPng(png);
  if (plain) {
    EXPECT_TRUE(viaLibpng.ok()) << "taken, but libpng refuses: " << viaLibpng.error();
    if (viaLibpng.ok()) {
      EXPECT_TRUE(plain->file() == viaLibpng->file()) << "not the bytes libpng gives";
    }
  }
  const auto decoded = DecodePng(png);
  EXPECT_EQ(decoded.ok(), viaLibpng.ok());
  if (decoded.ok() && viaLibpng.ok()) {
    EXPECT_TRUE(decoded->file() == viaLibpng->file());
  }
  return plain.has_value();
}

TEST(PngReader, SuiteFilesDecodeAsLibpngDecodesThem) {
  std::set<std::string> taken;
  for (const auto& entry : fs::directory_iterator(fs::path(VANTREL_TESTDATA) / "pngsuite" / "png")) {
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    if (ExpectLibpngsAnswer(testing::ReadTestFile(entry.path()))) taken.insert(name);
  }
  // The plain 8-bit files of every colour type without palette, every filter
  // type, and zlib levels 0 to 9 go the fast way.
  for (const char* name : {"basn0g08", "basn2c08", "basn4a08", "basn6a08", "f00n0g08", "f01n0g08", "f02n0g08",
                           "f03n0g08", "f04n0g08", "f00n2c08", "f01n2c08", "f02n2c08", "f03n2c08", "f04n2c08",
                           "z00n2c08", "z03n2c08", "z06n2c08", "z09n2c08"})
    EXPECT_TRUE(taken.count(name)) << name << " went to libpng";
}

TEST(PngReader, EveryFilterOnEveryLayoutAndOddWidthMatchesLibpng) {
  const int filterChoices[] = {SPNG_FILTER_CHOICE_NONE, SPNG_FILTER_CHOICE_SUB,   SPNG_FILTER_CHOICE_UP,
                               SPNG_FILTER_CHOICE_AVG,  SPNG_FILTER_CHOICE_PAETH, SPNG_FILTER_CHOICE_ALL};
  for (int channels = 1; channels <= 4; ++channels)
    for (int filters : filterChoices)
      for (int width : {1, 2, 3, 5, 17, 61}) {
        SCOPED_TRACE(std::to_string(channels) + " channels, filters " + std::to_string(filters) + ", width " +
                     std::to_string(width));
        EXPECT_TRUE(ExpectLibpngsAnswer(WriteWithSpng(width, 9, channels, filters)));
      }
}

TEST(PngReader, OurWritersFilesAreTaken) {
  for (int channels : {3, 4})
    for (auto [width, height] : {std::pair{1, 1}, {5, 3}, {301, 177}}) {
      SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(channels));
      EXPECT_TRUE(ExpectLibpngsAnswer(testing::ValueOrFail(WritePng(testing::NaturalPicture(width, height, channels)))));
    }
}

TEST(PngReader, UnusualAndDamagedFilesGetLibpngsAnswer) {
  const Bytes written = WriteWithSpng(37, 23, 3, SPNG_FILTER_CHOICE_ALL, 5);
  const std::vector<Chunk> plain = SplitChunks(written);
  const Bytes stream = ZlibStream(plain);
  // The stream in IDAT chunks of 100 bytes; an ancillary chunk ahead of them.
  const std::vector<Chunk> base = Inserted(WithStream(plain, stream, 100), 1, {"tEXt", {'a', 0, 'b'}});
  const std::size_t firstIdat = IndexOf(base, "IDAT");
  const std::size_t end = IndexOf(base, "IEND");

  auto withStream = [&](Bytes s) { return JoinChunks(WithStream(base, s, 100)); };
  auto withHeader = [&](std::uint8_t cmf, std::uint8_t flg) {
    Bytes s = stream;
    s[0] = cmf;
    s[1] = static_cast<std::uint8_t>(flg + (31 - (cmf * 256 + flg) % 31) % 31);
    return withStream(s);
  };
  auto withIhdrByte = [&](std::size_t at, std::uint8_t value) {
    std::vector<Chunk> c = base;
    c[0].data[at] = value;
    return JoinChunks(c);
  };
  Bytes badAdler = stream;
  badAdler.back() ^= 1;
  auto withExtraBytes = [&](std::size_t count) {
    Bytes s = stream;
    s.insert(s.end(), count, 0);
    return withStream(s);
  };
  Bytes badFilterType = written;
  {
    // Uncompressed rows (zlib level 0 by hand) with a filter type of 5 in the third.
    const std::size_t rowLength = 1 + 37 * 3;
    Bytes rows(23 * rowLength, 0);
    rows[2 * rowLength] = 5;
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    Bytes packed(size);
    compress2(packed.data(), &size, rows.data(), static_cast<uLong>(rows.size()), 0);
    packed.resize(size);
    badFilterType = withStream(packed);
  }
  const Bytes shortStream(stream.begin(), stream.end() - 20);
  std::vector<Chunk> withTrns = Inserted(base, firstIdat, {"tRNS", {0, 1, 0, 2, 0, 3}});
  std::vector<Chunk> withPalette = Inserted(base, firstIdat, {"PLTE", {1, 2, 3, 4, 5, 6}});
  std::vector<Chunk> emptyIdatLast = Inserted(base, end, {"IDAT", {}});
  std::vector<Chunk> moreIdatLast = Inserted(base, end, {"IDAT", {1, 2, 3}});

  const struct {
    const char* name;
    Bytes png;
    int libpngAccepts;  // 1 yes, 0 no, -1 not pinned down
    bool taken;
  } cases[] = {
      {"as written", JoinChunks(base), 1, true},
      {"one-byte IDAT chunks", JoinChunks(WithStream(base, stream, 1)), 1, true},
      {"an empty IDAT after the stream", JoinChunks(emptyIdatLast), 1, true},
      {"no IEND", JoinChunks(std::vector<Chunk>(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(end))), 1, true},
      {"an unknown critical chunk after the image data", JoinChunks(Inserted(base, end, {"ABCD", {}})), 1, true},
      {"bad checksum on the second IDAT", WithBadChecksum(JoinChunks(base), firstIdat + 1), 0, false},
      {"bad checksum on the last IDAT", WithBadChecksum(JoinChunks(base), end - 1), 0, false},
      {"bad checksum on an ancillary chunk", WithBadChecksum(JoinChunks(base), 1), 1, false},
      {"bad Adler-32", withStream(badAdler), 0, false},
      {"stream cut short", withStream(shortStream), 0, false},
      {"file cut in the last IDAT", testing::Prefix(JoinChunks(base), JoinChunks(base).size() - 12 - 10), 0, false},
      // The byte may be left in igzip's bit buffer, the three bytes not all.
      {"a byte after the stream in its chunk", withExtraBytes(1), 1, false},
      {"three bytes after the stream in its chunk", withExtraBytes(3), 1, false},
      {"an IDAT with data after the stream", JoinChunks(moreIdatLast), 1, false},
      {"IDATs split by another chunk", JoinChunks(Inserted(base, firstIdat + 2, {"tEXt", {'c', 0, 'd'}})), 0, false},
      {"an unknown critical chunk before the image data", JoinChunks(Inserted(base, firstIdat, {"ABCD", {}})), 0, false},
      {"an ancillary chunk whose type is not all letters", JoinChunks(Inserted(base, firstIdat, {"ab1d", {}})), 0,
       false},
      {"tRNS", JoinChunks(withTrns), 1, false},
      {"a suggested palette", JoinChunks(withPalette), 1, false},
      {"filter type 5", badFilterType, 0, false},
      {"rows left over (height 22)", withIhdrByte(7, 22), 1, false},
      {"rows missing (height 24)", withIhdrByte(7, 24), 0, false},
      {"interlaced", withIhdrByte(12, 1), -1, false},
      {"zlib preset dictionary", withHeader(0x78, 0x20), 0, false},
      {"zlib window of 64 KB", withHeader(0x88, 0), 0, false},
      {"zlib window of 256 bytes", withHeader(0x08, 0), -1, false},
      {"not deflate", withHeader(0x77, 0), 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExpectLibpngsAnswer(c.png), c.taken);
    if (c.libpngAccepts >= 0) {
      EXPECT_EQ(DecodePngWithLibpng(c.png).ok(), c.libpngAccepts == 1);
    }
  }
}

// zlib refuses a distance beyond the window the header declares, unless it
// happens to fall in the output of the same call: the reader only takes a
// small window when all the output fits in it.
TEST(PngReader, SmallZlibWindowIsTakenOnlyWhenTheRowsFitIt) {
  const Bytes written = WriteWithSpng(5, 4, 3, SPNG_FILTER_CHOICE_ALL);  // 64 bytes of rows
  Bytes stream = ZlibStream(SplitChunks(written));
  stream[0] = 0x08;  // 256-byte window
  stream[1] = static_cast<std::uint8_t>((31 - (0x08 * 256 + (stream[1] & 0xC0)) % 31) % 31 + (stream[1] & 0xC0));
  EXPECT_TRUE(ExpectLibpngsAnswer(JoinChunks(WithStream(SplitChunks(written), stream, 1000))));
}

// Deflate bits, least significant first; Huffman codes most significant first.
struct BitWriter {
  Bytes bytes;
  int used = 8;
  void put(std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
      if (used == 8) {
        bytes.push_back(0);
        used = 0;
      }
      bytes.back() |= static_cast<std::uint8_t>(((value >> i) & 1) << used++);
    }
  }
  void code(std::uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) put(code >> i, 1);
  }
};

// A 1 x 1 RGB file of one dynamic block: literals 0, 10, 20 (2 bits), 30 and
// end-of-block (3 bits), and one distance code of distanceBits bits, unused.
Bytes OnePixelWithDistanceCode(int distanceBits) {
  BitWriter w;
  w.put(1, 1);  // final block
  w.put(2, 2);  // dynamic
  w.put(0, 5);  // 257 literal/length codes
  w.put(0, 5);  // 1 distance code
  w.put(15, 4);  // all 19 code length code lengths follow
  // The code length code: 3 bits each for 0, 1, 2, 3, 7, 8, 9, 18.
  const int order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  int codeOf[19] = {};
  const int used[8] = {0, 1, 2, 3, 7, 8, 9, 18};
  for (int i = 0; i < 8; ++i) codeOf[used[i]] = i + 1;
  for (int symbol : order) w.put(codeOf[symbol] ? 3 : 0, 3);
  std::vector<int> lengths(258, 0);
  lengths[0] = lengths[10] = lengths[20] = 2;
  lengths[30] = lengths[256] = 3;
  lengths[257] = distanceBits;
  for (std::size_t i = 0; i < lengths.size();) {
    std::size_t run = 0;
    while (i + run < lengths.size() && lengths[i + run] == 0 && run < 138) ++run;
    if (run >= 11) {
      w.code(codeOf[18] - 1, 3);
      w.put(static_cast<std::uint32_t>(run - 11), 7);
      i += run;
    } else {
      w.code(codeOf[lengths[i]] - 1, 3);
      ++i;
    }
  }
  // The row: filter type 0, then 10, 20, 30; then end-of-block.
  w.code(0, 2);
  w.code(1, 2);
  w.code(2, 2);
  w.code(6, 3);
  w.code(7, 3);
  const std::uint8_t row[4] = {0, 10, 20, 30};
  Bytes stream = {0x78, 0x01};
  stream.insert(stream.end(), w.bytes.begin(), w.bytes.end());
  stream.resize(stream.size() + 4);
  PutBigEndian(stream.data() + stream.size() - 4, static_cast<std::uint32_t>(adler32(1, row, 4)));
  Bytes ihdr(13, 0);
  PutBigEndian(ihdr.data(), 1);
  PutBigEndian(ihdr.data() + 4, 1);
  ihdr[8] = 8;
  ihdr[9] = 2;
  return JoinChunks({{"IHDR", ihdr}, {"IDAT", stream}, {"IEND", {}}});
}

// zlib refuses a code that leaves part of its code space unused, but for a
// single one-bit code; igzip takes it. Only a broken or hostile writer makes
// one. The fuzz check for PNG lets exactly this through, by libpng's message.
TEST(PngReader, IncompleteHuffmanCodeIsTheOneKnownDifference) {
  const Bytes allowed = OnePixelWithDistanceCode(1);
  EXPECT_TRUE(ExpectLibpngsAnswer(allowed));
  const Bytes incomplete = OnePixelWithDistanceCode(2);
  const auto viaLibpng = DecodePngWithLibpng(incomplete);
  ASSERT_FALSE(viaLibpng.ok());
  EXPECT_NE(viaLibpng.error().find("invalid distances set"), std::string::npos) << viaLibpng.error();
  const auto plain = ReadPlainPng(incomplete);
  ASSERT_TRUE(plain.has_value());
  EXPECT_TRUE(plain->file() == testing::ValueOrFail(DecodePngWithLibpng(allowed)).file());
}

}  // namespace
}  // namespace vantrel::imaging
