// The row arrays of the catalog client's command families, one per source
// file; vk_client.cpp lists them all where it makes the table.
#pragma once

#include <span>
#include <string>

#include "shell/vk_client.h"

// 抽出, ｿｰﾄ, and the direction and formula of ｵﾌﾟｼｮﾝ (catalog_commands.cpp).
std::span<const TVkClientRow> CatalogStepRows();
// The two saves of 編集 (save_commands.cpp).
std::span<const TVkClientRow> SaveListRows();
// The additions of the list window's context menu (list_extras.cpp).
std::span<const TVkClientRow> ListExtraRows();
// The comparison window and the range chart (extra_windows.cpp).
std::span<const TVkClientRow> ExtraWindowRows();
// The chain of steps saved and run, and the listed weapons exported
// (chain_commands.cpp).
std::span<const TVkClientRow> ChainRows();

// A file the user chose could not be written: told, with the system's
// reason, and that the old file is whole (save_commands.cpp).
struct WriteResult;
void TellSaveFailed(TVkClient& client, const std::string& path, const WriteResult& result);
