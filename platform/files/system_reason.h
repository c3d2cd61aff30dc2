#pragma once
#include <string>

namespace vantrel::files {

// What an errno value means in our words, with the system's own text after
// it in parentheses: "找不到文件（No such file or directory）".
std::string SystemReason(int error);

}  // namespace vantrel::files
