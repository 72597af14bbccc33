/*
 * Spawns a Node script as a child process and talks to it over HTTP on the loopback address. The
 * constructor blocks until the child prints its first line, takes the control origin from that
 * JSON, then leaves the rest of the output to a thread. Control calls need only that origin, and
 * the destructor stops the child before it joins the thread.
 */
#include "loopback_service.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "http/http_exchange.h"

extern char** environ;

namespace tamsel::testing_support {

namespace {

std::string fakes_folder() {
  if (const char* own = std::getenv("TAMSEL_FAKES_DIR")) return own;
  return TAMSEL_SOURCE_DIR "/tests/fakes";
}

std::string read_first_line(int fd) {
  std::string line;
  char c;
  while (read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

}  // namespace

LoopbackService::LoopbackService(const std::string& service) {
  const std::string script = fakes_folder() + "/" + service + "/server.mjs";
  const std::string parent = "--parent-pid=" + std::to_string(getpid());
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const char* argv[] = {"node", script.c_str(), parent.c_str(), nullptr};
  const int spawned = posix_spawnp(&pid_, "node", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end still open, a read would never see end of file after the child
  // exits.
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    throw std::runtime_error("cannot start node for " + script);
  }
  const std::string line = read_first_line(out[0]);
  info_ = Json::parse(line, nullptr, false);
  if (!info_.is_object()) {
    // The destructor does not run when a constructor throws, so the child is stopped and reaped
    // here.
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    close(out[0]);
    throw std::runtime_error(script + " announced: " + line);
  }
  // Later output is noise, read and dropped so that the child never blocks on it.
  output_drain_ = std::thread([fd = out[0]] {
    char buffer[4096];
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
    close(fd);
  });
  control_origin_ = info_.contains("controlOrigin") ? info_["controlOrigin"].get<std::string>()
                                                    : "http://127.0.0.1:" + std::to_string(info_["port"].get<int>());
}

LoopbackService::~LoopbackService() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  // The drain thread ends at end of file, which the child's exit brings, so the join comes after
  // the kill and the wait.
  if (output_drain_.joinable()) output_drain_.join();
}

Json LoopbackService::control(const std::string& method, const std::string& path, const Json& body) const {
  http::ClientSettings settings;
  settings.https_only = false;
  auto client = http::Client::create(settings);
  http::Request request{method, control_origin_ + path, {}, std::nullopt};
  if (!body.is_null()) {
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = body.dump();
  }
  http::Exchange result = client->send(request, {});
  if (!result) throw std::runtime_error("control " + path + ": " + result.error().description);
  return Json::parse(result->body, nullptr, false);
}

}  // namespace tamsel::testing_support
