#include <type_traits>

#include "batch/convert_operation.h"
#include "batch/operation.h"

namespace vantrel::batch {
namespace {

// Stands in for an operation whose engine is not built yet: it refuses to run.
class UnavailableOperation final : public Operation {
 public:
  std::optional<std::string> check() const override { return std::string("此操作尚不可用"); }
  std::string outputFileName(const std::string&) const override { return {}; }
  Result<Bytes> transform(const std::string&, Bytes, SourceMode) const override {
    return Result<Bytes>::failure("此操作尚不可用");
  }
  std::string completionText() const override { return {}; }
};

}  // namespace

std::unique_ptr<Operation> MakeOperation(const OperationParams& params, const imaging::EncodeOptions& encode) {
  return std::visit(
      [&](const auto& p) -> std::unique_ptr<Operation> {
        using P = std::decay_t<decltype(p)>;
        if constexpr (std::is_same_v<P, ConvertParams>) {
          return MakeConvertOperation(p, encode);
        } else {
          return std::make_unique<UnavailableOperation>();
        }
      },
      params);
}

}  // namespace vantrel::batch
