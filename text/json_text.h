// JSON's quoting of a UTF-8 text, shared by the exports.
#pragma once

#include <string>
#include <string_view>

// The text in double quotes, with quotes, backslashes and control
// characters escaped.
std::string JsonString(std::string_view text);
