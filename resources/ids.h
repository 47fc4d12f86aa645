// The program's ids by name: menu commands, dialogs and their controls,
// strings, icons and the cursor. A command's number is also its hint string
// and its help topic. The commands the window library answers itself (exit,
// the edit commands, the window arrangements) are named in
// platform/commands.h. Nothing is included here, so any layer above the
// engine may use it.
#pragma once

// --- menu 100 and accelerator table 100
constexpr unsigned IDM_MAIN = 100;
constexpr unsigned IDA_MAIN = 100;

// ﾌｧｲﾙ
constexpr unsigned CM_OPEN_WEAPON_DATA = 24332;

// 編集
constexpr unsigned CM_SAVE_NAME_LIST = 101;
constexpr unsigned CM_SAVE_DETAIL_LIST = 102;

// 抽出
constexpr unsigned CM_FILTER_NAME_RANGE = 200;
constexpr unsigned CM_FILTER_PRICE = 201;
constexpr unsigned CM_FILTER_WEIGHT = 202;
constexpr unsigned CM_FILTER_NAME_CONTAINS = 203;
constexpr unsigned CM_FILTER_DESTRUCTION = 204;
constexpr unsigned CM_FILTER_ATTACKS = 205;
constexpr unsigned CM_FILTER_ROUNDS = 206;
constexpr unsigned CM_FILTER_DEFENCE = 207;
constexpr unsigned CM_FILTER_HIT_TAKEN = 208;
constexpr unsigned CM_FILTER_ARMOUR = 209;
constexpr unsigned CM_FILTER_INDUCTION = 210;
constexpr unsigned CM_FILTER_ATTACK_DOWN = 211;
constexpr unsigned CM_FILTER_EVASION_DOWN = 212;
constexpr unsigned CM_FILTER_MOVE_DOWN = 213;
constexpr unsigned CM_FILTER_COMPUTER_DOWN = 214;
constexpr unsigned CM_FILTER_SENSOR_DOWN = 215;
constexpr unsigned CM_FILTER_DAMAGE = 216;
constexpr unsigned CM_FILTER_HIT_RATE = 217;
constexpr unsigned CM_FILTER_PLACE = 250;
constexpr unsigned CM_FILTER_ATTRIBUTE = 251;
constexpr unsigned CM_UNDO_FILTER = 280;
constexpr unsigned CM_BACK_TO_ALL = 281;

// ｿｰﾄ
constexpr unsigned CM_SORT_NAME = 300;
constexpr unsigned CM_SORT_PRICE = 301;
constexpr unsigned CM_SORT_WEIGHT = 302;
constexpr unsigned CM_SORT_DESTRUCTION = 303;
constexpr unsigned CM_SORT_ATTACKS = 304;
constexpr unsigned CM_SORT_ROUNDS = 305;
constexpr unsigned CM_SORT_DEFENCE = 306;
constexpr unsigned CM_SORT_HIT_TAKEN = 307;
constexpr unsigned CM_SORT_ARMOUR = 308;
constexpr unsigned CM_SORT_INDUCTION = 309;
constexpr unsigned CM_SORT_ATTACK_DOWN = 310;
constexpr unsigned CM_SORT_EVASION_DOWN = 311;
constexpr unsigned CM_SORT_MOVE_DOWN = 312;
constexpr unsigned CM_SORT_COMPUTER_DOWN = 313;
constexpr unsigned CM_SORT_SENSOR_DOWN = 314;
constexpr unsigned CM_SORT_DAMAGE = 315;
constexpr unsigned CM_SORT_HIT_RATE = 316;

// ｵﾌﾟｼｮﾝ: the direction, the six damage formulas (formula k is
// CM_DAMAGE_POWER + k) and the font
constexpr unsigned CM_SORT_ASCENDING = 400;
constexpr unsigned CM_SORT_DESCENDING = 401;
constexpr unsigned CM_DAMAGE_POWER = 411;
constexpr unsigned CM_DAMAGE_POWER_DESTRUCTION = 412;
constexpr unsigned CM_DAMAGE_ATTACKS = 413;
constexpr unsigned CM_DAMAGE_ATTACKS_DESTRUCTION = 414;
constexpr unsigned CM_DAMAGE_AUTO = 415;
constexpr unsigned CM_DAMAGE_AUTO_DESTRUCTION = 416;
constexpr unsigned CM_FONT = 420;

// ﾍﾙﾌﾟ
constexpr unsigned CM_HELP_USING = 2001;
constexpr unsigned CM_HELP_CONTENTS = 2002;
constexpr unsigned CM_ABOUT = 2009;

// --- the list window's context menu: the program's additions, ids 700..799
// (700..709 the key column and expected damage, 710..719 the table 武装表,
// 720..739 comparison and chart, 740..759 step chains, export and 手順の一覧,
// 760..779 another data file, 780..799 the editor 武装の編集).
// Their items, hints and routes are rows of their additions
// (shell/addition.h).
constexpr unsigned IDM_LIST_CONTEXT = 700;
constexpr unsigned CM_SHOW_KEY_COLUMN = 700;
constexpr unsigned CM_FILTER_EXPECTED_DAMAGE = 701;
constexpr unsigned CM_SORT_EXPECTED_DAMAGE = 702;
constexpr unsigned CM_WEAPON_TABLE = 710;  // shows or hides it
constexpr unsigned CM_COMPARE_ADD = 720;   // also Insert in the list
constexpr unsigned CM_COMPARE_REMOVE = 721;
constexpr unsigned CM_COMPARE_CLEAR = 722;
constexpr unsigned CM_RANGE_CHART = 723;  // shows or hides it
constexpr unsigned CM_SAVE_RANGE_CHART = 724;
constexpr unsigned CM_COMPARE_EIGHT = 725;    // up to eight compared, not four
constexpr unsigned CM_CHART_LOG_POWER = 726;  // each panel on a logarithmic scale
constexpr unsigned CM_CHART_LOG_HIT_RATE = 727;
constexpr unsigned CM_CHART_LOG_EXPECTED = 728;
constexpr unsigned CM_CHART_CLIP_OUTLIERS = 729;
// The chart window's own context menu: the chart's commands.
constexpr unsigned IDM_CHART_CONTEXT = 723;
constexpr unsigned CM_SAVE_STEPS = 740;
constexpr unsigned CM_RUN_STEPS = 741;
constexpr unsigned CM_EXPORT_LIST = 742;
constexpr unsigned CM_CHAIN_WINDOW = 743;  // shows or hides 手順の一覧
// The chain window's own context menu, rows of the window (shell/chain_window.cpp).
constexpr unsigned IDM_CHAIN_CONTEXT = 743;
constexpr unsigned CM_CHAIN_CHANGE = 744;
constexpr unsigned CM_CHAIN_DELETE = 745;
constexpr unsigned CM_CHAIN_UP = 746;
constexpr unsigned CM_CHAIN_DOWN = 747;
constexpr unsigned CM_CHAIN_DISABLE = 748;
constexpr unsigned CM_CHAIN_UNDO = 749;
constexpr unsigned CM_CHAIN_REDO = 750;
constexpr unsigned CM_CHAIN_SAVE = 751;
constexpr unsigned CM_OPEN_OTHER_DATA = 760;     // in place of the loaded one
constexpr unsigned CM_COMPARE_OTHER_DATA = 761;  // 版の比較
constexpr unsigned CM_EDIT_WEAPONS = 780;

// --- dialogs and their controls (IDOK, IDCANCEL and the text input dialog
// IDD_INPUTDIALOG are the library's)
constexpr int IDD_RANGE = 501;
constexpr int IDC_RANGE_LOWER_LABEL = 502;
constexpr int IDC_RANGE_UPPER_LABEL = 503;
constexpr int IDC_RANGE_LOWER = 504;  // the top box
constexpr int IDC_RANGE_UPPER = 505;  // the bottom box

constexpr int IDD_PLACE = 520;
constexpr int IDC_PLACE_HAND = 521;
constexpr int IDC_PLACE_ARM = 522;
constexpr int IDC_PLACE_SHOULDER = 523;
constexpr int IDC_PLACE_ONE_HAND = 524;     // place code 0
constexpr int IDC_PLACE_ONE_OR_BOTH = 525;  // place code 1
constexpr int IDC_PLACE_BOTH_HANDS = 526;   // place code 2
constexpr int IDC_PLACE_GROUP = 527;
constexpr int IDC_PLACE_HAND_KIND_GROUP = 528;

constexpr int IDD_ATTR = 600;
constexpr int IDC_ATTR_FIRST = 601;  // 64 boxes, 601..664, row by row
constexpr int IDC_ATTR_BOXES = 64;

constexpr int IDD_ABOUT = 22000;
constexpr int IDC_ABOUT_VERSION = 22001;
constexpr int IDC_ABOUT_COPYRIGHT = 22002;
constexpr int IDC_ABOUT_SPECIAL_BUILD = 22003;

// --- strings beyond the hints, icons and the cursor
constexpr unsigned IDS_ABOUT_PROGRAM = 2008;
constexpr unsigned IDS_CANNOT_READ_FILE = 32551;
// The window library's hints of its command groups, as the table holds them.
constexpr unsigned IDS_EDIT_GROUP = 24320;
constexpr unsigned IDS_WINDOW_GROUP = 24360;
constexpr unsigned IDS_FILE_GROUP = 65535;

constexpr unsigned IDI_FRAME = 1001;
constexpr unsigned IDI_CATALOG = 1002;
constexpr unsigned IDCUR_CONTEXT_HELP = 24000;
