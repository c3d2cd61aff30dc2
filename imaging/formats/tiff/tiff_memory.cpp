/*
 * Lets libtiff read and write TIFF data in memory by answering its client callbacks from one
 * TiffMemory, passed along as the handle. Reading serves the caller's bytes; writing grows buffer_
 * at position_, the cursor that read, write and seek share. The open functions return an object
 * even when opening failed, so callers test tiff() first and then ask error(). When encoding,
 * finish() has to come before written() is taken, since it writes the directory.
 */
#include "imaging/formats/tiff/tiff_memory.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "translation/reason.h"
#include "imaging/pixels/bitmap.h"
#include "translation/catalogue.h"

namespace vantrel::imaging {

using translation::Tr;
namespace {

// No single allocation of libtiff may exceed what the largest picture needs.
constexpr tmsize_t kMaxSingleAllocation = static_cast<tmsize_t>(Bitmap::kMaxPixels) * 8;

TiffMemory* self(thandle_t handle) { return static_cast<TiffMemory*>(handle); }

tmsize_t readProc(thandle_t h, void* out, tmsize_t length) { return self(h)->read(out, length); }
tmsize_t writeProc(thandle_t h, void* data, tmsize_t length) { return self(h)->write(data, length); }
toff_t seekProc(thandle_t h, toff_t offset, int whence) { return self(h)->seek(offset, whence); }
int closeProc(thandle_t) { return 0; }
toff_t sizeProc(thandle_t h) { return self(h)->readable().size(); }
// Hands out the caller's own bytes without a copy, so they must outlive the handle, and there is
// nothing to release on unmapping.
int mapProc(thandle_t h, void** base, toff_t* size) {
  const ByteView bytes = self(h)->readable();
  *base = const_cast<std::uint8_t*>(bytes.data());
  *size = bytes.size();
  return 1;
}
void unmapProc(thandle_t, void*, toff_t) {}

int onError(TIFF*, void* user, const char*, const char* format, va_list args) {
  char text[512];
  // A message longer than 511 characters is cut to fit the buffer with its terminator.
  std::vsnprintf(text, sizeof text, format, args);
  if (user) self(user)->noteError(text);
  return 1;  // handled: nothing reaches libtiff's global handler
}

int onWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

void silenceGlobalHandlers() {
  static std::once_flag once;
  // Messages that libtiff sends without a handle would otherwise go to stderr.
  std::call_once(once, [] {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
  });
}

}  // namespace

std::unique_ptr<TiffMemory> TiffMemory::openForReading(ByteView bytes) {
  std::unique_ptr<TiffMemory> memory(new TiffMemory);
  memory->source_ = bytes;
  memory->open("r");  // mapped: the map callback hands out the bytes themselves
  return memory;
}

std::unique_ptr<TiffMemory> TiffMemory::openForWriting() {
  std::unique_ptr<TiffMemory> memory(new TiffMemory);
  memory->writing_ = true;
  memory->open("w");
  return memory;
}

bool TiffMemory::open(const char* mode) {
  silenceGlobalHandlers();
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return false;
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxSingleAllocation);
  TIFFOpenOptionsSetErrorHandlerExtR(options, onError, this);
  TIFFOpenOptionsSetWarningHandlerExtR(options, onWarning, this);
  // The callbacks and the error handlers keep this pointer, so the object must stay at one
  // address. Writing gets no map callbacks because buffer_ may move whenever it grows.
  tiff_ = TIFFClientOpenExt("memory", mode, this, readProc, writeProc, seekProc, closeProc, sizeProc,
                            writing_ ? nullptr : mapProc, writing_ ? nullptr : unmapProc, options);
  TIFFOpenOptionsFree(options);
  return tiff_ != nullptr;
}

TiffMemory::~TiffMemory() {
  // Closing may still call back into this object, which works here because the members are
  // destroyed only after this body.
  if (tiff_) TIFFClose(tiff_);
}

bool TiffMemory::finish() {
  if (!tiff_) return false;
  const bool flushed = TIFFFlush(tiff_) == 1;
  TIFFClose(tiff_);
  // Cleared so that the destructor does not close the handle again. Errors reported during the
  // close land in firstError_ and fail the result too, even after a good flush.
  tiff_ = nullptr;
  return flushed && firstError_.empty();
}

std::string TiffMemory::error(const char* ours) const { return translation::ReasonWith(ours, firstError_); }

void TiffMemory::noteError(const char* text) {
  if (firstError_.empty()) firstError_ = text && *text ? text : Tr("未知错误");
}

tmsize_t TiffMemory::read(void* out, tmsize_t length) {
  const ByteView bytes = readable();
  // At the end this gives a short count, not an error: with 10 bytes, position 8 and length 5, it
  // copies 2 and moves to 10.
  if (length < 0 || position_ >= bytes.size()) return 0;
  const std::uint64_t count = std::min<std::uint64_t>(static_cast<std::uint64_t>(length), bytes.size() - position_);
  std::memcpy(out, bytes.data() + position_, count);
  position_ += count;
  return static_cast<tmsize_t>(count);
}

tmsize_t TiffMemory::write(const void* data, tmsize_t length) {
  if (!writing_ || length < 0) return -1;
  const std::uint64_t end = position_ + static_cast<std::uint64_t>(length);
  try {
    // Grows only when the write passes the end; after a seek back, earlier bytes are overwritten
    // in place and the size stays. A failed allocation becomes -1, as an exception must not travel
    // through libtiff's C code.
    if (end > buffer_.size()) buffer_.resize(end);
  } catch (...) {
    return -1;
  }
  std::memcpy(buffer_.data() + position_, data, static_cast<std::size_t>(length));
  position_ = end;
  return length;
}

toff_t TiffMemory::seek(toff_t offset, int whence) {
  if (whence == SEEK_SET) {
    position_ = offset;
    return position_;
  }
  const std::uint64_t base = whence == SEEK_CUR ? position_ : readable().size();
  // The unsigned offset is read as signed: from position 100, -30 leads to 70, while -130 is
  // refused and leaves the position alone.
  const auto delta = static_cast<std::int64_t>(offset);  // relative seeks may go back
  if (delta < 0 && static_cast<std::uint64_t>(-delta) > base) return static_cast<toff_t>(-1);
  position_ = base + static_cast<std::uint64_t>(delta);
  return position_;
}

}  // namespace vantrel::imaging
