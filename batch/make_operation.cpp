/*
 * Picks the factory that fits the parameter type held in the variant and hands it those parameters
 * with the encode options. The visitor is compiled once for each alternative, so the choice of
 * branch is made by type.
 */
#include <type_traits>

#include "batch/convert_operation.h"
#include "batch/crop_operation.h"
#include "batch/operation.h"
#include "batch/scale_operation.h"
#include "batch/watermark_operation.h"

namespace vantrel::batch {

std::unique_ptr<Operation> MakeOperation(const OperationParams& params, const imaging::EncodeOptions& encode) {
  return std::visit(
      [&](const auto& p) -> std::unique_ptr<Operation> {
        using P = std::decay_t<decltype(p)>;
        if constexpr (std::is_same_v<P, ConvertParams>) {
          return MakeConvertOperation(p, encode);
        } else if constexpr (std::is_same_v<P, ScaleParams>) {
          return MakeScaleOperation(p, encode);
        } else if constexpr (std::is_same_v<P, CropParams>) {
          return MakeCropOperation(p, encode);
        } else {
          // Stops the build when the variant gains another alternative, which would otherwise land
          // in the watermark branch.
          static_assert(std::is_same_v<P, WatermarkParams>);
          return MakeWatermarkOperation(p, encode);
        }
      },
      params);
}

}  // namespace vantrel::batch
