#pragma once

namespace vantrel::imaging {

// libimagequant parallelises with the OpenMP runtime it was built with (GNU
// libgomp on Debian). The batch already keeps every core busy, so parallel
// regions that libimagequant starts from the calling thread get that thread
// alone. Does nothing when the library runs without OpenMP.
void KeepQuantiserOnThisThread();

}  // namespace vantrel::imaging
