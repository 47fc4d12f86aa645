// Which menu command stands for which key of the engine: the filter and the
// sort of each numeric key, and the seventeen sorts.
#pragma once

#include "selection/keys.h"

// Null when the id is no filter (or sort) of a numeric key.
const TNumericKey* FilterKeyOf(unsigned id);
const TSortKey* SortKeyOf(unsigned id);
// The commands of a key; 0 for a key with no menu command.
unsigned FilterCommandOf(const TNumericKey& key);
unsigned SortCommandOf(const TSortKey& sort);
