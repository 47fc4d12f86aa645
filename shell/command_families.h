// The row arrays of the client's own command families, one per source file,
// for menu 100 (whose items and hints are resources' tables); vk_client.cpp
// lists them where it makes the table. The additions' commands are rows of
// their own table (shell/addition.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/command_table.h"

class TVkClient;
using TVkClientRow = TCommandRow<TVkClient>;

// 抽出, ｿｰﾄ, and the direction and formula of ｵﾌﾟｼｮﾝ (catalog_commands.cpp).
std::span<const TVkClientRow> CatalogStepRows();
// The two saves of 編集 (save_commands.cpp).
std::span<const TVkClientRow> SaveListRows();

// The filter and the sort of a numeric key, for any command id the key map
// (key_commands.h) knows: asks the key's dialogs and runs the step
// (catalog_commands.cpp).
void FilterByKeyCommand(TVkClient& client, unsigned id);
void SortByKeyCommand(TVkClient& client, unsigned id);
// The range dialog asking for two distances, as those commands ask them
// first: true on OK with 1 <= from <= to <= 9 (typed, 1-based).
bool AskDistanceRange(TVkClient& client, int16_t& from, int16_t& to);

// The dialogs of a step's kind, as its menu command asks them, read into
// the step; with `again` they open on the step's own values. False when the
// command ends there: cancelled, or distances that make no range. A kind
// without dialogs (a plain sort) is left as it is (catalog_commands.cpp).
struct TCatalogStep;
bool AskStep(TVkClient& client, TCatalogStep& step, bool again);
// Whether the step has values its dialogs ask.
bool HasDialogs(const TCatalogStep& step);

// A file the user chose could not be written: told, with the system's
// reason, and that the old file is whole (save_commands.cpp).
struct TWriteResult;
void TellSaveFailed(TVkClient& client, const std::string& path, const TWriteResult& result);
