#include "cli/command_line.h"

int main(int argc, char** argv) { return vantrel::cli::RunCommandLine(argc, argv); }
