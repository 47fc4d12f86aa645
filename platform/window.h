// TWindow: one window of the program, the object side of one Qt widget.
// Windows form a tree through their parent pointers; a parent owns its
// children and deletes them with itself. Commands travel by number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QWidget;
class QObject;
using HWND = QWidget*;

class TFont;
class TModule;
class TWindowHook;

// Window styles, as the program's window classes set them in Attr.Style.
constexpr uint32_t WS_OVERLAPPED = 0x00000000;
constexpr uint32_t WS_POPUP = 0x80000000;
constexpr uint32_t WS_CHILD = 0x40000000;
constexpr uint32_t WS_MINIMIZE = 0x20000000;
constexpr uint32_t WS_VISIBLE = 0x10000000;
constexpr uint32_t WS_DISABLED = 0x08000000;
constexpr uint32_t WS_MAXIMIZE = 0x01000000;
constexpr uint32_t WS_CAPTION = 0x00C00000;
constexpr uint32_t WS_BORDER = 0x00800000;
constexpr uint32_t WS_DLGFRAME = 0x00400000;
constexpr uint32_t WS_VSCROLL = 0x00200000;
constexpr uint32_t WS_HSCROLL = 0x00100000;
constexpr uint32_t WS_SYSMENU = 0x00080000;
constexpr uint32_t WS_THICKFRAME = 0x00040000;
constexpr uint32_t WS_GROUP = 0x00020000;
constexpr uint32_t WS_TABSTOP = 0x00010000;
constexpr uint32_t WS_MINIMIZEBOX = 0x00020000;
constexpr uint32_t WS_MAXIMIZEBOX = 0x00010000;

// Show states.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// Dialog and message box answers (the one definition for all of platform/).
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Notification codes a control sends to its parent with its id.
constexpr unsigned BN_CLICKED = 0;
constexpr unsigned LBN_SELCHANGE = 1;
constexpr unsigned LBN_DBLCLK = 2;
constexpr unsigned LBN_SETFOCUS = 4;
constexpr unsigned LBN_KILLFOCUS = 5;
constexpr unsigned EN_CHANGE = 0x0300;

// Check states.
constexpr int BF_UNCHECKED = 0;
constexpr int BF_CHECKED = 1;
constexpr int BF_GRAYED = 2;

struct TRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// Asked for one command before a menu shows it or an accelerator runs it.
// Whoever handles the command answers through Enable and SetCheck; a command
// nobody answers for is grayed.
class TCommandEnabler {
 public:
  explicit TCommandEnabler(unsigned id) : id_(id) {}
  unsigned GetId() const { return id_; }
  void Enable(bool enable = true) {
    enabled_ = enable;
    handled_ = true;
  }
  void SetCheck(int state) {
    check_ = state;
    handled_ = true;
  }
  bool GetHandled() const { return handled_; }
  bool IsEnabled() const { return handled_ && enabled_; }
  int GetCheck() const { return check_; }

 private:
  unsigned id_;
  bool enabled_ = true;
  bool handled_ = false;
  int check_ = BF_UNCHECKED;
};

class TWindow {
 public:
  struct TAttr {
    uint32_t Style = 0;
    uint32_t ExStyle = 0;
    int X = 0, Y = 0, W = 0, H = 0;
    int Id = 0;
    unsigned AccelTable = 0;  // frames: the accelerator table's resource id
  };

  // `title` is Shift-JIS. A window with a parent registers itself there and
  // is created when the parent is (or at once, if the parent already is).
  explicit TWindow(TWindow* parent, const char* title = nullptr, TModule* module = nullptr);
  virtual ~TWindow();
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  TAttr Attr;
  TWindow* Parent;

  HWND GetHandle() const;
  TModule* GetModule() const;
  int GetId() const { return Attr.Id; }
  const std::vector<TWindow*>& GetChildren() const { return children_; }

  // Makes the widget (CreateWidget), places it from Attr, then SetupWindow.
  bool Create();
  // Binds this object to a widget that already exists (a dialog's control).
  void AttachHandle(HWND handle);
  // Re-homes a window made with no parent (the program frames such windows).
  void SetParent(TWindow* parent);
  // CleanupWindow for the subtree, then the widgets go; the objects stay.
  void Destroy();

  // Hooks of the window's life.
  virtual void SetupWindow();    // base: creates the children not yet created
  virtual void CleanupWindow();  // just before the widget is destroyed

  // Text in Shift-JIS. GetWindowText copies at most maxBytes - 1 bytes,
  // never half a double-byte character, always NUL-terminated; returns the
  // number of bytes copied.
  void SetWindowText(const char* sjis);
  int GetWindowText(char* buffer, int max_bytes) const;
  int GetWindowTextLength() const;
  std::string GetWindowTextString() const;

  void EnableWindow(bool enable);
  bool IsWindowEnabled() const;
  // In the parent's client coordinates for child windows, in screen
  // coordinates for top-level ones.
  void MoveWindow(int x, int y, int w, int h, bool repaint = false);
  TRect GetWindowRect() const;  // screen coordinates
  bool Show(int cmd_show);
  bool IsIconic() const;
  // Not hidden (by Show(SW_HIDE)); it may still lie inside a hidden parent.
  bool IsWindowVisible() const;
  void Invalidate(bool erase = true);
  void SetWindowFont(const TFont& font, bool redraw);
  // What a screen reader calls the window (Shift-JIS), where no caption
  // beside it says.
  void SetAccessibleName(const char* sjis);
  void SetFocus();
  bool HasFocus() const;  // the keyboard focus is on this window or inside it

  // Commands. A command from a menu or an accelerator arrives with a null
  // hWndCtl; a control's notification with its own id, handle and code.
  // Return true when handled; otherwise the caller passes it on.
  virtual bool EvCommand(unsigned id, HWND hWndCtl, unsigned notify_code);
  // Answer through `ce` and return true when this window handles the id.
  virtual bool EvCommandEnable(TCommandEnabler& ce);

  // A key went down while the keyboard focus is on this window's widget.
  // Return true when the key is used up here.
  virtual bool EvKeyDown(unsigned vk, bool shift, bool ctrl, bool alt);

  // A context menu is asked for over this window (right click, Shift+F10,
  // the Menu key), at a point in screen coordinates. Return true when a menu
  // was shown; the base passes the request to the parent.
  virtual bool EvContextMenu(int screen_x, int screen_y);

  // The keyboard focus came to this window or left it within the program's
  // windows; a popup menu opening and closing, or the program's window
  // losing and regaining activation, is neither.
  virtual void EvSetFocus() {}
  virtual void EvKillFocus() {}

  // Close request (the window's close box, system menu, Ctrl+F4, Alt+F4):
  // the base asks CanClose and lets the window close when it agrees.
  // Return true to let the window close.
  virtual bool EvClose();
  // Close query; the base asks every child.
  virtual bool CanClose();

  // Files dropped from a file manager (local files only, as the file
  // system names them). Asked as a drag enters: a window that says no gets
  // the refusing cursor. The drop arrives once the drag has ended. Frames
  // pass both to their client window.
  virtual bool CanDropFiles(std::size_t count) const { return (void)count, false; }
  virtual void EvDropFiles(const std::vector<std::string>& paths) { (void)paths; }

  // The window object behind a widget, or behind its nearest ancestor that
  // has one.
  static TWindow* FromHandle(HWND handle);
  // Control ids of widgets (kept as a property, so dialogs built from
  // templates can find their controls by id).
  static void SetControlId(HWND control, int id);
  static int GetControlId(HWND control);
  static HWND FindControl(HWND parent, int id);

  // Sends the widget's notifications (clicked, selection change, text
  // change) to this window's EvCommand with the control's id.
  void HookNotifications(HWND control);

 protected:
  // Makes the Qt widget under `parentWidget` (null for a top-level window).
  virtual QWidget* CreateWidget(QWidget* parent_widget);
  // Applies Attr's geometry and styles after CreateWidget.
  virtual void PlaceWidget();
  // Called when a widget becomes this window's (by Create or AttachHandle).
  virtual void HandleAttached() {}
  // Where the widgets of this window's children go.
  virtual QWidget* ChildContainer() const;
  // True for control objects that a dialog binds to its template's widgets
  // instead of creating them.
  bool bound_to_resource_ = false;
  std::string title_;  // Shift-JIS

 private:
  friend class TWindowHook;
  void Bind(QWidget* widget, bool owned);
  void ReleaseHandle();

  TModule* module_;
  std::vector<TWindow*> children_;
  QWidget* widget_ = nullptr;
  TWindowHook* hook_ = nullptr;
  bool owns_widget_ = false;
};

class QLabel;
// A control without text of its own (an edit box) is named for screen
// readers by its caption, now and whenever the caption's text is set.
void CaptionControl(QLabel* caption, QWidget* control);
void NameCaptionedControl(QLabel* caption);
