#pragma once
#include <cstddef>

#include "common/bytes.h"

namespace vantrel::imaging {

// Big buffers kept by a thread from one picture to the next. A buffer fresh
// from the system costs a page fault for every 4 KB the first time it is
// written (about 19 ms for a 36 MB picture); one that was used before costs
// nothing. Only a thread inside a BufferReuse scope keeps buffers (the run
// frame's workers, for the length of a run); elsewhere TakeBuffer allocates
// and GiveBuffer frees, as usual.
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
// Keeps a buffer for a later Take on this thread, when it keeps buffers.
void GiveBuffer(Bytes&& buffer);

}  // namespace vantrel::imaging
