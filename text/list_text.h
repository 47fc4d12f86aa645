// The lines and caption of the list window.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/catalog.h"

// The record index shown on each list line, as of the last CurrentListLines.
extern int16_t LineRecord[kMaxWeapons];

// The name as the list and the detail text show it: the name table's slot of
// the record's Number.
std::string_view ListName(const TWeaponRecord& w);

// Name, attribute, price and weight in the columns of "%-30s %-20s %5d    %5d".
std::string ListLine(int16_t record);
// Every record's line, in record order: made once per load, so that a refill
// only puts them in the selection's order.
std::vector<std::string> RecordListLines();
// The records of the current selection in list order; fills LineRecord.
std::span<const int16_t> CurrentListOrder();
// One line per weapon of the current selection, in its order; fills LineRecord.
std::vector<std::string> CurrentListLines();
// "武装数： <count>  (名前/属性/価格/重量)"
std::string ListCaption(int count);
