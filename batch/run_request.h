#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "batch/run_shape.h"
#include "common/bytes.h"
#include "imaging/operations/blended_watermark.h"
#include "imaging/formats/codec.h"
#include "imaging/operations/resize_filter.h"
#include "imaging/operations/scale_size.h"

namespace vantrel::batch {

// Files: every entry is a picture file. Folders: every entry is a folder.
// Auto (command line): an entry is a folder when it names one, a file otherwise.
enum class SourceMode { Files, Folders, Auto };

// Format conversion. Extensions carry their dot (".jpg", ".bmp", ".gif", ".png", ".tiff").
struct ConvertParams {
  // The window's source format; it is the folder pattern ("*" + extension).
  // Without it (command line), folders give their files of all five formats.
  std::optional<std::string> sourceExtension;
  std::string targetExtension = ".jpg";
};

struct ScaleParams {
  bool keepAspect = true;  // true: percentage mode; false: fixed size
  std::int32_t percent = 100;
  std::int32_t width = 0;
  std::int32_t height = 0;
  // The other size modes (fit, fill, long or short edge, shrink only); when
  // set, it is used instead of the four fields above.
  std::optional<imaging::SizeRequest> size;
  imaging::ResizeFilter filter = imaging::ResizeFilter::Nearest;
};

struct CropParams {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  // The output extension with its dot; without it each source keeps its own.
  std::optional<std::string> outputExtension;
};

struct WatermarkParams {
  Bytes watermarkImage;  // 24-bit BMP file bytes (32-bit with blend); empty: none generated yet
  std::int32_t left = 0;
  std::int32_t top = 0;
  // When set, the watermark is blended by its alpha (opacity, anchor, relative
  // size, outline, shadow) instead of stamped by the white key colour.
  std::optional<imaging::BlendOptions> blend;
};

using OperationParams = std::variant<ConvertParams, ScaleParams, CropParams, WatermarkParams>;

// Several steps (crop, scale, watermark) on one decode, in order (see
// MakePipelineOperation). outputExtension (with its dot) names the format
// written; without it each result keeps its source's format.
struct RunSteps {
  std::vector<OperationParams> steps;
  std::optional<std::string> outputExtension;
};

// Everything one run needs, read from the window's controls or the command line
// when the run starts.
struct RunRequest {
  SourceMode mode = SourceMode::Files;
  std::vector<std::string> entries;  // files (file mode) or folders (folder mode)
  std::string destination;           // folder, no trailing separator
  OperationParams operation;
  // When set (the command line's run), these steps instead of operation.
  std::optional<RunSteps> steps;
  imaging::EncodeOptions encode;
  int jobs = 0;  // workers; 0 = one per core
  // Bytes the pictures being worked on may take together; 0 = most of what
  // the system has available.
  std::uint64_t memory = 0;
  // Whether a picture's result may replace the picture itself (destination =
  // its folder, same name). The window allows it; the command line asks for it.
  bool replaceOwnSources = true;
  // Subfolders, result names, existing results, this machine's share.
  RunShape shape;
};

}  // namespace vantrel::batch
