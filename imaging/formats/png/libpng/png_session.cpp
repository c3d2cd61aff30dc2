/*
 * Creates and frees a libpng structure pair whose error pointer is the session's own failure_, so
 * an error's text outlives the jump back to the caller's setjmp point.
 */
#include "imaging/formats/png/libpng/png_session.h"

#include <cstring>

namespace vantrel::imaging {

void OnPngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  if (failure && message) {
    // strncpy adds no zero when the text fills all 255 bytes, so the last byte is set separately.
    std::strncpy(failure->message, message, sizeof failure->message - 1);
    failure->message[sizeof failure->message - 1] = '\0';
  }
  // libpng requires that its error handler never returns.
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

PngSession::PngSession(Mode mode) : mode_(mode) {
  png_ = mode == Mode::Read ? png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure_, OnPngError, OnPngWarning)
                            : png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure_, OnPngError, OnPngWarning);
  if (png_) info_ = png_create_info_struct(png_);
}

PngSession::~PngSession() {
  if (!png_) return;
  if (mode_ == Mode::Read) png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
  else png_destroy_write_struct(&png_, info_ ? &info_ : nullptr);
}

}  // namespace vantrel::imaging
