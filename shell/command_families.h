// The row arrays of the catalog client's command families, one per source
// file; vk_client.cpp lists them all where it makes the table.
#pragma once

#include <span>

#include "shell/vk_client.h"

// 抽出, ｿｰﾄ, and the direction and formula of ｵﾌﾟｼｮﾝ (catalog_commands.cpp).
std::span<const TVkClientRow> CatalogStepRows();
// The two saves of 編集 (save_commands.cpp).
std::span<const TVkClientRow> SaveListRows();
// The additions of the list window's context menu (list_extras.cpp).
std::span<const TVkClientRow> ListExtraRows();
