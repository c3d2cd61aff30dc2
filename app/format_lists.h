#pragma once
#include <QComboBox>

namespace vantrel::app {

// Adds the formats of the format table that the designed lists lack, after
// their five entries, so every designed position keeps its meaning: the
// source list takes every format read, the target list every format written.
// HEIF, read only, comes last among the sources.
void AppendNewerFormats(QComboBox* sourceFormats, QComboBox* targetFormats);

}  // namespace vantrel::app
