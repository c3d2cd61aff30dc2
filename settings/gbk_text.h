#pragma once
#include <string>
#include <string_view>

#include "common/result.h"

namespace vantrel::settings {

// Code page 936 (GBK) on disk, UTF-8 in memory. Characters that GBK cannot
// hold are written as GB18030 four-byte sequences, its superset, so they
// survive here; GBK readers see those few characters as garbage.
Result<std::string> GbkToUtf8(std::string_view gbk);
Result<std::string> Utf8ToGbk(std::string_view utf8);

}  // namespace vantrel::settings
