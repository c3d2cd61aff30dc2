#pragma once
#include <string>

namespace vantrel::cli {

// The line, with its newline, that tells what became of one picture: the
// same words in the preview of --dry-run and in --verbose.
std::string WrittenLine(const std::string& source, const std::string& result, const char* remark = "");
std::string KeptLine(const std::string& source, const std::string& result);
std::string FailedLine(const std::string& source, const std::string& reason);

}  // namespace vantrel::cli
