#pragma once
#include "common/bytes.h"
#include "common/result.h"
#include "text/watermark_text.h"

// The text drawing as the module text.so: the command line draws a
// watermark's text through it, so that only a run with a text watermark
// loads Qt. The window links the text drawing itself.
namespace vantrel::text {

struct TextTable {
  // The watermark image of a text, drawn offscreen: the designed 688 x 264 on
  // white, or withAlpha the text alone on transparency. A font name that
  // draws in no face of its own is refused, naming the nearest installed ones.
  Result<Bytes> (*render)(const WatermarkText& watermark, bool withAlpha);
};

}  // namespace vantrel::text
