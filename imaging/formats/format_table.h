#pragma once
#include <string>
#include <string_view>

namespace vantrel::imaging {

// The extension of a format code, with its dot (".bmp", ".jpg", ".gif", ".tiff",
// ".png"); empty for any number outside 1 to 5.
std::string_view ExtensionForFormatCode(int formatCode);

// The format code a picture is written back in, given its source extension
// (without the dot, any letter case). Unknown extensions give BMP.
int FormatCodeForExtension(std::string_view extension);

}  // namespace vantrel::imaging
