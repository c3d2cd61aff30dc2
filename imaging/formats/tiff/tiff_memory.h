#pragma once
#include <tiffio.h>

#include <memory>
#include <string>

#include "common/bytes.h"

namespace vantrel::imaging {

// A TIFF opened over memory: reading from the caller's bytes, or writing into
// a growing buffer. Messages of libtiff are kept per handle (the first error
// wins), never printed.
class TiffMemory {
 public:
  static std::unique_ptr<TiffMemory> openForReading(ByteView bytes);
  static std::unique_ptr<TiffMemory> openForWriting();
  ~TiffMemory();
  TiffMemory(const TiffMemory&) = delete;
  TiffMemory& operator=(const TiffMemory&) = delete;

  TIFF* tiff() const { return tiff_; }
  // What failed in our words, with the first error libtiff reported after
  // it in parentheses.
  std::string error(const char* ours) const;
  // Writes the directory and closes the file; false when libtiff failed.
  bool finish();
  Bytes& written() { return buffer_; }

  // Used by the libtiff callbacks.
  ByteView readable() const { return writing_ ? ByteView(buffer_) : source_; }
  tmsize_t read(void* out, tmsize_t length);
  tmsize_t write(const void* data, tmsize_t length);
  toff_t seek(toff_t offset, int whence);
  void noteError(const char* text);

 private:
  TiffMemory() = default;
  bool open(const char* mode);

  TIFF* tiff_ = nullptr;
  bool writing_ = false;
  ByteView source_;
  Bytes buffer_;
  std::uint64_t position_ = 0;
  std::string firstError_;
};

}  // namespace vantrel::imaging
