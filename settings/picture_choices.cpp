/*
 * Carries the picture choices between a profile and a PictureChoices value, one key per field in
 * one section. Reading starts from the struct's defaults and hands each one as the fallback to a
 * helper that checks a number, a flag or a word. The key names are spelled out in both functions
 * and must stay the same in each, or a choice is saved but not found again.
 */
#include "settings/picture_choices.h"

#include <algorithm>
#include <charconv>

namespace vantrel::settings {
namespace {

// The whole text has to be a number that fits an int: "12px", "" and an overflowing value give the
// fallback. Clamping comes after that, so 20000 with the range 1 to 16383 becomes 16383.
int number(const ProfileFile& profile, const char* key, int fallback, int least, int most) {
  const std::string text = profile.read(kPictureChoicesSection, key);
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return fallback;
  return std::clamp(value, least, most);
}

bool flag(const ProfileFile& profile, const char* key, bool fallback) {
  const std::string text = profile.read(kPictureChoicesSection, key);
  if (text == "1") return true;
  if (text == "0") return false;
  return fallback;
}

// The match is exact, case included. A new choice has to join the allowed list, or it reads back
// as the fallback.
std::string word(const ProfileFile& profile, const char* key, const std::string& fallback,
                 std::initializer_list<const char*> allowed) {
  const std::string text = profile.read(kPictureChoicesSection, key);
  for (const char* a : allowed)
    if (text == a) return text;
  return fallback;
}

}  // namespace

PictureChoices ReadPictureChoices(const ProfileFile& profile) {
  PictureChoices c;
  c.sizeMode = word(profile, "缩放方式", c.sizeMode, {"designed", "fit", "fill", "long-edge", "short-edge"});
  c.width = number(profile, "缩放宽度", c.width, 1, 16383);
  c.height = number(profile, "缩放高度", c.height, 1, 16383);
  c.edge = number(profile, "缩放边长", c.edge, 1, 16383);
  c.shrinkOnly = flag(profile, "只缩小", c.shrinkOnly);
  c.filter = word(profile, "缩放算法", c.filter, {"nearest", "bilinear", "bicubic", "lanczos3"});
  c.blend = flag(profile, "混合水印", c.blend);
  c.opacity = number(profile, "不透明度", c.opacity, 0, 100);
  // The empty word is listed because it is a choice of its own, not just a missing key.
  c.anchor = word(profile, "水印位置", c.anchor,
                  {"", "top-left", "top", "top-right", "left", "centre", "right", "bottom-left", "bottom", "bottom-right"});
  c.margin = number(profile, "边距", c.margin, 0, 16383);
  c.marginPercent = flag(profile, "边距为百分比", c.marginPercent);
  c.relativeSize = number(profile, "相对大小", c.relativeSize, 0, 1000);
  c.outline = flag(profile, "描边", c.outline);
  c.shadow = flag(profile, "阴影", c.shadow);
  c.autoOrient = flag(profile, "自动转正", c.autoOrient);
  c.recursive = flag(profile, "包含子文件夹", c.recursive);
  c.onExists = word(profile, "结果已存在时", c.onExists, {"replace", "skip", "rename"});
  return c;
}

// Values go out as they are; ranges and allowed words are checked on reading.
Status WritePictureChoices(ProfileFile& profile, const PictureChoices& c) {
  const std::pair<const char*, std::string> values[] = {
      {"缩放方式", c.sizeMode},
      {"缩放宽度", std::to_string(c.width)},
      {"缩放高度", std::to_string(c.height)},
      {"缩放边长", std::to_string(c.edge)},
      {"只缩小", c.shrinkOnly ? "1" : "0"},
      {"缩放算法", c.filter},
      {"混合水印", c.blend ? "1" : "0"},
      {"不透明度", std::to_string(c.opacity)},
      {"水印位置", c.anchor},
      {"边距", std::to_string(c.margin)},
      {"边距为百分比", c.marginPercent ? "1" : "0"},
      {"相对大小", std::to_string(c.relativeSize)},
      {"描边", c.outline ? "1" : "0"},
      {"阴影", c.shadow ? "1" : "0"},
      {"自动转正", c.autoOrient ? "1" : "0"},
      {"包含子文件夹", c.recursive ? "1" : "0"},
      {"结果已存在时", c.onExists},
  };
  Status first;
  for (const auto& [key, value] : values) {
    // Each write goes to disk by itself. The loop goes on after a failure so that the later
    // choices still reach the profile, where an edit that could not be stored waits for the next
    // write.
    const Status written = profile.write(kPictureChoicesSection, key, value);
    if (first && !written) first = written;
  }
  return first;
}

}  // namespace vantrel::settings
