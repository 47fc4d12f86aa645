// Frame windows: a window with a client window inside it, a caption and an
// icon; the main frame adds the menu bar built from a menu resource, and the
// decorated MDI frame a status bar that shows menu hints and key states.
#pragma once

#include <span>
#include <string>
#include <utility>
#include <vector>

#include <QIcon>

#include "platform/window.h"

class QMenu;
class QMenuBar;
struct TMenuEntry;
class QAction;
class QLabel;
class QTimer;
class QStyle;
class TMDIClient;

class TFrameWindow : public TWindow {
 public:
  TFrameWindow(TWindow* parent, const char* title = nullptr, TWindow* client_wnd = nullptr,
               bool shrink_to_client = false, TModule* module = nullptr);

  TWindow* GetClientWindow() const { return client_wnd_; }
  // The icon from a module's icon resource (null module: the window's).
  bool SetIcon(TModule* module, unsigned icon_id);
  // The menu bar from menu resource `menuId` (frames that carry a menu).
  bool AssignMenu(unsigned menu_id);
  // Pops up menu resource `menuId` at a point of the screen: its depth-0
  // entries are the popup's items. Hints, enablers and the dispatcher work
  // as in the menu bar. False when there is no such menu.
  bool TrackPopupMenu(unsigned menu_id, int screen_x, int screen_y);

  // The main window's normal placement (left, top, width, height of the
  // whole frame), also while it is minimised or maximised.
  TRect GetNormalRect() const;

  bool EvCommand(unsigned id, HWND hWndCtl, unsigned notify_code) override;
  bool EvCommandEnable(TCommandEnabler& ce) override;
  bool EvClose() override;
  bool CanDropFiles(std::size_t count) const override;
  void EvDropFiles(const std::vector<std::string>& paths) override;

  // Tests and the status bar reach the menu through these, every popup
  // filled.
  QMenuBar* GetMenuBar();
  QAction* FindMenuAction(unsigned id);
  // Brings the menu's items up to date with their enablers.
  void UpdateMenu();
  // F10 or a lone Alt: the menu bar takes the keyboard with its first title
  // highlighted and no menu open, or lets go of it.
  void SelectMenuBar(bool select);
  bool IsMenuBarSelected() const;
  // A key went down or up somewhere in the program.
  virtual void EvKeyStateChanged() {}
  // A menu item elsewhere (a child's system menu) is highlighted: its hint
  // shows as the menu bar's do (0: none).
  void ShowMenuHint(unsigned id) { MenuItemHighlighted(id); }
  // The look of the frame's menus (grayed items can be highlighted), for
  // other menus to share.
  QStyle* GetMenuStyle() const { return menu_style_; }

 protected:
  QWidget* CreateWidget(QWidget* parent_widget) override;
  void PlaceWidget() override;
  void SetupWindow() override;
  QWidget* ChildContainer() const override;
  // Puts the client's widget where it belongs in the frame.
  virtual void InstallClient(QWidget* client);
  // A menu item has been highlighted (0: none, or a popup).
  virtual void MenuItemHighlighted(unsigned id) { (void)id; }

  TWindow* client_wnd_;
  bool shrink_to_client_;
  unsigned menu_id_ = 0;
  QIcon icon_image_;
  QStyle* menu_style_ = nullptr;
  QObject* mnemonics_ = nullptr;

 private:
  QMenuBar* Bar() const;
  void BuildMenu();
  // A title's items, made when it first opens; all of them.
  void FillPopup(QMenu* menu);
  void FillMenus();
  // `entries` of `depth` go into `root`, deeper ones into its popups.
  void AddEntries(QMenu* root, unsigned depth, std::span<const TMenuEntry> entries);
  // Enablers asked as the menu opens, hints as its items are highlighted.
  void WatchMenu(QMenu* menu, bool top);
  static void AddMenuItem(QMenu* menu, const TMenuEntry& e);

  // The bar's titles whose items are not made yet, with those items' entries.
  std::vector<std::pair<QMenu*, std::span<const TMenuEntry>>> unfilled_;
};

// The status bar: a message area and mode indicators at the right.
class TStatusBar : public TWindow {
 public:
  enum TModeIndicator {
    ExtendSelection = 1,
    CapsLock = 2,
    NumLock = 4,
    ScrollLock = 8,
    Overtype = 16,
    RecordingMacro = 32,
  };
  enum TBorderStyle { None, Plain, Raised, Recessed, Embossed };

  TStatusBar(TWindow* parent, TBorderStyle border = Recessed, unsigned mode_indicators = 0, TModule* module = nullptr);

  void SetText(const char* sjis);  // the message area
  std::string GetText() const;
  // The text an indicator shows now (its label, or blanks while off);
  // empty when the bar has no such indicator.
  std::string GetIndicatorText(TModeIndicator mode) const;
  void UpdateIndicators();

 protected:
  QWidget* CreateWidget(QWidget* parent_widget) override;
  void PlaceWidget() override;

 private:
  TBorderStyle border_;
  unsigned modes_;
  QLabel* message_ = nullptr;
  QLabel* indicators_[6] = {};
  std::string on_text_[6], off_text_[6];
};

class TDecoratedMDIFrame : public TFrameWindow {
 public:
  TDecoratedMDIFrame(const char* title, unsigned menu_res_id, TMDIClient& client_wnd, bool track_menu_selection = false,
                     TModule* module = nullptr);

  enum TLocation { Top, Bottom };
  void Insert(TStatusBar& bar, TLocation location = Bottom);
  TStatusBar* GetStatusBar() const { return status_bar_; }
  // What the message area shows while no menu item's hint does (Shift-JIS).
  void SetRestingText(const char* sjis);

 protected:
  void SetupWindow() override;
  void MenuItemHighlighted(unsigned id) override;
  void EvKeyStateChanged() override;

 private:
  TStatusBar* status_bar_ = nullptr;
  bool track_menu_selection_;
  std::string resting_text_;
};
