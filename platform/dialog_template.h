// A dialog described as data: the caption, the frame and the controls in
// dialog units, in template order (which is also the tab order). The
// program's templates live in resources/; TDialog builds its window from one.
#pragma once

#include <cstdint>
#include <span>

// Window and control styles a template may carry. The values are those the
// program's resource scripts have always used, so a template reads the same.
namespace dlgstyle {
constexpr uint32_t kPopup = 0x80000000u;
constexpr uint32_t kVisible = 0x10000000u;
constexpr uint32_t kCaption = 0x00C00000u;
constexpr uint32_t kBorder = 0x00800000u;
constexpr uint32_t kSysMenu = 0x00080000u;
constexpr uint32_t kGroup = 0x00020000u;
constexpr uint32_t kTabStop = 0x00010000u;
constexpr uint32_t kModalFrame = 0x00000080u;  // DS_MODALFRAME

constexpr uint32_t kEditLeft = 0x0000u;
constexpr uint32_t kEditAutoHScroll = 0x0080u;

constexpr uint32_t kStaticLeft = 0x0000u;
constexpr uint32_t kStaticCenter = 0x0001u;
constexpr uint32_t kStaticRight = 0x0002u;
constexpr uint32_t kStaticIcon = 0x0003u;
constexpr uint32_t kStaticNoPrefix = 0x0080u;

constexpr uint32_t kPushButton = 0x0000u;
constexpr uint32_t kDefPushButton = 0x0001u;
constexpr uint32_t kAutoCheckBox = 0x0003u;
constexpr uint32_t kGroupBox = 0x0007u;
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
