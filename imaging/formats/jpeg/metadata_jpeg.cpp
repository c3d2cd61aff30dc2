/*
 * Moves EXIF, XMP and ICC data between a JPEG's application segments and a PictureMetadata,
 * without decoding any pixels. Reading walks the segments ahead of the first scan and tells them
 * apart by marker and signature; ICC pieces are collected first and joined only after the walk,
 * since one profile may span several segments. Writing builds all new segments in one buffer and
 * inserts it once near the start of the file. Segments already in the file are neither removed nor
 * replaced.
 */
#include "imaging/formats/jpeg/metadata_jpeg.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "imaging/formats/jpeg/jpeg_markers.h"
#include "imaging/metadata/metadata_blocks.h"
#include "translation/catalogue.h"

namespace vantrel::imaging {

using translation::Tr;
namespace {

constexpr std::uint8_t kApp0 = 0xE0, kApp1 = 0xE1, kApp2 = 0xE2;
// A segment's length field counts itself: at most 65533 bytes of payload.
constexpr std::size_t kMaxPayload = 65533;
// The lengths are explicit because the signatures contain NUL bytes, at which a plain string
// literal conversion would stop.
constexpr std::string_view kExifSignature("Exif\0\0", 6);
constexpr std::string_view kXmpSignature("http://ns.adobe.com/xap/1.0/\0", 29);
constexpr std::string_view kIccSignature("ICC_PROFILE\0", 12);
// Each ICC segment also carries its number and the number of segments.
constexpr std::size_t kIccChunk = kMaxPayload - kIccSignature.size() - 2;
constexpr std::size_t kMaxIccChunks = 255;

bool startsWith(ByteView payload, std::string_view signature) {
  return payload.size() >= signature.size() && std::memcmp(payload.data(), signature.data(), signature.size()) == 0;
}

// Gathers the pieces of one profile by their own number, so they may arrive in any order. Numbers
// start at 1 and slot 0 stays unused. The parts are views into the file's bytes, which must
// outlive assemble().
struct IccChunks {
  ByteView parts[kMaxIccChunks + 1];
  int count = 0;
  bool broken = false;

  void add(ByteView payload) {
    if (payload.size() < kIccSignature.size() + 2) return void(broken = true);
    const int number = payload[kIccSignature.size()];
    const int total = payload[kIccSignature.size() + 1];
    // Passing these checks keeps number within 1 to 255, inside the array. A repeated number or a
    // changed total spoils the whole profile, as broken is never reset.
    if (number < 1 || number > total || (count != 0 && total != count) || !parts[number].empty())
      return void(broken = true);
    count = total;
    parts[number] = payload.subspan(kIccSignature.size() + 2);
    if (parts[number].empty()) broken = true;
  }

  void assemble(PictureMetadata& metadata) const {
    // No ICC segment at all is normal and leaves no note.
    if (count == 0 && !broken) return;
    const bool complete = std::all_of(parts + 1, parts + count + 1, [](ByteView p) { return !p.empty(); });
    if (broken || !complete) return void(metadata.notes.emplace_back(Tr(kIccDropped)));
    for (int i = 1; i <= count; ++i) metadata.icc.insert(metadata.icc.end(), parts[i].begin(), parts[i].end());
  }
};

// The callers keep signature, head and body within kMaxPayload together, so length is at most
// 65535 and fits its two big-endian bytes.
void putSegment(Bytes& out, std::uint8_t marker, std::string_view signature, ByteView head, ByteView body) {
  const std::size_t length = 2 + signature.size() + head.size() + body.size();
  const std::uint8_t prefix[] = {0xFF, marker, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
  out.insert(out.end(), prefix, prefix + 4);
  out.insert(out.end(), signature.begin(), signature.end());
  out.insert(out.end(), head.begin(), head.end());
  out.insert(out.end(), body.begin(), body.end());
}

// Where the new segments go: after SOI and a JFIF APP0 right behind it.
std::size_t insertionPoint(const Bytes& jpeg) {
  std::size_t at = 2;
  if (jpeg.size() >= at + 4 && jpeg[at] == 0xFF && jpeg[at + 1] == kApp0) {
    const std::size_t length = static_cast<std::size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3];
    if (at + 2 + length <= jpeg.size()) at += 2 + length;
  }
  return at;
}

}  // namespace

PictureMetadata ReadJpegMetadata(ByteView jpeg) {
  PictureMetadata metadata;
  IccChunks icc;
  ForEachJpegSegment(jpeg, [&](std::uint8_t marker, ByteView payload) {
    if (marker == kApp1 && startsWith(payload, kExifSignature)) {
      TakeExif(payload.subspan(kExifSignature.size()), metadata);
    } else if (marker == kApp1 && startsWith(payload, kXmpSignature) && metadata.xmp.empty()) {
      const ByteView packet = payload.subspan(kXmpSignature.size());
      metadata.xmp.assign(packet.begin(), packet.end());
    } else if (marker == kApp2 && startsWith(payload, kIccSignature)) {
      icc.add(payload);
    }
  });
  icc.assemble(metadata);
  return metadata;
}

// A block too large for its segments is left out with a note, while the others are still written;
// notes may be null.
void AddJpegMetadata(Bytes& jpeg, const PictureMetadata& metadata, MetadataNotes* notes) {
  auto note = [notes](const char* text) {
    if (notes) notes->emplace_back(text);
  };
  Bytes segments;
  if (!metadata.exif.empty()) {
    if (kExifSignature.size() + metadata.exif.size() <= kMaxPayload)
      putSegment(segments, kApp1, kExifSignature, {}, metadata.exif);
    else
      note(Tr("EXIF 数据超出 JPEG 的容量, 未写入"));
  }
  if (!metadata.xmp.empty()) {
    if (kXmpSignature.size() + metadata.xmp.size() <= kMaxPayload)
      putSegment(segments, kApp1, kXmpSignature, {}, metadata.xmp);
    else
      note(Tr("XMP 数据超出 JPEG 的容量, 未写入"));
  }
  if (!metadata.icc.empty()) {
    // Rounds up: with 65519 bytes a piece, a profile of 100000 bytes takes 2 segments, holding
    // 65519 and 34481.
    const std::size_t chunks = (metadata.icc.size() + kIccChunk - 1) / kIccChunk;
    if (chunks <= kMaxIccChunks) {
      for (std::size_t i = 0; i < chunks; ++i) {
        const std::uint8_t numbering[] = {static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(chunks)};
        const ByteView part = ByteView(metadata.icc).subspan(i * kIccChunk);
        putSegment(segments, kApp2, kIccSignature, numbering, part.first(std::min(part.size(), kIccChunk)));
      }
    } else {
      note(Tr("ICC 颜色配置超出 JPEG 的容量, 未写入"));
    }
  }
  // insertionPoint returns at least 2, which would lie past the end of a shorter buffer.
  if (segments.empty() || jpeg.size() < 2) return;
  const auto at = jpeg.begin() + static_cast<std::ptrdiff_t>(insertionPoint(jpeg));
  jpeg.insert(at, segments.begin(), segments.end());
}

}  // namespace vantrel::imaging
