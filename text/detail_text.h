// The detail text of one weapon: twelve lines ending in CR LF.
#pragma once

#include <cstdint>
#include <string>

std::string DetailText(int16_t record);
// The weapon on list line `line` (through LineRecord). A line outside the
// table or naming no loaded weapon leaves the text empty.
void BuildDetailText(std::string& text, int16_t line);
