// TDialog: a modal dialog built from a template of the module's resources.
// The template's dialog units become pixels through the dialog font: x *
// average width / 4, y * height / 8, rounded to the nearest pixel.
// Controls are made in template order, which is the tab order; control
// objects that the dialog's class holds are bound to them by id when the
// dialog sets its window up, before SetupWindow of the class goes on.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/dialog_units.h"
#include "platform/system_metrics.h"
#include "platform/window.h"

class QDialog;
class TDialogWidget;

// The kinds of control a dialog asks EvCtlColor about.
constexpr unsigned CTLCOLOR_MSGBOX = 0;
constexpr unsigned CTLCOLOR_EDIT = 1;
constexpr unsigned CTLCOLOR_LISTBOX = 2;
constexpr unsigned CTLCOLOR_BTN = 3;
constexpr unsigned CTLCOLOR_DLG = 4;
constexpr unsigned CTLCOLOR_SCROLLBAR = 5;
constexpr unsigned CTLCOLOR_STATIC = 6;

// A solid brush: the background a control is painted with.
class TBrush {
 public:
  explicit TBrush(COLORREF color) : color_(color) {}
  COLORREF GetColor() const { return color_; }

 private:
  COLORREF color_;
};
using HBRUSH = const TBrush*;

// What EvCtlColor may set for the control's text: its background colour.
class TDC {
 public:
  COLORREF SetBkColor(COLORREF color) {
    const COLORREF old = bk_color_;
    bk_color_ = color;
    has_bk_ = true;
    return old;
  }
  bool HasBkColor() const { return has_bk_; }
  COLORREF GetBkColor() const { return bk_color_; }

 private:
  COLORREF bk_color_ = 0;
  bool has_bk_ = false;
};

class TDialog : public TWindow {
 public:
  // The template comes from `module` (or the parent's, or the program's).
  TDialog(TWindow* parent, int resource_id, TModule* module = nullptr);
  ~TDialog() override;

  // Creates, runs modally and destroys the window: IDOK or IDCANCEL, or -1
  // when the template is missing.
  virtual int Execute();
  // Each run after the first reuses the window, hidden in between, and sets
  // it up again as a new one: building a dialog costs more than most
  // commands around it.
  void KeepWindowBetweenRuns() { keeps_window_ = true; }
  // Ends the modal run with `retValue`.
  void CloseWindow(int ret_value);

  virtual void CmOk();
  virtual void CmCancel();

  // IDOK and IDCANCEL, from the buttons, Enter and Escape.
  bool EvCommand(unsigned id, HWND hWndCtl, unsigned notify_code) override;

  // Asked for the dialog itself (CTLCOLOR_DLG) and for each control when
  // the dialog is about to show and whenever the system colours change.
  // A brush paints the control's background; a colour set in `dc` is the
  // background of its text. Null: the platform's default colours.
  virtual HBRUSH EvCtlColor(TDC& dc, HWND child, unsigned ctl_color);

  TDialogBaseUnits GetBaseUnits() const;
  // The control made from the template with this id.
  HWND GetDlgItem(int id) const;

 protected:
  QWidget* CreateWidget(QWidget* parent_widget) override;
  void PlaceWidget() override;
  // Binds the control objects to their controls, then creates the rest.
  void SetupWindow() override;

  // Moves the dialog to the centre of the full-screen client area.
  void CentreOnScreen();

 private:
  friend class TDialogWidget;
  void BuildControls(QWidget* dialog);
  void NameEditsByCaptions();
  void AlignCaptionsWithEdits();
  void ApplyCtlColors();
  void SetInitialFocus();
  bool MoveFocusInGroup(QWidget* from, bool forward);

  int resource_id_;
  bool keeps_window_ = false;
  const TDialogTemplate* template_ = nullptr;
  TDialogWidget* dialog_widget_ = nullptr;
  // The controls in template order, with their kinds.
  struct TControl {
    QWidget* Widget;
    const TControlTemplate* Source;
  };
  std::vector<TControl> controls_;
};
