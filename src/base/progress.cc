/*
 * Keeps one observer per thread; scopes nest like a stack, and each one puts back on destruction
 * the observer it replaced.
 */
#include "base/progress.h"

namespace base {
namespace {

thread_local ProgressObserver* current_observer = nullptr;

}  // namespace

ProgressScope::ProgressScope(ProgressObserver& observer) : previous_(current_observer) {
  current_observer = &observer;
}

ProgressScope::~ProgressScope() { current_observer = previous_; }

void ReportProgress() {
  if (current_observer != nullptr) current_observer->OnProgress();
}

}  // namespace base
