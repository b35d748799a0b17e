#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/child_process.h"
#include "platform/crash_names.h"

extern char** environ;

namespace {

std::string SignalText(int signal) {
  std::string text = "signal " + std::to_string(signal);
  if (const char* const name = SignalName(signal)) text += std::string(" (") + name + ")";
  return text;
}

}  // namespace

std::string OwnExecutablePath() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  return std::string(path, static_cast<std::size_t>(length));
}

ChildEnd RunChild(const std::string& program, const std::vector<std::string>& arguments,
                  double seconds) {
  ChildEnd end;
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int failed = posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (failed != 0) {
    end.crash = std::strerror(failed);
    return end;
  }
  // Polled: a child's end has no descriptor to wait on with a time limit, and a millisecond
  // is nothing beside a proof's second.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (done < 0 && errno != EINTR) {
      end.crash = std::strerror(errno);
      return end;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      end.way = ChildEnd::Way::kTimedOut;
      return end;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (WIFSIGNALED(status)) {
    end.way = ChildEnd::Way::kCrashed;
    end.crash = SignalText(WTERMSIG(status));
  } else {
    end.way = ChildEnd::Way::kExited;
    end.exitCode = static_cast<std::uint32_t>(WEXITSTATUS(status));
  }
  return end;
}
