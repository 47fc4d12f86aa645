// Control windows: static text, edit, buttons, check box, group box and
// list box. Each can be made on its own (parent, id, text, place) or bound
// to a control of a dialog template by its id (parent dialog, resource id).
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window.h"

// Edit styles.
constexpr uint32_t ES_LEFT = 0x0000;
constexpr uint32_t ES_MULTILINE = 0x0004;
constexpr uint32_t ES_AUTOVSCROLL = 0x0040;
constexpr uint32_t ES_AUTOHSCROLL = 0x0080;
constexpr uint32_t ES_NOHIDESEL = 0x0100;
constexpr uint32_t ES_READONLY = 0x0800;
constexpr uint32_t ES_WANTRETURN = 0x1000;

// Button styles.
constexpr uint32_t BS_PUSHBUTTON = 0x0000;
constexpr uint32_t BS_DEFPUSHBUTTON = 0x0001;
constexpr uint32_t BS_CHECKBOX = 0x0002;
constexpr uint32_t BS_AUTOCHECKBOX = 0x0003;
constexpr uint32_t BS_GROUPBOX = 0x0007;

// List box styles.
constexpr uint32_t LBS_NOTIFY = 0x0001;
constexpr uint32_t LBS_SORT = 0x0002;
constexpr uint32_t LBS_USETABSTOPS = 0x0080;
constexpr uint32_t LBS_NOINTEGRALHEIGHT = 0x0100;
constexpr int LB_ERR = -1;

// A combo box's choice changed (by the user or the program).
constexpr unsigned kCbnSelchange = 1;

// Static styles: the text's alignment.
constexpr uint32_t kSsLeft = 0x0000;
constexpr uint32_t kSsCenter = 0x0001;
constexpr uint32_t kSsRight = 0x0002;

class TStatic : public TWindow {
 public:
  TStatic(TWindow* parent, int id, const char* title, int x, int y, int w, int h, unsigned text_limit = 0,
          TModule* module = nullptr);
  TStatic(TWindow* parent, int resource_id, unsigned text_limit = 0, TModule* module = nullptr);
  unsigned TextLimit;

  // This text names `control` for screen readers, now and whenever it is
  // set, as a dialog's caption names the box beside it. Both must exist.
  void Names(TWindow& control);

 protected:
  QWidget* CreateWidget(QWidget* parent_widget) override;
};

// An edit control. `textLimit` counts bytes with the terminating zero, as a
// buffer size does: at most textLimit - 1 Shift-JIS bytes can be typed (0:
// no limit). Handles the edit commands (undo, cut, copy, paste, delete,
// clear) while it has the focus.
class TEdit : public TWindow {
 public:
  TEdit(TWindow* parent, int id, const char* text, int x, int y, int w, int h, unsigned text_limit = 0,
        bool multiline = false, TModule* module = nullptr);
  TEdit(TWindow* parent, int resource_id, unsigned text_limit = 0, TModule* module = nullptr);

  void SetReadOnly(bool read_only);
  bool IsReadOnly() const;
  // Selection in characters of the widget's text.
  void GetSelection(int& start, int& end) const;
  void SetSelection(int start, int end);
  bool HasSelection() const;
  bool CanUndo() const;   // an undo step exists and the box is not read-only
  bool CanPaste() const;  // the clipboard holds text and the box is not read-only
  void Copy();
  void Cut();
  void Paste();
  void Undo();
  void DeleteSelection();
  void Clear();

  // A rule for the whole text, in UTF-8, in place of the byte limit: an
  // edit that would break it is cut to what keeps it, never inside a
  // character, and one of which nothing fits is refused. What holds for a
  // text must hold for every beginning of it.
  using TTextRule = std::function<bool(const std::string& utf8)>;
  void SetTextRule(TTextRule rule);

  bool EvCommand(unsigned id, HWND hWndCtl, unsigned notify_code) override;
  bool EvCommandEnable(TCommandEnabler& ce) override;

  unsigned TextLimit;

 protected:
  QWidget* CreateWidget(QWidget* parent_widget) override;
  void HandleAttached() override;

 private:
  bool read_only_ = false;
  TTextRule rule_;
};

class TButton : public TWindow {
 public:
  TButton(TWindow* parent, int id, const char* text, int x, int y, int w, int h, bool is_default = false,
          TModule* module = nullptr);
  TButton(TWindow* parent, int resource_id, TModule* module = nullptr);

 protected:
  QWidget* CreateWidget(QWidget* parent_widget) override;
  void HandleAttached() override;
};

class TGroupBox : public TWindow {
 public:
  TGroupBox(TWindow* parent, int id, const char* text, int x, int y, int w, int h, TModule* module = nullptr);
  TGroupBox(TWindow* parent, int resource_id, TModule* module = nullptr);

 protected:
  QWidget* CreateWidget(QWidget* parent_widget) override;
};

// An automatic check box: a click toggles it and tells the parent
// (BN_CLICKED with the box's id).
class TCheckBox : public TWindow {
 public:
  TCheckBox(TWindow* parent, int id, const char* title, int x, int y, int w, int h, TGroupBox* group = nullptr,
            TModule* module = nullptr);
  TCheckBox(TWindow* parent, int resource_id, TGroupBox* group = nullptr, TModule* module = nullptr);

  int GetCheck() const;  // BF_UNCHECKED or BF_CHECKED
  void SetCheck(int state);
  void Check() { SetCheck(BF_CHECKED); }

  TGroupBox* Group;

 protected:
  QWidget* CreateWidget(QWidget* parent_widget) override;
  void HandleAttached() override;

 private:
  int pending_check_ = BF_UNCHECKED;
};

// A list box of Shift-JIS lines. Sorted only with LBS_SORT; selection
// changes reach the parent as LBN_SELCHANGE with the box's id.
class TListBox : public TWindow {
 public:
  TListBox(TWindow* parent, int id, int x, int y, int w, int h, TModule* module = nullptr);
  TListBox(TWindow* parent, int resource_id, TModule* module = nullptr);

  int AddString(const char* sjis);  // index of the new line, LB_ERR on failure
  // Every line at once, in this order, as ClearList and AddString for each
  // would leave the list; a line the list showed before is not converted
  // again.
  void SetStrings(std::span<const std::string_view> sjis);
  void ClearList();
  int GetCount() const;
  int GetStringLen(int index) const;             // bytes, LB_ERR for a bad index
  int GetString(char* buffer, int index) const;  // buffer must hold GetStringLen + 1 bytes
  std::string GetStringAt(int index) const;
  int GetSelIndex() const;     // LB_ERR when no line is selected
  int SetSelIndex(int index);  // -1 clears the selection
  // Lines of different widths: each is measured as it is added, so that a
  // long one scrolls instead of being cut short. Without it every line is
  // taken to be as wide as the first, which is quicker for lines alike.
  void MeasureLines();

  // A column drawn to the right of the lines and never part of their texts:
  // a header above the lines and one cell per line, right-aligned, both
  // Shift-JIS. Set it after the lines; ClearList, or an empty header with no
  // cells, takes it away.
  void SetColumn(const char* header, const std::vector<std::string>& cells);
  bool HasColumn() const;
  std::string GetColumnHeader() const;
  std::string GetColumnCell(int index) const;  // empty for a bad index

 protected:
  QWidget* CreateWidget(QWidget* parent_widget) override;
  void HandleAttached() override;
};

// A drop-down list of Shift-JIS choices; a change reaches the parent as
// CBN_SELCHANGE with the box's id.
class TComboBox : public TWindow {
 public:
  TComboBox(TWindow* parent, int id, int x, int y, int w, int h, TModule* module = nullptr);

  int AddString(const char* sjis);  // index of the new choice
  int GetCount() const;
  int GetSelIndex() const;      // LB_ERR when none is chosen
  void SetSelIndex(int index);  // -1: none

 protected:
  QWidget* CreateWidget(QWidget* parent_widget) override;
  void HandleAttached() override;

 private:
  std::vector<std::string> pending_;  // choices added before the widget
  int pending_index_ = -1;
};

// A whole number within lo..hi: typing that would leave them is refused,
// and Up and Down step it. A change reaches the parent as EN_CHANGE.
class TNumberBox : public TWindow {
 public:
  TNumberBox(TWindow* parent, int id, int lo, int hi, int x, int y, int w, int h, TModule* module = nullptr);

  int GetValue() const;
  void SetValue(int value);

 protected:
  QWidget* CreateWidget(QWidget* parent_widget) override;
  void HandleAttached() override;

 private:
  int lo_, hi_;
  int pending_value_ = 0;
};
