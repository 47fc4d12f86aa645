// The enable and check rules of the catalog client's commands; every row of
// its command table names one of these (or Always).
#pragma once

#include "platform/command_table.h"

class TVkClient;

void WhileNotLoaded(TVkClient& client, TCommandEnabler& ce);
void WhileLoaded(TVkClient& client, TCommandEnabler& ce);
void WhileUndoable(TVkClient& client, TCommandEnabler& ce);
// Never disabled; the direction in force (or the formula in force) checked.
void SortDirection(TVkClient& client, TCommandEnabler& ce);
void DamageFormula(TVkClient& client, TCommandEnabler& ce);
