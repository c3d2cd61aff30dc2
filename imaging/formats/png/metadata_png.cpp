/*
 * Walks a PNG's chunks to collect EXIF, XMP and the ICC profile, and splices the same three kinds
 * of block into a finished PNG. Reading checks the CRC of a wanted chunk before its data goes to
 * TakeExif, takeIcc or takeXmp; the last two share the bounded inflate(). Writing builds the new
 * chunks with putChunk and inserts them together at a fixed offset, which relies on IHDR following
 * the signature directly.
 */
#include "imaging/formats/png/metadata_png.h"

#include <zlib.h>

#include <cstring>
#include <optional>
#include <string_view>

#include "imaging/metadata/metadata_blocks.h"
#include "translation/catalogue.h"

namespace vantrel::imaging {

using translation::Tr;
namespace {

constexpr std::size_t kSignatureSize = 8;
// 33 bytes: the signature (8), then IHDR's length and type (8), its data (13) and its CRC (4).
constexpr std::size_t kAfterHeader = kSignatureSize + 8 + 13 + 4;
// The explicit length keeps the closing zero in the view (17 characters + 1), so a longer keyword
// with the same start does not match.
constexpr std::string_view kXmpKeyword("XML:com.adobe.xmp\0", 18);
constexpr std::string_view kProfileName("ICC profile\0", 12);
// A profile or packet unpacks to far less; the bound keeps a hostile chunk
// from filling memory.
constexpr uLong kMaxInflated = 64u << 20;

std::uint32_t get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}
void put32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Unpacks a zlib stream whose final size is unknown; gives nothing when the stream is corrupt or
// cut short.
std::optional<Bytes> inflate(ByteView packed) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return std::nullopt;
  Bytes out(std::max<std::size_t>(packed.size() * 4, 4096));
  stream.next_in = const_cast<Bytef*>(packed.data());
  stream.avail_in = static_cast<uInt>(packed.size());
  int status = Z_OK;
  while (status == Z_OK) {
    // The buffer grows only when full: 100 packed bytes start with 4096, then 8192 and so on.
    // Stopping at the bound leaves status at Z_OK, which counts as failure below.
    if (stream.total_out == out.size()) {
      if (out.size() >= kMaxInflated) break;
      out.resize(std::min<std::size_t>(out.size() * 2, kMaxInflated));
    }
    // The resize may have moved the buffer, so the output pointer is worked out again from
    // total_out.
    stream.next_out = out.data() + stream.total_out;
    stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
    status = ::inflate(&stream, Z_NO_FLUSH);
  }
  out.resize(stream.total_out);
  inflateEnd(&stream);
  if (status != Z_STREAM_END) return std::nullopt;
  return out;
}

// The text after a Latin-1 keyword and its zero, or nothing when the
// keyword is another.
std::optional<ByteView> afterKeyword(ByteView data, std::string_view keyword) {
  if (data.size() < keyword.size() || std::memcmp(data.data(), keyword.data(), keyword.size()) != 0)
    return std::nullopt;
  return data.subspan(keyword.size());
}

void takeIcc(ByteView data, PictureMetadata& metadata) {
  // The first usable profile wins; later iCCP chunks are ignored without a note.
  if (!metadata.icc.empty()) return;
  // A profile name has at most 79 bytes, so its zero lies within the first 80. If none is found,
  // method becomes data.size() and the check below fails.
  const auto* zero = static_cast<const std::uint8_t*>(std::memchr(data.data(), 0, std::min<std::size_t>(data.size(), 80)));
  const std::size_t method = zero ? static_cast<std::size_t>(zero - data.data()) + 1 : data.size();
  std::optional<Bytes> profile;
  if (method < data.size() && data[method] == 0) profile = inflate(data.subspan(method + 1));
  if (!profile || profile->empty()) return void(metadata.notes.emplace_back(Tr(kIccDropped)));
  metadata.icc = std::move(*profile);
}

// iTXt: keyword, compression flag and method, language tag, translated
// keyword, then the text.
void takeXmp(ByteView data, PictureMetadata& metadata) {
  const auto rest = afterKeyword(data, kXmpKeyword);
  if (!rest || rest->size() < 2 || !metadata.xmp.empty()) return;
  const bool packed = (*rest)[0] != 0;
  ByteView text = rest->subspan(2);
  // Drops the language tag and the translated keyword, each up to and including its zero; an empty
  // field is just the zero.
  for (int field = 0; field < 2; ++field) {
    const auto* zero = static_cast<const std::uint8_t*>(std::memchr(text.data(), 0, text.size()));
    if (!zero) return;
    text = text.subspan(static_cast<std::size_t>(zero - text.data()) + 1);
  }
  if (!packed) return void(metadata.xmp.assign(text.begin(), text.end()));
  if (auto unpacked = inflate(text)) metadata.xmp = std::move(*unpacked);
}

// The length counts head and body but not the type, while the CRC covers type, head and body but
// not the length. A 22-byte head with a 100-byte body stores 122 and adds 134 bytes to out.
void putChunk(Bytes& out, const char* type, std::string_view head, ByteView body) {
  put32(out, static_cast<std::uint32_t>(head.size() + body.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), head.begin(), head.end());
  out.insert(out.end(), body.begin(), body.end());
  put32(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

}  // namespace

PictureMetadata ReadPngMetadata(ByteView png) {
  PictureMetadata metadata;
  std::size_t at = kSignatureSize;
  // 12 bytes are the length, type and CRC around the data, the size of an empty chunk.
  while (at + 12 <= png.size()) {
    const std::uint32_t length = get32(png.data() + at);
    // The loop condition keeps this subtraction from wrapping, whereas adding a huge length to at
    // could. A chunk running past the end stops the walk, and what was found so far is kept.
    if (length > png.size() - at - 12) break;
    const std::uint8_t* type = png.data() + at + 4;
    const ByteView data = png.subspan(at + 8, length);
    const bool exif = std::memcmp(type, "eXIf", 4) == 0;
    const bool icc = std::memcmp(type, "iCCP", 4) == 0;
    const bool text = std::memcmp(type, "iTXt", 4) == 0;
    if (std::memcmp(type, "IEND", 4) == 0) break;
    if (exif || icc || text) {
      const bool intact = crc32(0, type, length + 4) == get32(png.data() + at + 8 + length);
      if (!intact && exif) metadata.notes.emplace_back(Tr(kExifDropped));
      if (!intact && icc) metadata.notes.emplace_back(Tr(kIccDropped));
      if (intact && exif) TakeExif(data, metadata);
      if (intact && icc) takeIcc(data, metadata);
      if (intact && text) takeXmp(data, metadata);
    }
    at += 12 + static_cast<std::size_t>(length);
  }
  return metadata;
}

void AddPngMetadata(Bytes& png, const PictureMetadata& metadata, MetadataNotes*) {
  if (metadata.empty() || png.size() < kAfterHeader) return;
  Bytes chunks;
  if (!metadata.icc.empty()) {
    // packedSize goes in as the buffer's capacity and comes back from compress2 as the bytes used.
    uLongf packedSize = compressBound(static_cast<uLong>(metadata.icc.size()));
    Bytes packed(packedSize);
    if (compress2(packed.data(), &packedSize, metadata.icc.data(), static_cast<uLong>(metadata.icc.size()),
                  Z_DEFAULT_COMPRESSION) == Z_OK) {
      packed.resize(packedSize);
      const std::string head = std::string(kProfileName) + '\0';  // zlib
      putChunk(chunks, "iCCP", head, packed);
    }
  }
  if (!metadata.exif.empty()) putChunk(chunks, "eXIf", {}, metadata.exif);
  if (!metadata.xmp.empty()) {
    // Not compressed, no language, no translated keyword: what XMP asks for.
    const std::string head = std::string(kXmpKeyword) + std::string("\0\0\0\0", 4);
    putChunk(chunks, "iTXt", head, metadata.xmp);
  }
  // One insert moves the rest of the file only once. iCCP must stand before PLTE and IDAT, which
  // this position ensures.
  png.insert(png.begin() + kAfterHeader, chunks.begin(), chunks.end());
}

}  // namespace vantrel::imaging
