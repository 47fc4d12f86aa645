#include <iostream>
#include <string>
#include <vector>

#include "cli/vkcat.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int status = RunVkcat(args, std::cout, std::cerr);
  std::cout.flush();
  return std::cout.good() ? status : 1;
}
