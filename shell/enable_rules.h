// The enable and check rules shared by the catalog client's commands (the
// rules of one addition alone live in its file); every row of its command
// table names one of these, one of its own, or Always. Defined in
// vk_client.cpp.
#pragma once

#include "platform/command_table.h"

class TVkClient;

void WhileNotLoaded(TVkClient& client, TCommandEnabler& ce);
void WhileLoaded(TVkClient& client, TCommandEnabler& ce);
void WhileUndoable(TVkClient& client, TCommandEnabler& ce);
// Never disabled; the direction in force (or the formula in force) checked.
void SortDirection(TVkClient& client, TCommandEnabler& ce);
void DamageFormula(TVkClient& client, TCommandEnabler& ce);
