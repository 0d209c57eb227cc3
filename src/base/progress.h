#pragma once

namespace base {

// Long work on the one thread (reading and decoding a picture, which may take seconds for
// a large one) reports now and then that it is still going. Whoever started the work may
// watch those reports: to show that the application is busy, or to end the work early by
// throwing from OnProgress, which unwinds the work like any other failure.
class ProgressObserver {
 public:
  virtual ~ProgressObserver() = default;
  virtual void OnProgress() = 0;
};

// Makes `observer` the one that ReportProgress calls on this thread while the scope lives;
// the one before it comes back afterwards.
class ProgressScope {
 public:
  explicit ProgressScope(ProgressObserver& observer);
  ~ProgressScope();
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;

 private:
  ProgressObserver* previous_;
};

// Called by long work at least every few milliseconds of its progress; cheap when nobody
// watches. May throw whatever the observer throws.
void ReportProgress();

}  // namespace base
