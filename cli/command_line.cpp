#include "cli/command_line.h"

#include <cstdio>

namespace vantrel::cli {

int RunCommandLine(int, char**) {
  std::fputs("usage: vantrel-batch convert|scale|crop|watermark ... -o DIR SOURCE...\n", stderr);
  return 2;
}

}  // namespace vantrel::cli
