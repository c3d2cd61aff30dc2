#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <memory>
#include <string>
#include <vector>

#include "fuzz/support/harness.h"
#include "imaging/formats/png/png_reader.h"

namespace vantrel::fuzz {
namespace {

using imaging::PngUint32;

void putBigEndian(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// Where the stream's bytes lie in the file: one entry per byte of the first
// run of IDAT chunks.
std::vector<std::size_t> streamOffsets(const Bytes& png) {
  std::vector<std::size_t> at;
  bool inRun = false;
  for (std::size_t chunk = 8; chunk + 12 <= png.size();) {
    const std::uint32_t length = PngUint32(png.data() + chunk);
    if (length > png.size() - chunk - 12) break;
    const bool idat = png[chunk + 4] == 'I' && png[chunk + 5] == 'D' && png[chunk + 6] == 'A' && png[chunk + 7] == 'T';
    if (idat) {
      for (std::uint32_t i = 0; i < length; ++i) at.push_back(chunk + 8 + i);
      inRun = true;
    } else if (inRun) {
      break;
    }
    chunk += 12 + std::size_t{length};
  }
  return at;
}

// Sets the Adler-32 after the deflate data to what that data inflates to,
// when igzip finds the data's end.
void repairAdler(Bytes& png) {
  const std::vector<std::size_t> at = streamOffsets(png);
  if (at.size() < 6) return;
  std::vector<std::uint8_t> deflated(at.size() - 2);
  for (std::size_t i = 0; i < deflated.size(); ++i) deflated[i] = png[at[i + 2]];
  auto state = std::make_unique<inflate_state>();
  isal_inflate_init(state.get());
  state->next_in = deflated.data();
  state->avail_in = static_cast<std::uint32_t>(deflated.size());
  std::vector<std::uint8_t> out(std::size_t{1} << 16);
  std::uint32_t adler = 1;
  for (std::size_t total = 0; state->block_state != ISAL_BLOCK_FINISH && total < (64u << 20);) {
    state->next_out = out.data();
    state->avail_out = static_cast<std::uint32_t>(out.size());
    if (isal_inflate(state.get()) != ISAL_DECOMP_OK) return;
    const std::size_t wrote = out.size() - state->avail_out;
    if (wrote == 0 && state->block_state != ISAL_BLOCK_FINISH) return;
    adler = isal_adler32(adler, out.data(), wrote);
    total += wrote;
  }
  if (state->block_state != ISAL_BLOCK_FINISH) return;
  const std::size_t end = 2 + deflated.size() - state->avail_in - state->read_in_length / 8;
  if (end + 4 > at.size()) return;
  std::uint8_t field[4];
  putBigEndian(field, adler);
  for (int i = 0; i < 4; ++i) png[at[end + i]] = field[i];
}

// A copy of the input whose Adler-32 and chunk checksums are right, so that
// mutations get past them to the inflater and the filters.
Bytes withChecksumsRepaired(ByteView input) {
  Bytes png(input.begin(), input.end());
  repairAdler(png);
  for (std::size_t chunk = 8; chunk + 12 <= png.size();) {
    const std::uint32_t length = PngUint32(png.data() + chunk);
    if (length > png.size() - chunk - 12) break;
    putBigEndian(png.data() + chunk + 8 + length, crc32_gzip_refl(0, png.data() + chunk + 4, length + 4));
    chunk += 12 + std::size_t{length};
  }
  return png;
}

// The one known difference (png_reader.cpp): zlib refuses a Huffman code
// that does not fill its code space, igzip takes it. Over-full codes, which
// zlib refuses with the same words, igzip refuses too.
bool refusedForAnIncompleteCode(const std::string& error) {
  return error.find("invalid distances set") != std::string::npos ||
         error.find("invalid literal/lengths set") != std::string::npos;
}

std::string comparePngReaders(ByteView png) {
  auto plain = imaging::ReadPlainPng(png);
  if (!plain) return {};
  auto viaLibpng = imaging::DecodePngWithLibpng(png);
  if (!viaLibpng && refusedForAnIncompleteCode(viaLibpng.error())) return {};
  if (!viaLibpng) return "the plain PNG reader took a file libpng refuses: " + viaLibpng.error();
  if (plain->file() != viaLibpng->file()) return "the plain PNG reader and libpng decode a file differently";
  return {};
}

}  // namespace

std::string CheckPngReaders(ByteView input) {
  if (std::string wrong = comparePngReaders(input); !wrong.empty()) return wrong;
  const Bytes repaired = withChecksumsRepaired(input);
  if (std::string wrong = comparePngReaders(repaired); !wrong.empty()) return wrong + " (checksums repaired)";
  return {};
}

}  // namespace vantrel::fuzz
