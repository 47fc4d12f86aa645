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

// The system menu's commands; their hints are the strings of the same ids.
constexpr unsigned SC_SIZE = 61440;
constexpr unsigned SC_MOVE = 61456;
constexpr unsigned SC_MINIMIZE = 61472;
constexpr unsigned SC_MAXIMIZE = 61488;
constexpr unsigned SC_NEXTWINDOW = 61504;
constexpr unsigned SC_CLOSE = 61536;
constexpr unsigned SC_RESTORE = 61728;
constexpr unsigned SC_TASKLIST = 61744;

// The status bar's mode indicator texts, "|"-separated: lit, then unlit.
constexpr unsigned IDS_MODES = 32530;
constexpr unsigned IDS_MODESOFF = 32531;
