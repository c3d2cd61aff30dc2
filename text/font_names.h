#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace vantrel::text {

// Whether a font name draws in a face of its own: an installed family (letter
// case aside), or a Windows name of a Chinese face that the text drawing maps.
// Needs a QGuiApplication.
bool IsUsableFontName(const std::string& name);

// The installed families nearest to name in spelling (letter case aside),
// nearest first, at most count of them. Needs a QGuiApplication.
std::vector<std::string> NearestFontFamilies(const std::string& name, std::size_t count);

}  // namespace vantrel::text
