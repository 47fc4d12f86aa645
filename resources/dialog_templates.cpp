#include "resources/dialog_templates.h"

#include <array>

namespace {

using namespace dlgstyle;
using K = TControlKind;

constexpr uint32_t kModalDialog = Popup | Visible | Caption | ModalFrame;
constexpr uint32_t kRangeEdit = Border | TabStop | EditLeft;  // no auto-scroll: the box holds what it shows

constexpr TControlTemplate kRangeControls[] = {
    {1, K::Button, DefPushButton | TabStop, "OK", 10, 45, 50, 14},
    {2, K::Button, PushButton | TabStop, "Cancel", 95, 45, 50, 14},
    {504, K::Edit, kRangeEdit, "", 110, 5, 35, 15},
    {505, K::Edit, kRangeEdit, "", 110, 25, 35, 15},
    {502, K::Static, StaticLeft | Group, "", 10, 5, 90, 15},
    {503, K::Static, StaticLeft | Group, "", 10, 25, 90, 15},
};

constexpr TControlTemplate kPlaceControls[] = {
    {1, K::Button, DefPushButton | TabStop, "OK", 10, 90, 50, 14},
    {2, K::Button, PushButton | TabStop, "Cancel", 65, 90, 50, 14},
    {521, K::CheckBox, AutoCheckBox, "手", 20, 15, 20, 14},
    {522, K::CheckBox, AutoCheckBox, "腕", 58, 15, 20, 15},
    {523, K::CheckBox, AutoCheckBox, "肩", 96, 15, 20, 15},
    {524, K::CheckBox, AutoCheckBox, "片手専用", 18, 50, 45, 10},
    {525, K::CheckBox, AutoCheckBox, "片手／両手兼用", 18, 60, 70, 10},
    {526, K::CheckBox, AutoCheckBox | TabStop, "両手専用", 18, 70, 45, 11},
    {528, K::GroupBox, GroupBox, "手の装備種別", 8, 40, 110, 45},
    {527, K::GroupBox, GroupBox, "装備種別", 8, 5, 110, 29},
};

// 64 boxes in 8 rows of 8, filled row by row from 601 at the top left.
constexpr std::array<TControlTemplate, 66> MakeAttrControls() {
  std::array<TControlTemplate, 66> controls{};
  controls[0] = {1, K::Button, DefPushButton | TabStop, "OK", 10, 130, 50, 14};
  controls[1] = {2, K::Button, PushButton | TabStop, "Cancel", 150, 130, 50, 14};
  for (int i = 0; i < 64; ++i) {
    controls[2 + i] = {601 + i,
                       K::CheckBox,
                       AutoCheckBox | TabStop,
                       "",
                       static_cast<int16_t>(10 + 25 * (i % 8)),
                       static_cast<int16_t>(5 + 15 * (i / 8)),
                       25,
                       15};
  }
  return controls;
}
constexpr auto kAttrControls = MakeAttrControls();

constexpr TControlTemplate kInputControls[] = {
    {4091, K::Static, StaticLeft | Group | StaticNoPrefix, "", 10, 8, 160, 10},
    {4090, K::Edit, Border | TabStop | EditLeft | EditAutoHScroll, "", 10, 20, 160, 12},
    {1, K::Button, DefPushButton | TabStop, "OK", 47, 42, 40, 14},
    {2, K::Button, PushButton | TabStop, "ｷｬﾝｾﾙ", 93, 42, 40, 14},
};

constexpr TControlTemplate kAboutControls[] = {
    {22001, K::Static, StaticCenter | StaticNoPrefix | Group, "Version", 2, 14, 200, 8},
    {-1, K::Static, StaticCenter | StaticNoPrefix | Group, "ＫＲ武装カタログ", 2, 4, 200, 8},
    {22002, K::Static, StaticCenter | StaticNoPrefix | Group, "", 2, 27, 200, 17},
    {22003, K::Static, StaticRight | StaticNoPrefix | Group, "", 136, 55, 66, 8},
    {-1, K::Icon, StaticIcon, "1001", 2, 2, 34, 34},
    {1, K::Button, DefPushButton | TabStop, "OK", 82, 48, 40, 14},
};

constexpr TDialogTemplate kTemplates[] = {
    {501, kModalDialog, "範囲入力ダイアログ", 62, 44, 155, 63, kRangeControls},
    {520, kModalDialog, "装備個所の選択", 50, 40, 126, 111, kPlaceControls},
    {600, kModalDialog, "武装の属性指定", 6, 15, 214, 149, kAttrControls},
    {32514, Popup | Caption, nullptr, 20, 24, 180, 64, kInputControls},
    {22000, Popup | Caption | SysMenu | ModalFrame, "このプログラムについて", 12, 17, 204, 65, kAboutControls},
};

constexpr TDialogTemplateTable kTable{kTemplates};

}  // namespace

const TDialogTemplateTable& ProgramDialogTemplates() { return kTable; }
