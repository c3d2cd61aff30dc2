/*
 * Maps typed getters and setters onto section and key names in one ProfileFile. The text keys get
 * their accessors from a macro, while the flag, mode, colour and entry list convert to and from
 * text in their own methods. layoutValues and watermarkValues collect their fields through those
 * getters, so conversions and fallbacks apply there too. Setters write straight to the file,
 * except when called through writeBack, which may hold a write back.
 */
#include "settings/settings_store.h"

#include <charconv>

namespace vantrel::settings {
namespace {

// Section and name identify a value on disk, so changing either one loses sight of what existing
// files hold. The fallback is the text handed to read for use in place of a stored value.
struct Key {
  const char* section;
  const char* name;
  const char* fallback;
};

constexpr Key kDestination{"保存目录", "路径", ""};
constexpr Key kCropX{"截图参数", "顶边", ""};
constexpr Key kCropY{"截图参数", "左边", ""};
constexpr Key kCropHeight{"截图参数", "高度", ""};
constexpr Key kCropWidth{"截图参数", "宽度", ""};
constexpr Key kScalePercent{"缩放比", "比例值", ""};
constexpr Key kKeepRatio{"缩放比", "保持比例", ""};
constexpr Key kScaleWidth{"缩放比", "宽度", ""};
constexpr Key kScaleHeight{"缩放比", "高度", ""};
constexpr Key kSourceMode{"来源", "方式", ""};
constexpr Key kSourceEntries{"来源", "文件或文件夹", ""};
constexpr Key kWatermarkText{"水印设置", "文字", "Vantrel"};
constexpr Key kFontSize{"水印设置", "字号", "12"};
constexpr Key kFontColour{"水印设置", "字体颜色", "0"};
constexpr Key kWatermarkLeft{"水印设置", "左边", "0"};
constexpr Key kWatermarkTop{"水印设置", "顶边", "0"};
constexpr Key kFontName{"水印设置", "字体名", "宋体"};

// Reading compares with these words exactly: a flag is true only for 真 and the mode is Folders
// only for 文件夹, while other text, such as "1", gives false or Files.
constexpr const char* kTrue = "真";
constexpr const char* kFalse = "假";
constexpr const char* kFolderMode = "文件夹";
constexpr const char* kFileMode = "文件";
// Keeps the three colour bytes and drops the top one. It is also the largest number colourFromText
// takes, 16777215.
constexpr Colour kColourMask = 0x00FFFFFF;

// Decimal text of a colour; anything else, or a number no colour has, is black.
Colour colourFromText(const std::string& text) {
  std::int64_t number = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  // from_chars skips no blanks and stop must reach the end, so "255" gives 255 (red), while "", "
  // 12", "12a", "-1" and "16777216" all give 0. The 64-bit number lets values just past 32 bits
  // reach the range test; still longer ones come back as an error.
  if (error != std::errc() || stop != end || number < 0 || number > kColourMask) return 0;
  return static_cast<Colour>(number);
}

std::vector<std::string> splitEntries(const std::string& joined) {
  std::vector<std::string> entries;
  std::size_t start = 0;
  while (start <= joined.size()) {
    // Without a further ";" find returns npos, which min cuts to the text's length, so a last
    // piece with no ";" is kept. "a;;b;" gives "a" and "b": the empty pieces fail stop > start.
    const std::size_t stop = std::min(joined.find(';', start), joined.size());
    if (stop > start) entries.push_back(joined.substr(start, stop - start));
    start = stop + 1;
  }
  return entries;
}

}  // namespace

// Getter and setter come from the same key, so they cannot drift apart. The generated setters have
// the TextSetter signature, which lets writeBack take them.
#define VANTREL_TEXT_KEY(getter, setter, key)                                                  \
  std::string SettingsStore::getter() const { return file_.read(key.section, key.name, key.fallback); } \
  Status SettingsStore::setter(const std::string& text) { return file_.write(key.section, key.name, text); }

// A member pointer does not tell which key it writes, so the table pairs the two. A listed setter
// is skipped, with a default Status returned, when its stored value is there but unreadable. A
// setter without a row, such as setCropX, runs with no such check, so a setter that needs this
// protection needs a row here.
Status SettingsStore::writeBack(TextSetter setter, const std::string& text) {
  const std::pair<TextSetter, const Key*> keys[] = {
      {&SettingsStore::setScalePercent, &kScalePercent},   {&SettingsStore::setScaleWidth, &kScaleWidth},
      {&SettingsStore::setScaleHeight, &kScaleHeight},     {&SettingsStore::setWatermarkText, &kWatermarkText},
      {&SettingsStore::setWatermarkLeft, &kWatermarkLeft}, {&SettingsStore::setWatermarkTop, &kWatermarkTop},
  };
  for (const auto& [known, key] : keys)
    if (known == setter && file_.unreadable(key->section, key->name)) return {};
  return (this->*setter)(text);
}

SettingsStore SettingsStore::load(const std::string& path) {
  SettingsStore store;
  store.file_ = ProfileFile::load(path);
  return store;
}

VANTREL_TEXT_KEY(destination, setDestination, kDestination)
VANTREL_TEXT_KEY(cropX, setCropX, kCropX)
VANTREL_TEXT_KEY(cropY, setCropY, kCropY)
VANTREL_TEXT_KEY(cropHeight, setCropHeight, kCropHeight)
VANTREL_TEXT_KEY(cropWidth, setCropWidth, kCropWidth)
VANTREL_TEXT_KEY(scalePercent, setScalePercent, kScalePercent)
VANTREL_TEXT_KEY(scaleWidth, setScaleWidth, kScaleWidth)
VANTREL_TEXT_KEY(scaleHeight, setScaleHeight, kScaleHeight)
VANTREL_TEXT_KEY(watermarkText, setWatermarkText, kWatermarkText)
VANTREL_TEXT_KEY(fontSize, setFontSize, kFontSize)
VANTREL_TEXT_KEY(watermarkLeft, setWatermarkLeft, kWatermarkLeft)
VANTREL_TEXT_KEY(watermarkTop, setWatermarkTop, kWatermarkTop)
VANTREL_TEXT_KEY(fontName, setFontName, kFontName)

#undef VANTREL_TEXT_KEY

bool SettingsStore::keepRatio() const { return file_.read(kKeepRatio.section, kKeepRatio.name) == kTrue; }
Status SettingsStore::setKeepRatio(bool keep) {
  return file_.write(kKeepRatio.section, kKeepRatio.name, keep ? kTrue : kFalse);
}

SourceMode SettingsStore::sourceMode() const {
  return file_.read(kSourceMode.section, kSourceMode.name) == kFolderMode ? SourceMode::Folders : SourceMode::Files;
}
Status SettingsStore::setSourceMode(SourceMode mode) {
  return file_.write(kSourceMode.section, kSourceMode.name, mode == SourceMode::Folders ? kFolderMode : kFileMode);
}

// Every entry followed by ";": an entry holding ";" comes back split.
std::vector<std::string> SettingsStore::sourceEntries() const {
  return splitEntries(file_.read(kSourceEntries.section, kSourceEntries.name));
}
Status SettingsStore::setSourceEntries(const std::vector<std::string>& entries) {
  std::string joined;
  // {"a", "b"} is written as "a;b;" and an empty list as empty text; splitEntries turns both back
  // into the same entries. An empty entry leaves only its ";" and is dropped on reading.
  for (const std::string& entry : entries) joined += entry + ";";
  return file_.write(kSourceEntries.section, kSourceEntries.name, joined);
}

Colour SettingsStore::fontColour() const {
  return colourFromText(file_.read(kFontColour.section, kFontColour.name, kFontColour.fallback));
}
Status SettingsStore::setFontColour(Colour colour) {
  // Masking keeps the number within what colourFromText accepts: 0xFF0000FF is stored as "255",
  // where "4278190335" would read back as black.
  return file_.write(kFontColour.section, kFontColour.name, std::to_string(colour & kColourMask));
}

LayoutValues SettingsStore::layoutValues() const {
  // The values fill LayoutValues by position, so this order must follow its field order; two
  // swapped strings would still compile.
  return {destination(), cropX(),    cropY(),    cropHeight(), cropWidth(),    scalePercent(),
          keepRatio(),   scaleWidth(), scaleHeight(), sourceMode(), sourceEntries()};
}

WatermarkValues SettingsStore::watermarkValues() const {
  return {watermarkText(), fontSize(), fontColour(), watermarkLeft(), watermarkTop(), fontName()};
}

}  // namespace vantrel::settings
