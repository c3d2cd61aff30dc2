// The entry of the module png_libpng.so: the PNG decoding done with libpng.
#include "imaging/formats/codec_module_guard.h"
#include "imaging/formats/png/libpng/libpng_decode.h"
#include "imaging/formats/png/libpng_module.h"
#include "imaging/pixels/abandon.h"
#include "platform/modules/module_entry.h"

namespace vantrel::imaging {
namespace {

constexpr LibpngTable kLibpng{Guarded<&DecodeWithLibpng>::call};

void start(const modules::ModuleHost& host) {
  modules::StartModuleTexts(host);
  AbandonThrough(host.shouldAbandon);
}

}  // namespace
}  // namespace vantrel::imaging

VANTREL_MODULE(vantrel::imaging::kLibpng, vantrel::imaging::start)
