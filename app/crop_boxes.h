#pragma once
#include "batch/run_request.h"
#include "pickers/crop_region_picker.h"
#include "settings/settings_store.h"

namespace vantrel::app {

// The four crop-region boxes have no change handler: they are restored at
// start, read by a crop run, filled by the crop region picker and stored only
// when that picker closes.
void RestoreCropBoxes(const pickers::CropBoxes& boxes, const settings::LayoutValues& values);
// The rectangle as the boxes hold it; the output format is left to the caller.
batch::CropParams ReadCropBoxes(const pickers::CropBoxes& boxes);
void StoreCropBoxes(const pickers::CropBoxes& boxes, settings::SettingsStore& store);

}  // namespace vantrel::app
