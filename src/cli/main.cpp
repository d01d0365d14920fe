/*
 * Prepares the internet layer, then runs wrenly-send on the arguments after the program name,
 * returning its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli/send_command.h"
#include "platform/internet.h"

int main(int argc, char** argv) {
  wrenly::InitInternet();
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return wrenly::RunWrenlySend(args, std::cin, std::cout, std::cerr);
}
