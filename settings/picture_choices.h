#pragma once
#include <string>

#include "common/result.h"
#include "settings/profile_file.h"

namespace vantrel::settings {

// The window's choices beyond the designed controls, kept in set.ini under a
// section of their own so that the designed keys stay as they are. Names are
// the command line's ("fit", "lanczos3", "bottom-right").
struct PictureChoices {
  // Scale: "designed" (the page's percent or size), "fit", "fill", "long-edge", "short-edge".
  std::string sizeMode = "designed";
  int width = 800;
  int height = 600;
  int edge = 1024;
  bool shrinkOnly = false;
  std::string filter = "nearest";
  // Watermark: blended instead of colour-keyed.
  bool blend = false;
  int opacity = 100;
  std::string anchor;  // empty: at the page's left and top
  int margin = 0;
  bool marginPercent = false;
  int relativeSize = 0;  // percent of the picture's width; 0: as rendered
  bool outline = false;
  bool shadow = false;
  // Every tool.
  bool autoOrient = false;
  // Folder mode: subfolders too, mirrored under the destination.
  bool recursive = false;
  // A result whose name another file holds: "replace", "skip" or "rename".
  std::string onExists = "replace";
  bool operator==(const PictureChoices&) const = default;
};

inline constexpr const char* kPictureChoicesSection = "图片选项";

// The choices in the profile; a missing or unreadable key keeps its default,
// a number outside its range is brought inside it.
PictureChoices ReadPictureChoices(const ProfileFile& profile);
// Writes every choice; the first failure says why.
Status WritePictureChoices(ProfileFile& profile, const PictureChoices& choices);

}  // namespace vantrel::settings
