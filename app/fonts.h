#pragma once

namespace vantrel::app {

// Maps the Windows font names the design and set.ini use onto installed CJK
// faces and gives the application a Simplified Chinese face for its texts,
// so the glyph shapes do not depend on the locale. Call once a
// QApplication exists.
void SetUpFonts();

}  // namespace vantrel::app
