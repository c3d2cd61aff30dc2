/*
 * Runs one byte string through three checks of the settings code and returns the first complaint,
 * or an empty string when all pass. The first takes the bytes from GBK to UTF-8 and back, the
 * second edits one key in parsed profile text held in memory, and the third does a load and a
 * write through a real file. The last two draw the value they store from the input itself, so one
 * input decides both the existing text and the edit.
 */
#include <unistd.h>

#include <array>
#include <fstream>
#include <optional>
#include <string>

#include "fuzz/support/harness.h"
#include "settings/gbk_text.h"
#include "settings/profile_text.h"
#include "settings/settings_store.h"

namespace vantrel::fuzz {
namespace {

using settings::ProfileText;

struct Key {
  const char* section;
  const char* name;
};
constexpr std::array<Key, 17> kKeys = {{{"保存目录", "路径"},   {"截图参数", "顶边"},   {"截图参数", "左边"},
                                        {"截图参数", "高度"},   {"截图参数", "宽度"},   {"缩放比", "比例值"},
                                        {"缩放比", "保持比例"}, {"缩放比", "宽度"},     {"缩放比", "高度"},
                                        {"来源", "方式"},       {"来源", "文件或文件夹"}, {"水印设置", "文字"},
                                        {"水印设置", "字号"},   {"水印设置", "字体颜色"}, {"水印设置", "左边"},
                                        {"水印设置", "顶边"},   {"水印设置", "字体名"}}};

std::array<std::optional<std::string>, 17> allValues(const ProfileText& text) {
  std::array<std::optional<std::string>, 17> values;
  // The optional keeps an absent key apart from an empty one, so an edit that creates or removes a
  // neighbouring key also counts as a change.
  for (std::size_t i = 0; i < kKeys.size(); ++i) values[i] = text.value(kKeys[i].section, kKeys[i].name);
  return values;
}

// A value to store, taken from the input where it is readable text.
std::string valueFrom(std::string_view bytes) {
  auto text = settings::GbkToUtf8(bytes.substr(0, 40));
  // The explicit length 3 keeps the NUL in the search set. Text with a line break or NUL, or that
  // fails to convert, for instance where the 40-byte cut splits a two-byte character, gives way to
  // a fixed value.
  if (!text || text->find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) return "值 1";
  return std::move(text).value();
}

std::string checkGbk(std::string_view bytes) {
  auto utf8 = settings::GbkToUtf8(bytes);
  if (!utf8) return {};
  auto back = settings::Utf8ToGbk(utf8.value());
  if (!back) return "text read from GBK cannot be written back: " + back.error();
  if (back.value() != bytes) return "GBK text changed on its way through UTF-8";
  return {};
}

// Edits one key and reads the text again: that key holds the value, no other key changed.
std::string checkEdit(std::string_view bytes) {
  ProfileText text = ProfileText::parse(bytes);
  if (text.bytes() != bytes) return "parsing changed the bytes of the file";
  const auto before = allValues(text);
  // The first byte picks the key and the rest supplies the value: byte 20 gives 20 % 17 = 3, the
  // height under 截图参数. The cast keeps bytes above 127 from going negative.
  const std::size_t which = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]) % kKeys.size();
  const std::string value = valueFrom(bytes.substr(bytes.empty() ? 0 : 1));
  if (!text.set(kKeys[which].section, kKeys[which].name, value)) return "refused to store a readable value";
  const auto after = allValues(ProfileText::parse(text.bytes()));
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    if (i == which && after[i] != value) return std::string("the stored value does not read back: ") + kKeys[i].name;
    if (i != which && after[i] != before[i]) return std::string("an edit changed another key: ") + kKeys[i].name;
  }
  return {};
}

// The store on a real file: loads whatever is there and writes a key through.
std::string checkStore(std::string_view bytes) {
  static const std::string path = "/tmp/vantrel-fuzz-set-" + std::to_string(::getpid()) + ".ini";
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // the load below.
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  auto store = settings::SettingsStore::load(path);
  (void)store.layoutValues();
  (void)store.watermarkValues();
  const std::string value = valueFrom(bytes);
  std::string wrong;
  // A second load from the path proves the value reached the disk, not just the store's memory.
  // Failures are kept in wrong so that the unlink still runs.
  if (Status s = store.setWatermarkText(value); !s) wrong = "writing a key failed: " + s.error();
  else if (settings::SettingsStore::load(path).watermarkText() != value) wrong = "a written key did not reach the file";
  ::unlink(path.c_str());
  return wrong;
}

}  // namespace

std::string CheckProfile(ByteView input) {
  const std::string_view bytes(reinterpret_cast<const char*>(input.data()), input.size());
  for (auto check : {checkGbk, checkEdit, checkStore})
    if (std::string wrong = check(bytes); !wrong.empty()) return wrong;
  return {};
}

}  // namespace vantrel::fuzz
