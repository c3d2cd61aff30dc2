#include "imaging/formats/gif/quantiser_threads.h"

#include <dlfcn.h>

namespace vantrel::imaging {
namespace {

using SetThreads = void (*)(int);

// The runtime libimagequant itself loaded; another OpenMP runtime in the
// process (a compiler's own) would not govern its threads.
SetThreads findSetThreads() {
  void* runtime = dlopen("libgomp.so.1", RTLD_LAZY | RTLD_NOLOAD);
  return runtime ? reinterpret_cast<SetThreads>(dlsym(runtime, "omp_set_num_threads")) : nullptr;
}

}  // namespace

void KeepQuantiserOnThisThread() {
  static const SetThreads setThreads = findSetThreads();
  if (setThreads) setThreads(1);  // per thread: applies to regions this thread starts
}

}  // namespace vantrel::imaging
