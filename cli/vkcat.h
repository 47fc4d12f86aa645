// vkcat, the command-line front end, as a function so that tests can run it
// without a process: `args` are the words after the program name.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Exit statuses: 0 done, 1 a file could not be read, written or loaded, or
// a TSV was refused; 2 a wrong call.
int RunVkcat(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The program: standard output written so that a failure to write it (a
// full disk, a closed pipe) is told as "vkcat: write error: REASON" and ends
// with status 1.
int VkcatMain(int argc, char** argv);
