// Our colour-name table against Qt's own list of SVG/CSS names, which was
// written apart from ours.
#include <gtest/gtest.h>

#include <QColor>
#include <QString>

#include "imaging/colour/colour_names.h"

namespace vantrel::imaging {
namespace {

TEST(ColourNamesAgainstQt, EveryNameQtKnowsHasQtsValue) {
  for (const NamedColour& row : NamedColours()) {
    const QString name = QString::fromLatin1(row.name.data(), static_cast<int>(row.name.size()));
    // Qt's list predates rebeccapurple.
    if (row.name == "rebeccapurple" && !QColor::isValidColorName(name)) continue;
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(QColor::isValidColorName(name));
    EXPECT_EQ(QColor::fromString(name).rgb() & 0xFFFFFFu, row.rgb);
  }
}

}  // namespace
}  // namespace vantrel::imaging
