#pragma once

namespace vantrel::text {

// Sets fontconfig up as its own first use would (FcInit: the configuration
// from fonts.conf and what it includes, then the fonts from their caches),
// less the parsing of every file in its template folder, which applies none
// of them and only lists them for fc-conflist: a third of that set-up. When a
// step fails, or the configuration names no cache folder, fontconfig is left
// to set itself up, with its own fallbacks. Call before the first text is drawn.
void SetUpFontconfig();

}  // namespace vantrel::text
