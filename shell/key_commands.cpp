/*
 * One constant table links menu command ids and the engine's filter and sort keys, and is searched
 * in both directions. An id finds a row whose name goes to the engine's lookup, and a key's name
 * finds the row that holds its ids. The names join the two sides, so each must be spelled exactly
 * as the engine spells it.
 */
#include "shell/key_commands.h"

#include <string_view>

#include "resources/ids.h"

namespace {

struct TKeyCommands {
  std::string_view Key;  // the engine's name of the key
  unsigned Filter;       // 0: no filter (the name order)
  unsigned Sort;
};

constexpr TKeyCommands kKeyCommands[] = {
    {"name", 0, CM_SORT_NAME},
    {"price", CM_FILTER_PRICE, CM_SORT_PRICE},
    {"weight", CM_FILTER_WEIGHT, CM_SORT_WEIGHT},
    {"destruction", CM_FILTER_DESTRUCTION, CM_SORT_DESTRUCTION},
    {"attacks", CM_FILTER_ATTACKS, CM_SORT_ATTACKS},
    {"rounds", CM_FILTER_ROUNDS, CM_SORT_ROUNDS},
    {"defence", CM_FILTER_DEFENCE, CM_SORT_DEFENCE},
    {"hit-taken", CM_FILTER_HIT_TAKEN, CM_SORT_HIT_TAKEN},
    {"armour", CM_FILTER_ARMOUR, CM_SORT_ARMOUR},
    {"induction", CM_FILTER_INDUCTION, CM_SORT_INDUCTION},
    {"attack-down", CM_FILTER_ATTACK_DOWN, CM_SORT_ATTACK_DOWN},
    {"evasion-down", CM_FILTER_EVASION_DOWN, CM_SORT_EVASION_DOWN},
    {"move-down", CM_FILTER_MOVE_DOWN, CM_SORT_MOVE_DOWN},
    {"computer-down", CM_FILTER_COMPUTER_DOWN, CM_SORT_COMPUTER_DOWN},
    {"sensor-down", CM_FILTER_SENSOR_DOWN, CM_SORT_SENSOR_DOWN},
    {"damage", CM_FILTER_DAMAGE, CM_SORT_DAMAGE},
    {"hit-rate", CM_FILTER_HIT_RATE, CM_SORT_HIT_RATE},
    {"expected", CM_FILTER_EXPECTED_DAMAGE, CM_SORT_EXPECTED_DAMAGE},  // the list's context menu
};

const TKeyCommands* RowOf(std::string_view key) {
  for (const TKeyCommands& row : kKeyCommands)
    if (row.Key == key) return &row;
  return nullptr;
}

}  // namespace

const TNumericKey* FilterKeyOf(unsigned id) {
  // The "name" row holds 0 for its missing filter. Without the zero test an id of 0 would match it
  // and look up "name" as a numeric key.
  for (const TKeyCommands& row : kKeyCommands)
    if (row.Filter != 0 && row.Filter == id) return NumericKeyNamed(row.Key);
  return nullptr;
}

const TSortKey* SortKeyOf(unsigned id) {
  for (const TKeyCommands& row : kKeyCommands)
    if (row.Sort == id) return SortKeyNamed(row.Key);
  return nullptr;
}

unsigned FilterCommandOf(const TNumericKey& key) {
  const TKeyCommands* row = RowOf(key.Name);
  // A result of 0 covers both a key without a row and a row without a filter.
  return row ? row->Filter : 0;
}

unsigned SortCommandOf(const TSortKey& sort) {
  const TKeyCommands* row = RowOf(sort.Name);
  return row ? row->Sort : 0;
}
