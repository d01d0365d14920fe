#pragma once

#include <functional>

namespace wrenly::testing {

// Runs Child in a forked process, whose exit code is what Child returns (99 if it raises), and
// returns how that process ended, as waitpid reports it. For tests that set process limits or
// kill the process part way.
int InChild(const std::function<int()>& Child);

}  // namespace wrenly::testing
