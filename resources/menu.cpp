// Menu 100 and accelerator table 100. The list window's context menu is
// made from the additions' command rows (shell/addition.h).
#include <array>

#include "platform/commands.h"
#include "resources/ids.h"
#include "resources/velko_module.h"

namespace {
constexpr uint16_t kP = MF_POPUP;
// Rows with this flag carry command 0 and a null label, so code that walks the table has to test
// the flags before it reads the text.
constexpr uint16_t kS = MF_SEPARATOR;

// The menu tree is written flat, in display order: the first number is the nesting depth, and a
// popup owns the rows after it that are one deeper, until the depth falls back. "ソート" at depth 1
// under "ｵﾌﾟｼｮﾝ" thus owns the two depth 2 rows after it, and the next depth 1 row closes it.
// Moving a row can therefore change its parent. Popups have command 0. In a label, & marks the
// mnemonic and \t sets off the shortcut text, which is display only: Ctrl+Ins works through
// kMainAccelEntries, while Alt+F4 is left to Windows.
constexpr TMenuEntry kMainMenuEntries[] = {
    {0, kP, 0, "ﾌｧｲﾙ(&F)"},
    {1, 0, CM_OPEN_WEAPON_DATA, "武装ﾃﾞｰﾀを開く(&O)..."},
    {1, kS, 0, nullptr},
    {1, 0, CM_EXIT, "終了(&X)\tAlt+F4"},

    {0, kP, 0, "編集(&E)"},
    {1, MF_GRAYED, CM_EDITCOPY, "コピー(&C)\tCtrl+Ins"},
    {1, kS, 0, nullptr},
    {1, 0, CM_SAVE_NAME_LIST, "武装名リスト保存(&L)"},
    {1, 0, CM_SAVE_DETAIL_LIST, "武装詳細リスト保存(&D)"},

    {0, kP, 0, "抽出(&X)"},
    {1, 0, CM_FILTER_NAME_RANGE, "名前の先頭文字(&N)"},
    {1, 0, CM_FILTER_NAME_CONTAINS, "名前に含まれる文字列(&M)"},
    {1, 0, CM_FILTER_PRICE, "武装の価格(&P)"},
    {1, 0, CM_FILTER_WEIGHT, "武装の重量(&W)"},
    {1, kS, 0, nullptr},
    {1, kP, 0, "攻撃に関して...(&T)"},
    {2, 0, CM_FILTER_DAMAGE, "ダメージ(&P)"},
    {2, 0, CM_FILTER_HIT_RATE, "命中率(&R)"},
    {2, 0, CM_FILTER_DESTRUCTION, "破壊力(&D)"},
    {2, 0, CM_FILTER_ATTACKS, "攻撃回数(&T)"},
    {2, 0, CM_FILTER_ROUNDS, "総弾数(&A)"},
    {1, kP, 0, "防御に関して...(&D)"},
    {2, 0, CM_FILTER_DEFENCE, "防御率(&D)"},
    {2, 0, CM_FILTER_HIT_TAKEN, "被弾率(&H)"},
    {2, 0, CM_FILTER_ARMOUR, "装甲値(&A)"},
    {2, 0, CM_FILTER_INDUCTION, "誘爆率(&E)"},
    {1, kP, 0, "性能低下に関して..(&L)"},
    {2, 0, CM_FILTER_ATTACK_DOWN, "攻撃低下率(&A)"},
    {2, 0, CM_FILTER_EVASION_DOWN, "回避低下率(&E)"},
    {2, 0, CM_FILTER_MOVE_DOWN, "移動低下率(&M)"},
    {2, 0, CM_FILTER_COMPUTER_DOWN, "ｺﾝﾋﾟｭｰﾀ低下率(&C)"},
    {2, 0, CM_FILTER_SENSOR_DOWN, "ｾﾝｻｰ低下率(&S)"},
    {1, kS, 0, nullptr},
    {1, 0, CM_FILTER_PLACE, "装備する位置(&L)"},
    {1, 0, CM_FILTER_ATTRIBUTE, "武装の属性(&A)"},
    {1, kS, 0, nullptr},
    {1, 0, CM_UNDO_FILTER, "元に戻す(&U)"},
    {1, 0, CM_BACK_TO_ALL, "全ての抽出を取消す(&R)"},

    {0, kP, 0, "ｿｰﾄ(&S)"},
    {1, 0, CM_SORT_NAME, "名前の先頭文字(&N)"},
    {1, 0, CM_SORT_PRICE, "武装の価格(&P)"},
    {1, 0, CM_SORT_WEIGHT, "武装の重量(&W)"},
    {1, kS, 0, nullptr},
    {1, kP, 0, "攻撃に関して...(&T)"},
    {2, 0, CM_SORT_DAMAGE, "ダメージ(&P)"},
    {2, 0, CM_SORT_HIT_RATE, "命中率(&R)"},
    {2, 0, CM_SORT_DESTRUCTION, "破壊力(&D)"},
    {2, 0, CM_SORT_ATTACKS, "攻撃回数(&T)"},
    {2, 0, CM_SORT_ROUNDS, "総弾数(&A)"},
    {1, kP, 0, "防御に関して...(&D)"},
    {2, 0, CM_SORT_DEFENCE, "防御率(&D)"},
    {2, 0, CM_SORT_HIT_TAKEN, "被弾率(&H)"},
    {2, 0, CM_SORT_ARMOUR, "装甲値(&A)"},
    {2, 0, CM_SORT_INDUCTION, "誘爆率(&E)"},
    {1, kP, 0, "性能低下に関して..(&L)"},
    {2, 0, CM_SORT_ATTACK_DOWN, "攻撃低下率(&A)"},
    {2, 0, CM_SORT_EVASION_DOWN, "回避低下率(&E)"},
    {2, 0, CM_SORT_MOVE_DOWN, "移動低下率(&M)"},
    {2, 0, CM_SORT_COMPUTER_DOWN, "ｺﾝﾋﾟｭｰﾀ低下率(&C)"},
    {2, 0, CM_SORT_SENSOR_DOWN, "ｾﾝｻｰ低下率(&S)"},

    {0, kP, 0, "ｳｨﾝﾄﾞｳ(&W)"},
    {1, 0, CM_CASCADECHILDREN, "重ねて表示(&C)"},
    {1, 0, CM_TILECHILDREN, "並べて表示(&T)"},
    {1, 0, CM_ARRANGEICONS, "アイコンの整列(&I)"},

    {0, kP, 0, "ｵﾌﾟｼｮﾝ(&O)"},
    {1, kP, 0, "ソート(&S)"},
    {2, 0, CM_SORT_ASCENDING, "昇順にする(&U)"},
    {2, 0, CM_SORT_DESCENDING, "降順にする(&D)"},
    {1, kP, 0, "有効ﾀﾞﾒｰｼﾞ計算(&D)"},
    {2, 0, CM_DAMAGE_POWER, "単発・威力のみ(&1)"},
    {2, 0, CM_DAMAGE_POWER_DESTRUCTION, "単発・威力・破壊力(&2)"},
    {2, 0, CM_DAMAGE_ATTACKS, "同時攻撃・威力のみ(&3)"},
    {2, 0, CM_DAMAGE_ATTACKS_DESTRUCTION, "同時攻撃・威力・破壊力(&4)"},
    {2, 0, CM_DAMAGE_AUTO, "オート・威力のみ(&5)"},
    {2, 0, CM_DAMAGE_AUTO_DESTRUCTION, "オート・威力・破壊力(&6)"},
    {1, kS, 0, nullptr},
    {1, 0, CM_FONT, "フォント指定(&F)"},

    {0, kP, 0, "ﾍﾙﾌﾟ(&H)"},
    {1, 0, CM_HELP_CONTENTS, "目次(&C)"},
    {1, 0, CM_HELP_USING, "ヘルプの使い方(&U)"},
    {1, kS, 0, nullptr},
    {1, 0, CM_ABOUT, "武装カタログについて(&A)..."},
};

// FVIRTKEY makes the second value a virtual key code; without it Windows would take it as a
// character. The modifiers tell apart rows that share a key: Delete alone deletes, with Shift it
// cuts and with Ctrl it clears. CM_EDITCOPY is the one command here that also has a row in the
// main menu, so its label there must change along with its key. Alt+Backspace sends CM_EDITUNDO,
// which is a different command from the menu's CM_UNDO_FILTER.
constexpr TAccelEntry kMainAccelEntries[] = {
    {FVIRTKEY, VK_DELETE, CM_EDITDELETE},
    {FVIRTKEY | FSHIFT, VK_DELETE, CM_EDITCUT},
    {FVIRTKEY | FCONTROL, VK_INSERT, CM_EDITCOPY},
    {FVIRTKEY | FSHIFT, VK_INSERT, CM_EDITPASTE},
    {FVIRTKEY | FCONTROL, VK_DELETE, CM_EDITCLEAR},
    {FVIRTKEY | FALT, VK_BACK, CM_EDITUNDO},
    {FVIRTKEY, VK_F3, CM_EDITFINDNEXT},
};

// An array of one, so that the menu can be handed out as a span; a further menu would be another
// element with its own id.
constexpr TMenuResource kMenus[] = {{IDM_MAIN, kMainMenuEntries}};
constexpr TAccelResource kAccels[] = {{IDA_MAIN, kMainAccelEntries}};
}  // namespace

// The span views an array with static storage, so it stays valid for the whole run.
std::span<const TMenuResource> VelkoMenus() { return kMenus; }
std::span<const TAccelResource> VelkoAccelerators() { return kAccels; }
