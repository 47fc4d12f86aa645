/*
 * Hands the command line to VkcatMain and returns its exit status.
 */
#include "cli/vkcat.h"

int main(int argc, char** argv) { return VkcatMain(argc, argv); }
