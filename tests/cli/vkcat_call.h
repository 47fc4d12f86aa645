// Runs vkcat in-process, as the tests of both its halves call it.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/vkcat.h"

struct Outcome {
  int Status;
  std::string Out;
  std::string Err;
};

inline Outcome Vkcat(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = RunVkcat(args, out, err);
  return {status, out.str(), err.str()};
}
