#pragma once
// Worker threads for the own commands: a serial worker that keeps the
// in-call commands in order (and off the UI thread), another for the key
// commands, which may wait on the system's unlock prompt, and two pools for
// the asynchronous tasks that wait on the network: one for AI calls, which
// may wait minutes for a slow model, and one for everything else (cloud
// requests, file writes). None of them can hold up another.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tamsel {

// Runs posted jobs on up to `max_threads` threads. A job gets a thread of
// its own at once while fewer than that are busy (threads are started when
// work needs them and then kept); beyond the cap jobs wait in order.
class WorkQueue {
 public:
  explicit WorkQueue(std::size_t max_threads);
  ~WorkQueue();  // finishes queued work, then joins
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;

  void post(std::function<void()> job);

 private:
  void worker_loop();

  const std::size_t max_threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::size_t idle_ = 0;  // threads waiting for a job
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// How many of each kind of task may run at once.
struct TaskCapacity {
  std::size_t tasks = 16;    // cloud requests and file writes
  std::size_t ai_calls = 8;  // each may take up to its 10-minute time-out
};

class CommandRuntime {
 public:
  explicit CommandRuntime(TaskCapacity capacity = {})
      : serial_(1), key_calls_(1), tasks_(capacity.tasks), ai_calls_(capacity.ai_calls) {}

  void run_serial(std::function<void()> job) { serial_.post(std::move(job)); }
  void run_key_call(std::function<void()> job) { key_calls_.post(std::move(job)); }
  void run_task(std::function<void()> job) { tasks_.post(std::move(job)); }
  void run_ai_call(std::function<void()> job) { ai_calls_.post(std::move(job)); }

 private:
  WorkQueue serial_;
  WorkQueue key_calls_;
  WorkQueue tasks_;
  WorkQueue ai_calls_;
};

}  // namespace tamsel
