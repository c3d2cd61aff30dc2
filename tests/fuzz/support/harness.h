#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/bytes.h"

// What each fuzz target does with one input. Shared by the libFuzzer targets
// and by the test that replays the files that once broke something.
namespace vantrel::fuzz {

// Every target by name: bmp, jpeg, jpeg-decode, png, tiff, gif, crop, watermark, profile,
// metadata, webp, avif, jxl, heif.
const std::vector<std::string>& TargetNames();

// Feeds input to the target. Empty when every property held; otherwise what
// went wrong. A crash or a sanitizer report is a finding too.
std::string RunTarget(std::string_view target, ByteView input);

std::string CheckDecoder(std::string_view format, ByteView input);
// The JPEG decode alone, as a conversion runs it (with notes): several times
// as many inputs a second as the jpeg target, which also probes, decodes
// regions and writes again.
std::string CheckJpegDecode(ByteView input);
// Our plain PNG reader must decode what it takes exactly as libpng does: the
// input as it is, and again with its checksums made right.
std::string CheckPngReaders(ByteView input);
std::string CheckCropBmp(ByteView input);
std::string CheckWatermark(ByteView input);
std::string CheckProfile(ByteView input);
std::string CheckMetadata(ByteView input);

}  // namespace vantrel::fuzz
