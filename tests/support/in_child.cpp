/*
 * Forks, runs Child in the new process and ends that process with _exit; only the parent returns,
 * with waitpid's raw status.
 */
#include "in_child.h"

#include <sys/wait.h>
#include <unistd.h>

namespace wrenly::testing {

int InChild(const std::function<int()>& Child) {
  const pid_t pid = fork();
  if (pid == 0) {
    int code = 99;
    try {
      code = Child();
    } catch (...) {
    }
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

}  // namespace wrenly::testing
