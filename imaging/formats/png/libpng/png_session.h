#pragma once
#include <png.h>

#include <string>

// libpng reports errors by longjmp. Every function that calls into libpng sets
// its own jump point and keeps only trivially destructible locals, so a jump
// never skips a destructor; C++ objects live in the callers.
namespace vantrel::imaging {

struct PngFailure {
  char message[256] = {};
  // libpng's own text; empty when it gave none.
  std::string text() const { return message; }
};

// Records the message in the PngFailure given as error pointer and jumps back.
void OnPngError(png_structp png, png_const_charp message);
// Warnings are not errors here and must not reach stderr.
void OnPngWarning(png_structp png, png_const_charp message);

// One libpng read or write structure with its info structure and the place
// its errors are recorded.
class PngSession {
 public:
  enum class Mode { Read, Write };
  explicit PngSession(Mode mode);
  ~PngSession();
  PngSession(const PngSession&) = delete;
  PngSession& operator=(const PngSession&) = delete;
  bool ready() const { return png_ && info_; }
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }
  std::string error() const { return failure_.text(); }

 private:
  Mode mode_;
  PngFailure failure_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

}  // namespace vantrel::imaging
