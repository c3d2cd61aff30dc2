#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vantrel::imaging {

// One of the CSS named colours: its lower-case name and 0xRRGGBB.
struct NamedColour {
  std::string_view name;
  std::uint32_t rgb;
};

// Every CSS named colour, sorted by name.
std::span<const NamedColour> NamedColours();

// A CSS colour name in any letter case ("Navy") -> 0xRRGGBB.
std::optional<std::uint32_t> ColourNamed(std::string_view name);

// The name a mistyped one was most likely meant to be ("bleu" -> "blue"):
// the nearest by edits, if it is at most two edits away and no other is as near.
std::optional<std::string_view> NearestColourName(std::string_view name);

// A colour as a user writes it: "#RRGGBB", a CSS colour name, or the decimal
// Windows colour value that set.ini holds -> that Windows value, 0x00BBGGRR.
std::optional<std::uint32_t> ParseColourText(std::string_view text);

}  // namespace vantrel::imaging
