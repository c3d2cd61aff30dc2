#pragma once

namespace vantrel::imaging {

// Call before any use of exiv2: once per process it silences exiv2's messages
// (failures reach us as exceptions) and starts its XMP toolkit with a lock, so
// workers may parse XMP at the same time.
void PrepareExiv2();

}  // namespace vantrel::imaging
