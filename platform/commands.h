// Command ids that the window library itself handles, and the strings it
// loads from the program.
#pragma once

constexpr unsigned CM_EXIT = 24310;
constexpr unsigned CM_EDITUNDO = 24321;
constexpr unsigned CM_EDITCUT = 24322;
constexpr unsigned CM_EDITCOPY = 24323;
constexpr unsigned CM_EDITPASTE = 24324;
constexpr unsigned CM_EDITDELETE = 24325;
constexpr unsigned CM_EDITCLEAR = 24326;
constexpr unsigned CM_EDITFINDNEXT = 24353;
constexpr unsigned CM_CASCADECHILDREN = 24361;
constexpr unsigned CM_TILECHILDREN = 24362;
constexpr unsigned CM_ARRANGEICONS = 24364;

// The status bar's mode indicator texts, "|"-separated: lit, then unlit.
constexpr unsigned IDS_MODES = 32530;
constexpr unsigned IDS_MODESOFF = 32531;
