/*
 * Keeps a per-thread pointer to the lent workers; nested LendWorkers objects each put back the
 * pointer they replaced.
 */
#include "imaging/formats/lent_workers.h"

namespace vantrel::imaging {
namespace {

thread_local const LentWorkers* lent = nullptr;

}  // namespace

LendWorkers::LendWorkers(const LentWorkers* workers) : previous_(lent) { lent = workers; }

LendWorkers::~LendWorkers() { lent = previous_; }

const LentWorkers* CurrentLentWorkers() { return lent; }

}  // namespace vantrel::imaging
