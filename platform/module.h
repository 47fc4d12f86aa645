// TModule: the program's resources. The program installs its own module at
// start (resources/velko_module.h); tests may install one that lacks some.
// Texts in these tables are UTF-8 source constants; LoadString hands them
// out as Shift-JIS, as the program uses them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Menu item flags.
constexpr uint16_t MF_GRAYED = 0x0001;
constexpr uint16_t MF_CHECKED = 0x0008;
constexpr uint16_t MF_POPUP = 0x0010;
constexpr uint16_t MF_SEPARATOR = 0x0800;

// One line of a menu: a popup opens a level, its items follow one level
// deeper. Depth 0 entries are the titles of the menu bar.
struct TMenuEntry {
  uint8_t Depth;
  uint16_t Flags;
  unsigned Id;       // 0 for popups and separators
  const char* Text;  // UTF-8; "\t" separates the shortcut text
};

struct TMenuResource {
  unsigned Id;
  std::span<const TMenuEntry> Entries;
};

// Accelerator keys use virtual-key codes.
constexpr uint8_t FVIRTKEY = 0x01;
constexpr uint8_t FSHIFT = 0x04;
constexpr uint8_t FCONTROL = 0x08;
constexpr uint8_t FALT = 0x10;
constexpr uint16_t VK_BACK = 0x08;
constexpr uint16_t VK_RETURN = 0x0D;
constexpr uint16_t VK_SHIFT = 0x10;
constexpr uint16_t VK_ESCAPE = 0x1B;
constexpr uint16_t VK_SPACE = 0x20;
constexpr uint16_t VK_PRIOR = 0x21;  // Page Up
constexpr uint16_t VK_NEXT = 0x22;   // Page Down
constexpr uint16_t VK_END = 0x23;
constexpr uint16_t VK_HOME = 0x24;
constexpr uint16_t VK_LEFT = 0x25;
constexpr uint16_t VK_UP = 0x26;
constexpr uint16_t VK_RIGHT = 0x27;
constexpr uint16_t VK_DOWN = 0x28;
constexpr uint16_t VK_INSERT = 0x2D;
constexpr uint16_t VK_DELETE = 0x2E;
constexpr uint16_t VK_F1 = 0x70;
constexpr uint16_t VK_F3 = 0x72;
constexpr uint16_t VK_F4 = 0x73;
constexpr uint16_t VK_F10 = 0x79;
constexpr uint16_t VK_MENU = 0x12;  // Alt

struct TAccelEntry {
  uint8_t Flags;
  uint16_t Key;
  unsigned Id;
};

struct TAccelResource {
  unsigned Id;
  std::span<const TAccelEntry> Entries;
};

struct TStringEntry {
  unsigned Id;
  const char* Text;  // UTF-8
};

// Icons and cursors are XPM images compiled in.
struct TIconResource {
  unsigned Id;
  const char* const* Xpm;
};

struct TCursorResource {
  unsigned Id;
  const char* const* Xpm;
  int HotX, HotY;
};

// Dialog templates are defined with the dialog class (platform/dialog_template.h).
struct TDialogTemplate;
struct TDialogResource {
  unsigned Id;
  const TDialogTemplate* Template;
};

class TModule {
 public:
  std::span<const TMenuResource> Menus;
  std::span<const TAccelResource> Accelerators;
  std::span<const TStringEntry> Strings;
  std::span<const TIconResource> Icons;
  std::span<const TCursorResource> Cursors;
  std::span<const TDialogResource> Dialogs;
  std::span<const unsigned char> VersionBlock;

  const TMenuResource* FindMenu(unsigned id) const;
  const TAccelResource* FindAccelerators(unsigned id) const;
  const TIconResource* FindIcon(unsigned id) const;
  const TCursorResource* FindCursor(unsigned id) const;
  const TDialogTemplate* FindDialog(unsigned id) const;
  // UTF-8 text of a string resource, or null.
  const char* FindString(unsigned id) const;

  // Shift-JIS text of string `id` into `buffer` (at most size - 1 bytes,
  // never half a character); returns the bytes copied, 0 when missing.
  int LoadString(unsigned id, char* buffer, int size) const;
  std::string LoadString(unsigned id) const;

  // The module the program runs with; an empty one until one is installed.
  static TModule* Program();
  static void SetProgram(TModule* module);
};

// The file a module was loaded from: the running program's file
// (/proc/self/exe) unless the module was given another. Copies at most
// size - 1 bytes; returns the bytes copied, 0 on failure.
int GetModuleFileName(const TModule* module, char* buffer, int size);
// Gives `module` the file `path` (null: back to the program's own file).
void SetModuleFileName(const TModule* module, const char* path);
