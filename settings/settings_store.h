#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/result.h"
#include "settings/profile_file.h"

namespace vantrel::settings {

enum class SourceMode { Files, Folders };

// Windows colour layout 0x00BBGGRR: red in the low byte.
using Colour = std::uint32_t;

// What the window restores before it fills its font-size list.
struct LayoutValues {
  std::string destination;
  std::string cropX, cropY, cropHeight, cropWidth;
  std::string scalePercent;
  bool keepRatio = false;
  std::string scaleWidth, scaleHeight;
  SourceMode sourceMode = SourceMode::Files;
  std::vector<std::string> sourceEntries;
  bool operator==(const LayoutValues&) const = default;
};

// What the window restores after it has filled its font-size list.
struct WatermarkValues {
  std::string text;
  std::string fontSize;
  Colour fontColour = 0;
  std::string left, top;
  std::string fontName;
  bool operator==(const WatermarkValues&) const = default;
};

// The seventeen keys of set.ini, typed. The file is read once by load(); every
// setter writes its one key through to the file before it returns. A failed
// write still changes the value held here and reports why it failed.
class SettingsStore {
 public:
  SettingsStore() = default;
  static SettingsStore load(const std::string& path);
  const std::string& path() const { return file_.path(); }

  LayoutValues layoutValues() const;
  WatermarkValues watermarkValues() const;

  // 保存目录
  std::string destination() const;
  Status setDestination(const std::string& folder);

  // 截图参数: the horizontal offset x is kept under 顶边 and the vertical y
  // under 左边, as set.ini has always had them.
  std::string cropX() const;
  std::string cropY() const;
  std::string cropHeight() const;
  std::string cropWidth() const;
  Status setCropX(const std::string& text);
  Status setCropY(const std::string& text);
  Status setCropHeight(const std::string& text);
  Status setCropWidth(const std::string& text);

  // 缩放比
  std::string scalePercent() const;
  bool keepRatio() const;
  std::string scaleWidth() const;
  std::string scaleHeight() const;
  Status setScalePercent(const std::string& text);
  Status setKeepRatio(bool keep);
  Status setScaleWidth(const std::string& text);
  Status setScaleHeight(const std::string& text);

  // 来源
  SourceMode sourceMode() const;
  std::vector<std::string> sourceEntries() const;
  Status setSourceMode(SourceMode mode);
  Status setSourceEntries(const std::vector<std::string>& entries);

  // 水印设置
  std::string watermarkText() const;
  std::string fontSize() const;
  Colour fontColour() const;
  std::string watermarkLeft() const;
  std::string watermarkTop() const;
  std::string fontName() const;
  Status setWatermarkText(const std::string& text);
  Status setFontSize(const std::string& text);
  Status setFontColour(Colour colour);
  Status setWatermarkLeft(const std::string& text);
  Status setWatermarkTop(const std::string& text);
  Status setFontName(const std::string& name);

  using TextSetter = Status (SettingsStore::*)(const std::string&);
  // What an edit box's change handler does during the restore: the setter,
  // except that a stored value that could not be read is left on disk rather
  // than replaced by the default the box shows.
  Status writeBack(TextSetter setter, const std::string& text);

 private:
  ProfileFile file_;
};

}  // namespace vantrel::settings
