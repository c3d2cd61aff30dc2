/*
 * Builds a fontconfig configuration step by step and makes it current only when it is complete.
 */
#include "text/fontconfig_setup.h"

#include <fontconfig/fontconfig.h>

namespace vantrel::text {
namespace {

bool namesCacheFolder(FcConfig* config) {
  FcStrList* folders = FcConfigGetCacheDirs(config);
  if (!folders) return false;
  const bool named = FcStrListNext(folders) != nullptr;
  FcStrListDone(folders);
  return named;
}

}  // namespace

void SetUpFontconfig() {
  FcConfig* config = FcConfigCreate();
  if (!config) return;
  // The order matters: cache folders and fonts come from the parsed files, and a failed step skips
  // the rest.
  if (FcConfigParseAndLoad(config, nullptr, FcTrue) && namesCacheFolder(config) && FcConfigBuildFonts(config))
    FcConfigSetCurrent(config);
  // The current configuration holds its own reference.
  FcConfigDestroy(config);
}

}  // namespace vantrel::text
