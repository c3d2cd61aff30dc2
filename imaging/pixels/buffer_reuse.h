#pragma once
#include <cstddef>
#include <utility>

#include "common/bytes.h"

namespace vantrel::imaging {

// Big buffers kept by a thread from one picture to the next. A buffer fresh
// from the system costs a page fault for every 4 KB the first time it is
// written (about 19 ms for a 36 MB picture); one that was used before costs
// nothing. Only a thread inside a BufferReuse scope keeps buffers (the run
// frame's workers, for the length of a run); elsewhere TakeBuffer allocates
// and a KeptBuffer frees, as usual.
class BufferReuse {
 public:
  BufferReuse();
  // Frees the buffers this thread kept.
  ~BufferReuse();
  BufferReuse(const BufferReuse&) = delete;
  BufferReuse& operator=(const BufferReuse&) = delete;
};

// A buffer of size bytes whose contents are undefined.
Bytes TakeBuffer(std::size_t size);
// An empty buffer with room for at least capacity bytes.
Bytes TakeRoom(std::size_t capacity);

// Bytes that go back to this thread's kept buffers, for a later Take, when
// they are destroyed; the only way a buffer goes back.
class KeptBuffer {
 public:
  KeptBuffer() = default;
  // Takes the bytes over, wherever they came from.
  explicit KeptBuffer(Bytes bytes) noexcept : bytes_(std::move(bytes)) {}
  KeptBuffer(KeptBuffer&& other) noexcept : bytes_(std::exchange(other.bytes_, {})) {}
  // The bytes held until now go back first.
  KeptBuffer& operator=(KeptBuffer&& other) noexcept;
  KeptBuffer(const KeptBuffer&) = delete;
  KeptBuffer& operator=(const KeptBuffer&) = delete;
  ~KeptBuffer();

  Bytes& bytes() { return bytes_; }
  const Bytes& bytes() const { return bytes_; }
  // The bytes handed on (a result that leaves the picture's work): they no
  // longer go back by themselves.
  Bytes release() && { return std::exchange(bytes_, {}); }

 private:
  Bytes bytes_;
};

}  // namespace vantrel::imaging
