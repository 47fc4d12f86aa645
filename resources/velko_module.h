// The program's module: menu, accelerators, strings, icons, the help
// cursor, the dialog templates and the version block, as data.
#pragma once

#include <span>

#include "platform/module.h"

TModule& VelkoModule();

// The tables one by one, for tests that build a module without some.
std::span<const TMenuResource> VelkoMenus();
std::span<const TAccelResource> VelkoAccelerators();
std::span<const TStringEntry> VelkoStrings();
std::span<const TIconResource> VelkoIcons();
std::span<const TCursorResource> VelkoCursors();
