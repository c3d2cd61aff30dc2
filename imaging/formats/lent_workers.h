#pragma once
#include "imaging/formats/codec_types.h"

namespace vantrel::imaging {

// For as long as this object lives on a worker's thread, EncodePicture hands
// the run's idle workers to the encoder of that worker's pictures.
class LendWorkers {
 public:
  explicit LendWorkers(const LentWorkers* workers);
  ~LendWorkers();
  LendWorkers(const LendWorkers&) = delete;
  LendWorkers& operator=(const LendWorkers&) = delete;

 private:
  const LentWorkers* previous_;
};

// The idle workers lent to this thread's pictures; nullptr outside a run.
const LentWorkers* CurrentLentWorkers();

}  // namespace vantrel::imaging
