#pragma once
// exiv2 0.27 still speaks std::auto_ptr; keep its deprecation warnings out of ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop
