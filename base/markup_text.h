#pragma once

#include <string>
#include <string_view>

// Text with the characters markup gives meaning to (& < > ") written as
// entities, for the help viewer's pages and the chart's SVG alike.
std::string EscapeMarkup(std::string_view text);
