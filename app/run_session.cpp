#include "app/run_session.h"

#include <QThread>

namespace vantrel::app {

// Observer calls arrive on worker threads; each is queued to the session's thread.
class RunSession::Forwarder final : public batch::RunObserver {
 public:
  explicit Forwarder(RunSession* session) : session_(session) {}

  void runStarted(std::size_t total) override {
    QMetaObject::invokeMethod(session_, [s = session_, total] { emit s->started(total); }, Qt::QueuedConnection);
  }
  // The estimate comes at least 20 times a second and with every finished
  // picture, so the bar moves between pictures too.
  void workDone(double done, std::size_t total) override {
    QMetaObject::invokeMethod(
        session_, [s = session_, done, total] { emit s->progressed(done, total); }, Qt::QueuedConnection);
  }

 private:
  RunSession* session_;
};

RunSession::RunSession(QObject* parent) : QObject(parent), forwarder_(std::make_unique<Forwarder>(this)) {}

RunSession::~RunSession() {
  if (!thread_) return;
  cancel_ = true;
  thread_->wait();
  delete thread_;
}

bool RunSession::start(batch::PreparedRun run) {
  if (thread_) return false;
  cancel_ = false;
  thread_ = QThread::create([this, run = std::move(run)]() mutable {
    report_ = batch::RunBatch(std::move(run), forwarder_.get(), &cancel_);
  });
  // QThread::finished comes from the ending thread; this connection queues it here.
  connect(thread_, &QThread::finished, this, &RunSession::threadEnded, Qt::QueuedConnection);
  thread_->start();
  return true;
}

void RunSession::threadEnded() {
  thread_->wait();
  delete thread_;
  thread_ = nullptr;
  const batch::RunReport report = std::move(report_);
  report_ = {};
  emit finished(report);
}

}  // namespace vantrel::app
