// A dialog described as data: the caption, the frame and the controls in
// dialog units, in template order (which is also the tab order). The
// program's templates live in resources/; TDialog builds its window from one.
#pragma once

#include <cstdint>
#include <span>

// Window and control styles a template may carry. The values are those the
// program's resource scripts have always used, so a template reads the same.
namespace dlgstyle {
constexpr uint32_t Popup = 0x80000000u;
constexpr uint32_t Visible = 0x10000000u;
constexpr uint32_t Caption = 0x00C00000u;
constexpr uint32_t Border = 0x00800000u;
constexpr uint32_t SysMenu = 0x00080000u;
constexpr uint32_t Group = 0x00020000u;
constexpr uint32_t TabStop = 0x00010000u;
constexpr uint32_t ModalFrame = 0x00000080u;  // DS_MODALFRAME

constexpr uint32_t EditLeft = 0x0000u;
constexpr uint32_t EditAutoHScroll = 0x0080u;

constexpr uint32_t StaticLeft = 0x0000u;
constexpr uint32_t StaticCenter = 0x0001u;
constexpr uint32_t StaticRight = 0x0002u;
constexpr uint32_t StaticIcon = 0x0003u;
constexpr uint32_t StaticNoPrefix = 0x0080u;

constexpr uint32_t PushButton = 0x0000u;
constexpr uint32_t DefPushButton = 0x0001u;
constexpr uint32_t AutoCheckBox = 0x0003u;
constexpr uint32_t GroupBox = 0x0007u;
}  // namespace dlgstyle

enum class TControlKind : uint8_t { Button, Edit, Static, CheckBox, GroupBox, Icon };

struct TControlTemplate {
  int Id;  // -1 for controls the program never addresses
  TControlKind Kind;
  uint32_t Style;
  const char* Text;    // UTF-8; for an icon, the icon resource's number as text
  int16_t X, Y, W, H;  // dialog units
};

struct TDialogTemplate {
  int Id;
  uint32_t Style;
  const char* Caption;  // UTF-8; null when the caller supplies it
  int16_t X, Y, W, H;   // dialog units
  std::span<const TControlTemplate> Controls;

  const TControlTemplate* FindControl(int id) const {
    for (const TControlTemplate& c : Controls) {
      if (c.Id == id) return &c;
    }
    return nullptr;
  }
};

// The dialog templates a program carries, looked up by resource id.
struct TDialogTemplateTable {
  std::span<const TDialogTemplate> Templates;

  const TDialogTemplate* Find(int id) const {
    for (const TDialogTemplate& t : Templates) {
      if (t.Id == id) return &t;
    }
    return nullptr;
  }
};
