#pragma once
#include <memory>
#include <optional>
#include <string>

#include "batch/run_request.h"
#include "common/bytes.h"
#include "common/result.h"
#include "imaging/formats/codec_types.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/pixels/buffer_reuse.h"
#include "imaging/pixels/picture_metadata.h"

namespace vantrel::batch {

// What one operation plugs into the run frame. Methods are const and called
// from several workers at once.
class Operation {
 public:
  virtual ~Operation() = default;

  // The message shown instead of running, when the parameters do not allow a run.
  virtual std::optional<std::string> check() const { return std::nullopt; }
  // Wildcard for the files of a folder entry, and a further filter on the
  // names found (the command line's walks, SourceMode::Auto, may take more).
  virtual std::string folderPattern() const { return "*.*"; }
  virtual bool acceptsFolderFile(const std::string& /*path*/, SourceMode /*mode*/) const { return true; }
  // The size of the result of a source of the given size, as the operation
  // computes it before decoding; nullopt when the source would be refused.
  virtual std::optional<imaging::PictureSize> resultSize(imaging::PictureSize source) const { return source; }
  // The extension (with its dot) every result is written under when the
  // operation chooses the format (a conversion's target, --to); nullopt: each
  // result keeps its source's. The plan decides each result's name and
  // format from it once (OutputFor).
  virtual std::optional<std::string> outputExtension() const { return std::nullopt; }
  // Turns the bytes of one source into the bytes to write, in the format the
  // plan chose; notes receives what was dropped on the way (broken camera
  // data, say) for the run report. The source's buffer goes back for reuse
  // when the operation lets it go (DecodeSource takes it, for one), or it may
  // become the result.
  virtual Result<Bytes> transform(const std::string& sourcePath, imaging::Format output, imaging::KeptBuffer source,
                                  imaging::MetadataNotes& notes) const = 0;
  // An operation that needs only part of some sources (the rows of a cut-out)
  // may read them itself. nullopt hands the source back to the frame, which
  // reads it whole and calls transform.
  virtual std::optional<Result<Bytes>> transformPartly(const std::string& /*sourcePath*/, imaging::Format /*output*/,
                                                       imaging::MetadataNotes& /*notes*/) const {
    return std::nullopt;
  }
  // The operation's pixel work on a decoded picture, for a run of several
  // steps that decodes once and encodes once; output is the format the run
  // writes. whole is cleared when the picture no longer shows all of the
  // source at its shape. An operation without pixel work (convert) refuses.
  virtual Status applyToPicture(imaging::Bitmap& /*picture*/, imaging::Format /*output*/,
                                imaging::MetadataNotes& /*notes*/, bool& /*whole*/) const {
    return Status::failure("not a step");
  }
  // Shown when the run ends.
  virtual std::string completionText() const = 0;
};

// The operation for a request's parameters.
std::unique_ptr<Operation> MakeOperation(const OperationParams& params, const imaging::EncodeOptions& encode);

}  // namespace vantrel::batch
