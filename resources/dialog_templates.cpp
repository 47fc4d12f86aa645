/*
 * Holds the layouts of five dialogs as constants and hands them out as one table through
 * ProgramDialogTemplates. Each dialog has an array of control rows, and its row in kTemplates
 * joins that array to the dialog's id, style, caption and rectangle. The attribute grid is
 * computed at compile time, the other arrays are written out by hand.
 */
#include "resources/dialog_templates.h"

#include <array>

#include "platform/input_dialog.h"
#include "resources/ids.h"

namespace {

using namespace dlgstyle;
using K = TControlKind;

// Shared by dialogs 501, 520 and 600; the text input and About rows spell out their own flags,
// without kVisible.
constexpr uint32_t kModalDialog = kPopup | kVisible | kCaption | kModalFrame;
constexpr uint32_t kRangeEdit = kBorder | kTabStop | kEditLeft;  // no auto-scroll: the box holds what it shows

// Each label shares its y with its box (5 for the lower, 25 for the upper), so move them together.
// The labels have no text in this table.
constexpr TControlTemplate kRangeControls[] = {
    {1, K::Button, kDefPushButton | kTabStop, "OK", 10, 45, 50, 14},
    {2, K::Button, kPushButton | kTabStop, "Cancel", 95, 45, 50, 14},
    {IDC_RANGE_LOWER, K::Edit, kRangeEdit, "", 110, 5, 35, 15},
    {IDC_RANGE_UPPER, K::Edit, kRangeEdit, "", 110, 25, 35, 15},
    {IDC_RANGE_LOWER_LABEL, K::Static, kStaticLeft | kGroup, "", 10, 5, 90, 15},
    {IDC_RANGE_UPPER_LABEL, K::Static, kStaticLeft | kGroup, "", 10, 25, 90, 15},
};

// The lower group spans y 40 to 85 and encloses the boxes at 50, 60 and 70, the last ending at 81;
// the buttons start below it at 90.
constexpr TControlTemplate kPlaceControls[] = {
    {1, K::Button, kDefPushButton | kTabStop, "OK", 10, 90, 50, 14},
    {2, K::Button, kPushButton | kTabStop, "Cancel", 65, 90, 50, 14},
    {IDC_PLACE_HAND, K::CheckBox, kAutoCheckBox, "手", 20, 15, 20, 14},
    {IDC_PLACE_ARM, K::CheckBox, kAutoCheckBox, "腕", 58, 15, 20, 15},
    {IDC_PLACE_SHOULDER, K::CheckBox, kAutoCheckBox, "肩", 96, 15, 20, 15},
    {IDC_PLACE_ONE_HAND, K::CheckBox, kAutoCheckBox, "片手専用", 18, 50, 45, 10},
    {IDC_PLACE_ONE_OR_BOTH, K::CheckBox, kAutoCheckBox, "片手／両手兼用", 18, 60, 70, 10},
    {IDC_PLACE_BOTH_HANDS, K::CheckBox, kAutoCheckBox | kTabStop, "両手専用", 18, 70, 45, 11},
    {IDC_PLACE_HAND_KIND_GROUP, K::GroupBox, kGroupBox, "手の装備種別", 8, 40, 110, 45},
    {IDC_PLACE_GROUP, K::GroupBox, kGroupBox, "装備種別", 8, 5, 110, 29},
};

// 64 boxes in 8 rows of 8, filled row by row from 601 at the top left.
constexpr std::array<TControlTemplate, 2 + IDC_ATTR_BOXES> MakeAttrControls() {
  std::array<TControlTemplate, 2 + IDC_ATTR_BOXES> controls{};
  controls[0] = {1, K::Button, kDefPushButton | kTabStop, "OK", 10, 130, 50, 14};
  controls[1] = {2, K::Button, kPushButton | kTabStop, "Cancel", 150, 130, 50, 14};
  // Box i = 10 gets id 611 at x = 10 + 25 * 2 = 60, y = 5 + 15 * 1 = 20. The last, i = 63, ends at
  // y = 125, just above the buttons at 130, so a ninth row would run into them.
  for (int i = 0; i < IDC_ATTR_BOXES; ++i) {
    controls[2 + i] = {IDC_ATTR_FIRST + i,
                       K::CheckBox,
                       kAutoCheckBox | kTabStop,
                       "",
                       static_cast<int16_t>(10 + 25 * (i % 8)),
                       static_cast<int16_t>(5 + 15 * (i / 8)),
                       25,
                       15};
  }
  return controls;
}
constexpr auto kAttrControls = MakeAttrControls();

// The edit box scrolls sideways, unlike the range boxes, so an answer may be longer than the box
// is wide.
constexpr TControlTemplate kInputControls[] = {
    {IDC_INPUT_PROMPT, K::Static, kStaticLeft | kGroup | kStaticNoPrefix, "", 10, 8, 160, 10},
    {IDC_INPUT_EDIT, K::Edit, kBorder | kTabStop | kEditLeft | kEditAutoHScroll, "", 10, 20, 160, 12},
    {1, K::Button, kDefPushButton | kTabStop, "OK", 47, 42, 40, 14},
    {2, K::Button, kPushButton | kTabStop, "ｷｬﾝｾﾙ", 93, 42, 40, 14},
};

// Two rows share the id -1, so an id lookup cannot tell them apart; the other texts have ids of
// their own. The icon row's text is the number of IDI_FRAME, so the two must change together.
constexpr TControlTemplate kAboutControls[] = {
    {IDC_ABOUT_VERSION, K::Static, kStaticCenter | kStaticNoPrefix | kGroup, "Version", 2, 14, 200, 8},
    {-1, K::Static, kStaticCenter | kStaticNoPrefix | kGroup, "ＫＲ武装カタログ", 2, 4, 200, 8},
    {IDC_ABOUT_COPYRIGHT, K::Static, kStaticCenter | kStaticNoPrefix | kGroup, "", 2, 27, 200, 17},
    {IDC_ABOUT_SPECIAL_BUILD, K::Static, kStaticRight | kStaticNoPrefix | kGroup, "", 136, 55, 66, 8},
    {-1, K::Icon, kStaticIcon, "1001", 2, 2, 34, 34},
    {1, K::Button, kDefPushButton | kTabStop, "OK", 82, 48, 40, 14},
};

// The text input row has a null caption, the only one here without a title of its own.
constexpr TDialogTemplate kTemplates[] = {
    {IDD_RANGE, kModalDialog, "範囲入力ダイアログ", 62, 44, 155, 63, kRangeControls},
    {IDD_PLACE, kModalDialog, "装備個所の選択", 50, 40, 126, 111, kPlaceControls},
    {IDD_ATTR, kModalDialog, "武装の属性指定", 6, 15, 214, 149, kAttrControls},
    {IDD_INPUTDIALOG, kPopup | kCaption, nullptr, 20, 24, 180, 64, kInputControls},
    {IDD_ABOUT, kPopup | kCaption | kSysMenu | kModalFrame, "このプログラムについて", 12, 17, 204, 65, kAboutControls},
};

constexpr TDialogTemplateTable kTable{kTemplates};

}  // namespace

// The table is a compile-time constant, so the reference stays valid for the whole run and does
// not depend on start-up order.
const TDialogTemplateTable& ProgramDialogTemplates() { return kTable; }
