#pragma once
// Worker threads for the own commands: one serial worker that keeps the
// in-call commands in order (and off the UI thread), and a pool for the
// asynchronous tasks that wait on the network.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tamsel {

class WorkQueue {
 public:
  explicit WorkQueue(std::size_t threads);
  ~WorkQueue();  // finishes queued work, then joins
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;

  void post(std::function<void()> job);

 private:
  void worker_loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

class CommandRuntime {
 public:
  explicit CommandRuntime(std::size_t task_threads = 4) : serial_(1), tasks_(task_threads) {}

  void run_serial(std::function<void()> job) { serial_.post(std::move(job)); }
  void run_task(std::function<void()> job) { tasks_.post(std::move(job)); }

 private:
  WorkQueue serial_;
  WorkQueue tasks_;
};

}  // namespace tamsel
