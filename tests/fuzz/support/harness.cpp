/*
 * Maps target names to their check functions; the list of names and the dispatch are separate, so
 * a target with its own check needs an entry in both.
 */
#include "fuzz/support/harness.h"

namespace vantrel::fuzz {

const std::vector<std::string>& TargetNames() {
  static const std::vector<std::string> names = {"bmp",     "jpeg",     "jpeg-decode", "png",  "tiff",
                                                "gif",     "crop",     "watermark",   "profile", "metadata",
                                                "webp",    "avif",     "jxl",         "heif"};
  return names;
}

std::string RunTarget(std::string_view target, ByteView input) {
  if (target == "jpeg-decode") return CheckJpegDecode(input);
  if (target == "crop") return CheckCropBmp(input);
  if (target == "watermark") return CheckWatermark(input);
  if (target == "profile") return CheckProfile(input);
  if (target == "metadata") return CheckMetadata(input);
  // Any other name, such as png or webp, is passed on as the format to decode.
  return CheckDecoder(target, input);
}

}  // namespace vantrel::fuzz
