/*
 * Hands the arguments after the program name and the standard streams to Run.
 */
#include <iostream>

#include "command.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv + 1, argv + argc);
  return ombrel::edbtool::Run(args, std::cin, std::cout, std::cerr);
}
