#pragma once
#include <QString>
#include <cstdint>

namespace vantrel::app {

// The whole number a number box holds: optional blanks and sign, then the
// leading digits ("12px" gives 12, "7.9" gives 7); no digits give 0. Values
// beyond 32 bits are held at the nearest end.
std::int32_t WholeNumberFromText(const QString& text);

}  // namespace vantrel::app
