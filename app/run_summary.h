#pragma once
#include <QString>

#include "batch/run.h"

namespace vantrel::app {

// The text of the box that ends a run: the operation's completion text, or
// what a cancelled run left undone, then how many pictures failed and which,
// each with its reason (the first 20, then "…"), then the notes on pictures
// that were written but lost something on the way (a damaged EXIF block).
QString RunSummaryText(const batch::RunReport& report);

}  // namespace vantrel::app
