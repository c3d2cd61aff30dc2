#pragma once
#include <QObject>
#include <atomic>
#include <cstddef>
#include <memory>

#include "batch/prepare_run.h"
#include "batch/run.h"

class QThread;

namespace vantrel::app {

// Runs one prepared batch run on a thread of its own and reports back on the
// thread that owns the session, so the window stays responsive meanwhile.
class RunSession : public QObject {
  Q_OBJECT

 public:
  explicit RunSession(QObject* parent = nullptr);
  // Cancels a run still going and waits for it.
  ~RunSession() override;

  // False (and nothing started) when a run is going already.
  bool start(batch::PreparedRun run);
  bool running() const { return thread_ != nullptr; }
  // Pictures not yet started are left out; those being worked on finish.
  void cancel() { cancel_ = true; }

 signals:
  void started(std::size_t total);
  // Pictures done, counting those under way in part; never decreasing.
  void progressed(double done, std::size_t total);
  void finished(const vantrel::batch::RunReport& report);

 private:
  class Forwarder;

  void threadEnded();

  QThread* thread_ = nullptr;
  std::unique_ptr<Forwarder> forwarder_;
  std::atomic<bool> cancel_{false};
  batch::RunReport report_;
};

}  // namespace vantrel::app
