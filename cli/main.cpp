/*
 * Sets the language before parsing, because parse failures are already translated messages.
 */
#include "cli/command_line.h"
#include "translation/catalogue.h"

int main(int argc, char** argv) {
  vantrel::translation::UseLocaleLanguage();
  return vantrel::cli::RunCommandLine(argc, argv);
}
