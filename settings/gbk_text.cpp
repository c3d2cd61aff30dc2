#include "settings/gbk_text.h"

#include <iconv.h>

#include <cerrno>

namespace vantrel::settings {
namespace {

// One iconv descriptor for the length of one conversion.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
  ~Converter() {
    if (usable()) ::iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool usable() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much of in as it can, appending to out; returns errno of the
  // stop (0 when all of in was converted) and leaves in at the stop.
  int convert(std::string_view& in, std::string& out) {
    char buffer[4096];
    while (!in.empty()) {
      char* src = const_cast<char*>(in.data());
      std::size_t srcLeft = in.size();
      char* dst = buffer;
      std::size_t dstLeft = sizeof buffer;
      const std::size_t rc = ::iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      const int error = errno;
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      in.remove_prefix(in.size() - srcLeft);
      if (rc == static_cast<std::size_t>(-1) && error != E2BIG) return error;
    }
    return 0;
  }

  // Converts exactly the whole of in, or nothing.
  bool convertAll(std::string_view in, std::string& out) {
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string piece;
    if (convert(in, piece) != 0) return false;
    out += piece;
    return true;
  }

 private:
  iconv_t cd_;
};

std::size_t utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

bool isDigit(unsigned char c) { return c >= 0x30 && c <= 0x39; }

// Length of the GB18030 sequence that starts in, as its bytes announce it.
std::size_t gb18030Length(std::string_view in) {
  if (in.size() >= 4 && isDigit(static_cast<unsigned char>(in[1]))) return 4;
  return 2;
}

}  // namespace

Result<std::string> GbkToUtf8(std::string_view gbk) {
  Converter main("UTF-8", "GBK");
  Converter wide("UTF-8", "GB18030");
  if (!main.usable() || !wide.usable()) return Result<std::string>::failure("GBK 转换不可用");
  std::string out;
  out.reserve(gbk.size() + gbk.size() / 2);
  while (main.convert(gbk, out) != 0) {
    const std::size_t length = gb18030Length(gbk);
    if (gbk.size() < length || !wide.convertAll(gbk.substr(0, length), out))
      return Result<std::string>::failure("不是有效的 GBK 文本");
    gbk.remove_prefix(length);
  }
  return out;
}

Result<std::string> Utf8ToGbk(std::string_view utf8) {
  Converter main("GBK", "UTF-8");
  Converter wide("GB18030", "UTF-8");
  if (!main.usable() || !wide.usable()) return Result<std::string>::failure("GBK 转换不可用");
  std::string out;
  out.reserve(utf8.size());
  while (main.convert(utf8, out) != 0) {
    const std::size_t length = utf8Length(static_cast<unsigned char>(utf8.front()));
    if (length == 0 || utf8.size() < length || !wide.convertAll(utf8.substr(0, length), out))
      return Result<std::string>::failure("不是有效的 UTF-8 文本");
    utf8.remove_prefix(length);
  }
  return out;
}

}  // namespace vantrel::settings
