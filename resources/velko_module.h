// The program's module: menu, accelerators, strings, icons, the help
// cursor, the dialog templates and the version block, as data.
#pragma once

#include <span>

#include "platform/module.h"

constexpr unsigned kMainMenu = 100;
constexpr unsigned kMainAccelerators = 100;
// The list window's context menu: the program's added commands, ids 700..799.
constexpr unsigned kListContextMenu = 700;
constexpr unsigned kFrameIcon = 1001;
constexpr unsigned kCatalogIcon = 1002;
constexpr unsigned kHelpCursor = 24000;
constexpr unsigned kIndicatorLabels = 32530;
constexpr unsigned kIndicatorBlanks = 32531;
constexpr unsigned kCannotReadFile = 32551;

TModule& VelkoModule();

// The tables one by one, for tests that build a module without some.
std::span<const TMenuResource> VelkoMenus();
std::span<const TAccelResource> VelkoAccelerators();
std::span<const TStringEntry> VelkoStrings();
std::span<const TIconResource> VelkoIcons();
std::span<const TCursorResource> VelkoCursors();
