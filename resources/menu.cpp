// Menu 100 and accelerator table 100, and the list window's context menu.
#include <array>

#include "resources/velko_module.h"

namespace {
constexpr uint16_t P = MF_POPUP;
constexpr uint16_t S = MF_SEPARATOR;

constexpr TMenuEntry kMainMenuEntries[] = {
    {0, P, 0, "ﾌｧｲﾙ(&F)"},
    {1, 0, 24332, "武装ﾃﾞｰﾀを開く(&O)..."},
    {1, S, 0, nullptr},
    {1, 0, 24310, "終了(&X)\tAlt+F4"},

    {0, P, 0, "編集(&E)"},
    {1, MF_GRAYED, 24323, "コピー(&C)\tCtrl+Ins"},
    {1, S, 0, nullptr},
    {1, 0, 101, "武装名リスト保存(&L)"},
    {1, 0, 102, "武装詳細リスト保存(&D)"},

    {0, P, 0, "抽出(&X)"},
    {1, 0, 200, "名前の先頭文字(&N)"},
    {1, 0, 203, "名前に含まれる文字列(&M)"},
    {1, 0, 201, "武装の価格(&P)"},
    {1, 0, 202, "武装の重量(&W)"},
    {1, S, 0, nullptr},
    {1, P, 0, "攻撃に関して...(&T)"},
    {2, 0, 216, "ダメージ(&P)"},
    {2, 0, 217, "命中率(&R)"},
    {2, 0, 204, "破壊力(&D)"},
    {2, 0, 205, "攻撃回数(&T)"},
    {2, 0, 206, "総弾数(&A)"},
    {1, P, 0, "防御に関して...(&D)"},
    {2, 0, 207, "防御率(&D)"},
    {2, 0, 208, "被弾率(&H)"},
    {2, 0, 209, "装甲値(&A)"},
    {2, 0, 210, "誘爆率(&E)"},
    {1, P, 0, "性能低下に関して..(&L)"},
    {2, 0, 211, "攻撃低下率(&A)"},
    {2, 0, 212, "回避低下率(&E)"},
    {2, 0, 213, "移動低下率(&M)"},
    {2, 0, 214, "ｺﾝﾋﾟｭｰﾀ低下率(&C)"},
    {2, 0, 215, "ｾﾝｻｰ低下率(&S)"},
    {1, S, 0, nullptr},
    {1, 0, 250, "装備する位置(&L)"},
    {1, 0, 251, "武装の属性(&A)"},
    {1, S, 0, nullptr},
    {1, 0, 280, "元に戻す(&U)"},
    {1, 0, 281, "全ての抽出を取消す(&R)"},

    {0, P, 0, "ｿｰﾄ(&S)"},
    {1, 0, 300, "名前の先頭文字(&N)"},
    {1, 0, 301, "武装の価格(&P)"},
    {1, 0, 302, "武装の重量(&W)"},
    {1, S, 0, nullptr},
    {1, P, 0, "攻撃に関して...(&T)"},
    {2, 0, 315, "ダメージ(&P)"},
    {2, 0, 316, "命中率(&R)"},
    {2, 0, 303, "破壊力(&D)"},
    {2, 0, 304, "攻撃回数(&T)"},
    {2, 0, 305, "総弾数(&A)"},
    {1, P, 0, "防御に関して...(&D)"},
    {2, 0, 306, "防御率(&D)"},
    {2, 0, 307, "被弾率(&H)"},
    {2, 0, 308, "装甲値(&A)"},
    {2, 0, 309, "誘爆率(&E)"},
    {1, P, 0, "性能低下に関して..(&L)"},
    {2, 0, 310, "攻撃低下率(&A)"},
    {2, 0, 311, "回避低下率(&E)"},
    {2, 0, 312, "移動低下率(&M)"},
    {2, 0, 313, "ｺﾝﾋﾟｭｰﾀ低下率(&C)"},
    {2, 0, 314, "ｾﾝｻｰ低下率(&S)"},

    {0, P, 0, "ｳｨﾝﾄﾞｳ(&W)"},
    {1, 0, 24361, "重ねて表示(&C)"},
    {1, 0, 24362, "並べて表示(&T)"},
    {1, 0, 24364, "アイコンの整列(&I)"},

    {0, P, 0, "ｵﾌﾟｼｮﾝ(&O)"},
    {1, P, 0, "ソート(&S)"},
    {2, 0, 400, "昇順にする(&U)"},
    {2, 0, 401, "降順にする(&D)"},
    {1, P, 0, "有効ﾀﾞﾒｰｼﾞ計算(&D)"},
    {2, 0, 411, "単発・威力のみ(&1)"},
    {2, 0, 412, "単発・威力・破壊力(&2)"},
    {2, 0, 413, "同時攻撃・威力のみ(&3)"},
    {2, 0, 414, "同時攻撃・威力・破壊力(&4)"},
    {2, 0, 415, "オート・威力のみ(&5)"},
    {2, 0, 416, "オート・威力・破壊力(&6)"},
    {1, S, 0, nullptr},
    {1, 0, 420, "フォント指定(&F)"},

    {0, P, 0, "ﾍﾙﾌﾟ(&H)"},
    {1, 0, 2002, "目次(&C)"},
    {1, 0, 2001, "ヘルプの使い方(&U)"},
    {1, S, 0, nullptr},
    {1, 0, 2009, "武装カタログについて(&A)..."},
};

// The program's additions, each with its hint (string of the same id), its
// help topic (context number = id) and its command row. Items at depth 0; a
// group of commands begins with a separator.
constexpr TMenuEntry kListContextEntries[] = {
    {0, 0, 700, "値の列を表示(&V)"},
    {0, S, 0, nullptr},
    {0, 0, 701, "期待ダメージで抽出(&E)..."},
    {0, 0, 702, "期待ダメージでソート(&X)..."},
};

constexpr TAccelEntry kMainAccelEntries[] = {
    {FVIRTKEY, VK_DELETE, 24325},
    {FVIRTKEY | FSHIFT, VK_DELETE, 24322},
    {FVIRTKEY | FCONTROL, VK_INSERT, 24323},
    {FVIRTKEY | FSHIFT, VK_INSERT, 24324},
    {FVIRTKEY | FCONTROL, VK_DELETE, 24326},
    {FVIRTKEY | FALT, VK_BACK, 24321},
    {FVIRTKEY, VK_F3, 24353},
};

constexpr TMenuResource kMenus[] = {{kMainMenu, kMainMenuEntries}, {kListContextMenu, kListContextEntries}};
constexpr TAccelResource kAccels[] = {{kMainAccelerators, kMainAccelEntries}};
}  // namespace

std::span<const TMenuResource> VelkoMenus() { return kMenus; }
std::span<const TAccelResource> VelkoAccelerators() { return kAccels; }
