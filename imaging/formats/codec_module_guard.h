#pragma once
#include <exception>
#include <new>
#include <type_traits>

#include "imaging/formats/codec_module.h"
#include "translation/catalogue.h"

// Inside a codec module: each entry point turns what its codec throws into
// the failure the run frame would have made of it, so that no exception
// leaves the module.
namespace vantrel::imaging {

template <auto Function>
struct Guarded;

template <class R, class... Args, R (*Function)(Args...)>
struct Guarded<Function> {
  static R call(Args... args) noexcept {
    try {
      return Function(std::forward<Args>(args)...);
    } catch (const std::bad_alloc&) {
      return failed(translation::Tr("内存不足"));
    } catch (const std::exception& e) {
      return failed(e.what());
    } catch (...) {
      return failed(translation::Tr("未知错误"));
    }
  }

 private:
  static R failed([[maybe_unused]] const char* reason) {
    if constexpr (std::is_void_v<R>) return;
    else if constexpr (std::is_same_v<R, PictureMetadata>) return {};
    else return R::failure(reason);
  }
};

}  // namespace vantrel::imaging
