#ifndef VOLTARYN_APP_GUI_CALLS_H_
#define VOLTARYN_APP_GUI_CALLS_H_

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#include "core/progress.h"

// Runs work of a background thread on the user-interface thread, for the
// collection's commands that run off it but read and change the view's
// widgets. A call from the background waits until the user-interface thread
// has run it; a call on the user-interface thread runs at once. Once
// abandon() has been called (the view is going away), a waiting call and
// every later one throw core::RunStopped instead of waiting, so that the
// view can join its thread without waiting for itself.
class GuiCalls {
 public:
  // `context` lives on the user-interface thread; calls go through its event
  // queue, after everything posted to it before.
  explicit GuiCalls(QObject* context) : context_(context), state_(std::make_shared<State>()) {}

  template <typename F>
  auto call(F&& f) -> std::invoke_result_t<F&> {
    using R = std::invoke_result_t<F&>;
    if (QThread::currentThread() == context_->thread()) return f();
    auto task = std::make_shared<Task<R>>();
    std::shared_ptr<State> state = state_;
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      if (state->abandoned) throw core::RunStopped();
    }
    // Runs on the user-interface thread; `f` lives on the waiting caller's
    // stack, which is still there unless the call was abandoned.
    QMetaObject::invokeMethod(
        context_,
        [state, task, &f] {
          {
            std::lock_guard<std::mutex> lock(state->mutex);
            if (state->abandoned) return;
          }
          try {
            if constexpr (std::is_void_v<R>) {
              f();
            } else {
              task->result.emplace(f());
            }
          } catch (...) {
            task->failure = std::current_exception();
          }
          std::lock_guard<std::mutex> lock(state->mutex);
          task->done = true;
          state->changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(state->mutex);
    state->changed.wait(lock, [&] { return task->done || state->abandoned; });
    if (!task->done) throw core::RunStopped();
    if (task->failure) std::rethrow_exception(task->failure);
    if constexpr (!std::is_void_v<R>) return std::move(*task->result);
  }

  // Posts `f` to the user-interface thread without waiting; nothing happens
  // once `context` has gone.
  template <typename F>
  void post(F&& f) {
    QMetaObject::invokeMethod(context_, std::forward<F>(f), Qt::QueuedConnection);
  }

  // On the user-interface thread: wakes every waiting call with RunStopped.
  void abandon() {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->abandoned = true;
    state_->changed.notify_all();
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool abandoned = false;
  };
  template <typename R>
  struct Task {
    bool done = false;
    std::exception_ptr failure;
    std::optional<std::conditional_t<std::is_void_v<R>, char, R>> result;
  };

  QObject* context_;
  std::shared_ptr<State> state_;
};

#endif  // VOLTARYN_APP_GUI_CALLS_H_
