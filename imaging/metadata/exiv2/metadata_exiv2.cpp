/*
 * Sets exiv2 up once per process, handing its XMP toolkit one shared mutex through a lock
 * callback.
 */
#include "imaging/metadata/exiv2/metadata_exiv2.h"

#include "imaging/metadata/exiv2/metadata_exiv2_include.h"

#include <mutex>

namespace vantrel::imaging {
namespace {

// exiv2 keeps this address for later callbacks, so the mutex lives at namespace scope.
std::mutex xmpLock;

void lockXmp(void* lock, bool locking) {
  auto* mutex = static_cast<std::mutex*>(lock);
  if (locking) mutex->lock();
  else mutex->unlock();
}

}  // namespace

void PrepareExiv2() {
  static std::once_flag once;
  std::call_once(once, [] {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    Exiv2::XmpParser::initialize(lockXmp, &xmpLock);
  });
}

}  // namespace vantrel::imaging
