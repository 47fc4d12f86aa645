// TApplication: the program object. It owns the main window, runs the
// message loop, and is the one dispatcher every command goes through:
//
//   1. ProcessAppMsg (the application's pre-filter) sees the command first;
//   2. then the window with the keyboard focus and its parents in turn;
//   3. then the main window's client and the main window, if the focus
//      chain did not pass them;
//   4. then the application's own EvCommand.
//
// Enablers take the same road (without step 1): the first window that
// answers decides; a command nobody handles is grayed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"

class TFrameWindow;
class TModule;
class QApplication;
class TAppEventFilter;

// Messages the pre-filter sees. Keys carry virtual-key codes in wParam.
constexpr unsigned WM_CLOSE = 0x0010;
constexpr unsigned WM_NCMOUSEMOVE = 0x00A0;
constexpr unsigned WM_KEYDOWN = 0x0100;
constexpr unsigned WM_KEYUP = 0x0101;
constexpr unsigned WM_COMMAND = 0x0111;
constexpr unsigned WM_INITMENU = 0x0116;
constexpr unsigned WM_ENTERIDLE = 0x0121;
constexpr unsigned WM_MOUSEMOVE = 0x0200;
constexpr unsigned MSGF_MENU = 2;

struct MSG {
  HWND hwnd = nullptr;
  unsigned message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

class TApplication {
 public:
  // `name` is Shift-JIS. A QApplication must exist, or is made here.
  explicit TApplication(const char* name, TModule* module = nullptr);
  virtual ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // InitInstance, the message loop, TermInstance; returns the exit status.
  int Run();

  // The base makes the main window (InitMainWindow), creates it and shows
  // it with nCmdShow.
  virtual void InitInstance();
  virtual void InitMainWindow();
  // After the loop; returns the exit status to pass on.
  virtual int TermInstance(int status);
  // Close query: the base asks the main window.
  virtual bool CanClose();
  // The pre-filter; return true to consume the message.
  virtual bool ProcessAppMsg(MSG& msg);

  // The application's own command table (last in the chain).
  virtual bool EvCommand(unsigned id);
  virtual bool EvCommandEnable(TCommandEnabler& ce);

  // Runs command `id` along the chain; true when someone handled it.
  bool RouteCommand(unsigned id);
  // Asks the chain's enabler; `ce` is left unhandled (grayed) if nobody is.
  void RouteCommandEnable(TCommandEnabler& ce);

  // The application's record of which keys are down (virtual-key codes).
  bool IsKeyDown(unsigned vk) const;
  // Negative while the key is down, as GetKeyState.
  short GetKeyState(unsigned vk) const;
  // Keyboard toggles: caps, num and scroll lock as the window system tells
  // them, and the overtype mode that Insert switches.
  bool IsCapsLock() const;
  bool IsNumLock() const;
  bool IsScrollLock() const;
  bool IsOvertype() const { return overtype_; }
  // The three lock keys from one question to the window system.
  struct TLocks {
    bool Caps = false, Num = false, Scroll = false;
  };
  TLocks GetLocks() const;

  void SetMainWindow(TFrameWindow* window);
  TFrameWindow* GetMainWindow() const { return main_window_; }
  const char* GetName() const { return name_.c_str(); }
  TModule* GetModule() const;
  // Ends the message loop with `status` (once the main window has closed).
  void Quit(int status = 0);
  // A signal or the session asked the program to end: the close query runs
  // (its writes are what the user would lose), then the loop ends; during
  // the start-up, the start goes no further.
  void EndRequested();
  // The program is ending that way: nothing may wait for the user now.
  bool IsEnding() const { return ending_; }

  int nCmdShow = SW_SHOWNORMAL;

  static TApplication* Current();

  // Qt's own command-line options (-platform, -style ...), handed to Qt
  // when the application is made; before it is.
  static void SetQtArguments(const std::vector<std::string>& options);

  // The desktop entry's name without ".desktop", by which a desktop
  // (Wayland's app id among them) matches the program's windows to it.
  static void SetDesktopFileName(const char* name);

 private:
  friend class TAppEventFilter;
  bool FilterKey(HWND target, unsigned vk, bool down, bool auto_repeat, int modifiers, bool in_menu);
  bool TranslateAccelerator(HWND target, unsigned vk, int modifiers);

  std::string name_;
  TModule* module_;
  TFrameWindow* main_window_ = nullptr;
  QApplication* own_q_app_ = nullptr;
  TAppEventFilter* filter_ = nullptr;
  bool key_down_[256] = {};
  bool overtype_ = false;
  bool running_ = false;
  bool starting_ = false;  // InitInstance runs
  bool ending_ = false;
  bool toggles_[3] = {};    // caps, num, scroll as last seen from key presses
  bool alt_alone_ = false;  // Alt is down, and no other key has been since
  bool alt_found_bar_selected_ = false;
};

// Posts a message to a window's queue: WM_KEYDOWN (to the open menu, or the
// focus window of hwnd's window), WM_COMMAND (routed), WM_CLOSE.
void PostMessage(HWND hwnd, unsigned message, uintptr_t wParam, intptr_t lParam);
