// The two saved lists: the list lines, and the detail text of every listed
// weapon between rules. Shift-JIS, CR LF.
#pragma once

#include <string>
#include <vector>

#include "base/atomic_file.h"

// Each line followed by CR LF.
std::string NameListBytes(const std::vector<std::string>& lines);
// For list lines 0..count-1 (through LineRecord): a rule, the detail text, a
// rule and an empty line.
std::string DetailListBytes(int count);

// Replace `path` with the list; on failure the old file stays whole and the
// caller tells the user.
TWriteResult SaveNameList(const std::string& path, const std::vector<std::string>& lines);
TWriteResult SaveDetailList(const std::string& path, int count);
