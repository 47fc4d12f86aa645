/*
 * Lays out and runs the form on which one weapon record is edited. Build makes a control for each
 * field of EditFields, Fill loads a record into them, and Collect writes the changed ones back
 * into the caller's record. What counts as changed is decided by comparing a control's present
 * value with Shown, the value it read back just after filling. Buttons and keys do no editing
 * themselves: both hand a TEditorCommand to the run_ callback given at construction. Build must
 * come before the other calls, which the constructor sees to.
 */
#include "shell/editor_form.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

#include "base/sjis.h"
#include "data/reader.h"
#include "data/weapon_columns.h"
#include "platform/module.h"
#include "text/labels.h"

namespace {

// Used as a printf format with one int, so its single %d must stay.
const TSjisText kLoadedInduction("読み込み後 %d");
const TSjisText kDistance("距離");
const TSjisText kKeysHint("Enter 適用　Ctrl+Z 取り消し　Ctrl+Y やり直し　Ctrl+S データを保存");

// Where each field stands, in dialog units: two columns of rows, the rows of
// the nine distances, the comment.
struct TFormPlace {
  // Field must equal the name in EditFields exactly; Row counts from the top of the fields, and
  // Width is that of the box without its caption.
  std::string_view Field;
  int Column, Row, Width;
};

constexpr int kMargin = 6, kRow = 15, kHeight = 12, kLabel = 92, kColumnGap = 10, kFieldsTop = 22;
constexpr int kColumnWidth = kLabel + 130;
// The last of the nine boxes starts at 6 + 92 + 8 * 36 = 386 and ends at 418, just inside the
// right margin at 420 of a form 426 wide.
constexpr int kSeriesStep = 36, kSeriesWidth = 32;

constexpr TFormPlace kPlaces[] = {
    {"Number", 0, 0, 36},    {"Name", 0, 1, 128},        {"Place", 0, 2, 40},        {"HandKind", 0, 3, 80},
    {"Attribute", 0, 4, 80}, {"Price", 0, 5, 36},        {"Weight", 0, 6, 36},       {"Rounds", 0, 7, 36},
    {"Attacks", 0, 8, 36},   {"AutoRounds", 0, 9, 36},   {"Destruction", 0, 10, 36}, {"HitTaken", 1, 0, 36},
    {"Armour", 1, 1, 36},    {"Induction", 1, 2, 36},    {"AttackDown", 1, 3, 36},   {"EvasionDown", 1, 4, 36},
    {"MoveDown", 1, 5, 36},  {"ComputerDown", 1, 6, 36}, {"SensorDown", 1, 7, 36},   {"BeamCoating", 1, 8, 36},
};
// One more than the highest Row in kPlaces, which is 10. The series, comment, buttons and status
// are stacked below from it: tops 191, 238, 259 and 295, form height 313.
constexpr int kFieldRows = 11;
constexpr int kSeriesTop = kFieldsTop + kFieldRows * kRow + 4;
constexpr int kCommentTop = kSeriesTop + 3 * kRow + 2;
constexpr int kButtonsTop = kCommentTop + kRow + 6;
constexpr int kButtonWidth = 80, kButtonHeight = 14, kButtonGap = 3;
constexpr int kStatusTop = kButtonsTop + 2 * (kButtonHeight + kButtonGap) + 2;
constexpr int kFormWidth = 2 * kMargin + 2 * kColumnWidth - 30;
constexpr int kFormHeight = kStatusTop + kHeight + kMargin;

// The buttons, in tab order: two rows. No mnemonics: the form lies inside
// the frame, where a button's Alt key would work from every window and
// clash with the menu bar's.
struct TButtonRow {
  TEditorCommand Command;
  const char* Text;
};
// The position in this table is also the index into buttons_ and, added to kFirstButtonId, the
// control's id, so reordering it moves all three together.
constexpr TButtonRow kButtons[] = {
    {TEditorCommand::Apply, "適用"},
    {TEditorCommand::Revert, "元に戻す"},
    {TEditorCommand::New, "新しい武装"},
    {TEditorCommand::Copy, "複製"},
    {TEditorCommand::Delete, "削除"},
    {TEditorCommand::Undo, "取り消し"},
    {TEditorCommand::Redo, "やり直し"},
    {TEditorCommand::Save, "データを保存"},
    {TEditorCommand::SaveAs, "名前を付けて保存..."},
};
constexpr int kButtonsInFirstRow = 5;
// Must stay above the field ids, which start at 100 and grow by one a field.
constexpr int kFirstButtonId = 900;

// A control that hands the editor's keys to the form before its own work.
template <class Control>
class TKeyed : public Control {
 public:
  // The form is put in as the parent, so the callers in Build pass the arguments from the id on.
  template <class... Args>
  explicit TKeyed(TEditorForm& form, Args&&... args) : Control(&form, std::forward<Args>(args)...), form_(form) {}
  bool EvKeyDown(unsigned vk, bool shift, bool ctrl, bool alt) override {
    // The form is asked first, so Ctrl+Z in a text box goes to the editor's undo and not to the
    // box. A key the form declines reaches the control as usual.
    return form_.EditorKey(vk, shift, ctrl, alt) || Control::EvKeyDown(vk, shift, ctrl, alt);
  }

 private:
  TEditorForm& form_;
};

// The rule of a text field as it is typed: the engine's own check.
TEdit::TTextRule RuleOf(const TEditField& field) {
  // The field is held by reference, so it must outlive the edit control; fields_ keeps pointers
  // into the same EditFields entries. No error from the check means the text is accepted.
  return [&field](const std::string& utf8) { return !CheckFieldValue(field, utf8); };
}

}  // namespace

TEditorForm::TEditorForm(TRun run) : TPanel(nullptr), run_(std::move(run)) { Build(); }

int TEditorForm::NeededWidth() const { return XToPixels(kFormWidth); }

int TEditorForm::NeededHeight() const { return YToPixels(kFormHeight); }

// Positions are worked out in dialog units and turned into pixels by x and y only where a control
// is made. The order of EditFields is the order in which the field controls are created and
// numbered.
void TEditorForm::Build() {
  const auto x = [&](int du) { return XToPixels(du); };
  const auto y = [&](int du) { return YToPixels(du); };
  // The weapon shown at the left, the editor's keys at the right.
  constexpr int kHeaderWidth = 160;
  header_ = new TStatic(this, -1, "", x(kMargin), y(kMargin), x(kHeaderWidth), y(kHeight));
  auto* keys = new TStatic(this, -1, kKeysHint.c_str(), x(kMargin + kHeaderWidth), y(kMargin),
                           x(kFormWidth - 2 * kMargin - kHeaderWidth), y(kHeight));
  keys->Attr.Style |= kSsRight;
  for (const TEditField& field : EditFields()) {
    int left = 0, top = 0, width = 36;
    bool series = false;
    // Three cases: a place in the table, the comment, or one box of a series. A new field without
    // a place would fall into the last case and be positioned by the last character of its name,
    // so give it a row in kPlaces.
    if (const auto place = std::find_if(std::begin(kPlaces), std::end(kPlaces),
                                        [&](const TFormPlace& p) { return p.Field == field.Name; });
        place != std::end(kPlaces)) {
      left = kMargin + place->Column * (kColumnWidth + kColumnGap);
      top = kFieldsTop + place->Row * kRow;
      width = place->Width;
    } else if (field.Name == "Comment") {
      left = kMargin;
      top = kCommentTop;
      width = 248;
    } else {
      // HitRate1..9 and Power1..9: a row each, one box a distance.
      const bool power = field.Name.starts_with("Power");
      // The digit at the end of the name, from 0: Power3 gives 2, so its box stands at 6 + 92 + 2
      // * 36 = 170 across and 191 + 2 * 15 = 221 down.
      const int distance = field.Name.back() - '1';
      series = true;
      top = kSeriesTop + (power ? 2 : 1) * kRow;
      left = kMargin + kLabel + distance * kSeriesStep;
      width = kSeriesWidth;
      if (distance == 0) {
        // The first box of a row also makes the row's caption, from its own label without the last
        // byte, the distance digit. This needs labels that end in a one-byte digit.
        new TStatic(this, -1, EncodeSjisReplacing(field.Label.substr(0, field.Label.size() - 1)).c_str(), x(kMargin),
                    y(top + 2), x(kLabel), y(kHeight));
      }
      // The numbers 1 to 9 head both rows, so only the hit rate boxes make them.
      if (!power) {
        auto* number = new TStatic(this, -1, std::to_string(distance + 1).c_str(), x(left), y(kSeriesTop + 2),
                                   x(width - 2), y(kHeight));
        number->Attr.Style |= kSsRight;
      }
    }
    TStatic* caption = nullptr;
    if (!series) {
      caption = new TStatic(this, -1, EncodeSjisReplacing(field.Label).c_str(), x(left), y(top + 2), x(kLabel - 2),
                            y(kHeight));
      left += kLabel;
    }
    // The id is the field's index in fields_ plus 100, taken before the push_back below; EvCommand
    // subtracts 100 to find the entry again.
    const int id = static_cast<int>(fields_.size()) + 100;
    TWindow* control = nullptr;
    switch (field.Kind) {
      case TFieldKind::Integer:
        control = new TKeyed<TNumberBox>(*this, id, INT16_MIN, INT16_MAX, x(left), y(top), x(width), y(kHeight));
        break;
      case TFieldKind::Text:
      case TFieldKind::Attribute: {
        auto* edit = new TKeyed<TEdit>(*this, id, "", x(left), y(top), x(width), y(kHeight));
        edit->SetTextRule(RuleOf(field));
        control = edit;
        break;
      }
      case TFieldKind::Place: {
        auto* combo = new TKeyed<TComboBox>(*this, id, x(left), y(top), x(width), y(kHeight + 2));
        // The list follows kTsvPlaces, so a selection index is an index into that table in ValueOf
        // and SetValue.
        for (const TPlaceName& p : kTsvPlaces) combo->AddString(EncodeSjisReplacing(p.Utf8).c_str());
        control = combo;
        break;
      }
      case TFieldKind::HandKind: {
        auto* combo = new TKeyed<TComboBox>(*this, id, x(left), y(top), x(width), y(kHeight + 2));
        // ValueOf and SetValue use the list index as the kind itself, so the list has to start at
        // kind 0 and leave none out.
        for (int kind = kPlaceOneHand; kind <= kPlaceBothHands; ++kind) combo->AddString(PlaceLabel[kind].c_str());
        control = combo;
        break;
      }
      case TFieldKind::Coating:
        control = new TKeyed<TCheckBox>(*this, id, CoatingLabel[1].c_str(), x(left), y(top), x(width + 20), y(kHeight));
        break;
    }
    fields_.push_back({&field, control, caption, {}});
    // The note with the loaded rate stands right of its box; left already includes the caption's
    // width here.
    if (field.Name == "Induction") {
      induction_ = new TStatic(this, -1, "", x(left + width + 4), y(top + 2), x(70), y(kHeight));
    }
  }
  new TStatic(this, -1, kDistance.c_str(), x(kMargin), y(kSeriesTop + 2), x(kLabel), y(kHeight));
  for (std::size_t i = 0; i < std::size(kButtons); ++i) {
    const int row = i < kButtonsInFirstRow ? 0 : 1;
    const int column = static_cast<int>(row == 0 ? i : i - kButtonsInFirstRow);
    // Only the first button, Apply, is made with the last argument true.
    buttons_.push_back(new TKeyed<TButton>(
        *this, kFirstButtonId + static_cast<int>(i), EncodeSjisReplacing(kButtons[i].Text).c_str(),
        x(kMargin + column * (kButtonWidth + kButtonGap)), y(kButtonsTop + row * (kButtonHeight + kButtonGap)),
        x(kButtonWidth), y(kButtonHeight), i == 0));
  }
  status_ = new TStatic(this, -1, "", x(kMargin), y(kStatusTop), x(kFormWidth - 2 * kMargin), y(kHeight));
}

void TEditorForm::SetupWindow() {
  TPanel::SetupWindow();
  // For screen readers: a field with a caption is named by it, while a series box, which has none
  // of its own, gets its full label with the distance.
  for (TFieldControl& c : fields_) {
    if (c.Caption)
      c.Caption->Names(*c.Control);
    else
      c.Control->SetAccessibleName(EncodeSjisReplacing(c.Field->Label).c_str());
  }
}

const TFieldControl* TEditorForm::Find(std::string_view field) const {
  for (const TFieldControl& c : fields_)
    if (c.Field->Name == field) return &c;
  return nullptr;
}

TWindow* TEditorForm::ControlOf(std::string_view field) const {
  const TFieldControl* c = Find(field);
  return c ? c->Control : nullptr;
}

// Gives a control's content as the UTF-8 text that SetField takes, so that all kinds compare and
// store alike. A list with nothing selected gives an empty string.
std::string TEditorForm::ValueOf(const TFieldControl& c) const {
  switch (c.Field->Kind) {
    case TFieldKind::Integer:
      return std::to_string(static_cast<TNumberBox*>(c.Control)->GetValue());
    case TFieldKind::Text:
    case TFieldKind::Attribute:
      return DecodeSjis(c.Control->GetWindowTextString());
    case TFieldKind::Place: {
      const int index = static_cast<TComboBox*>(c.Control)->GetSelIndex();
      return index >= 0 && index < static_cast<int>(std::size(kTsvPlaces)) ? kTsvPlaces[index].Utf8 : "";
    }
    case TFieldKind::HandKind: {
      const int index = static_cast<TComboBox*>(c.Control)->GetSelIndex();
      return index >= 0 ? std::to_string(index) : "";
    }
    case TFieldKind::Coating:
      return static_cast<TCheckBox*>(c.Control)->GetCheck() == BF_CHECKED ? "1" : "0";
  }
  return {};
}

void TEditorForm::SetValue(TFieldControl& c, const RecordBytes& record) {
  const std::string value = FieldValue(record, *c.Field);
  switch (c.Field->Kind) {
    case TFieldKind::Integer:
      static_cast<TNumberBox*>(c.Control)->SetValue(std::stoi(value));
      break;
    case TFieldKind::Text:
    case TFieldKind::Attribute:
      // The record's own bytes: any that are not Shift-JIS show as U+FFFD.
      c.Control->SetWindowText(std::string(ShownBytes(record, *c.Field)).c_str());
      break;
    case TFieldKind::Place: {
      // A place not in the table leaves the list without a selection; the record keeps its value
      // unless the user picks one.
      int index = -1;
      for (std::size_t i = 0; i < std::size(kTsvPlaces); ++i)
        if (value == kTsvPlaces[i].Utf8) index = static_cast<int>(i);
      static_cast<TComboBox*>(c.Control)->SetSelIndex(index);
      break;
    }
    case TFieldKind::HandKind: {
      const int kind = std::stoi(value);
      // A kind above the last listed one has no line in the list, so nothing is selected.
      static_cast<TComboBox*>(c.Control)->SetSelIndex(kind <= kPlaceBothHands ? kind : -1);
      break;
    }
    case TFieldKind::Coating:
      static_cast<TCheckBox*>(c.Control)->SetCheck(value == "1" ? BF_CHECKED : BF_UNCHECKED);
      break;
  }
  // Read back from the control and not copied from value: what a control cannot show exactly, such
  // as a byte shown as U+FFFD, then does not count as an edit.
  c.Shown = ValueOf(c);
}

// Replaces whatever stands in the controls, so typed values not yet collected are lost. A null
// record shows a blank weapon with the fields disabled.
void TEditorForm::Fill(const RecordBytes* record, const std::string& header) {
  // Setting the controls may send change notices; EvCommand drops them while this is set, and the
  // work they would do is done once below.
  filling_ = true;
  const RecordBytes blank = NewWeaponRecord();
  for (TFieldControl& c : fields_) {
    SetValue(c, record ? *record : blank);
    c.Control->EnableWindow(record != nullptr);
  }
  filling_ = false;
  header_->SetWindowText(header.c_str());
  ShowLoadedInduction();
  // Only with a record: on the empty form this could enable the hand kind again after the loop
  // disabled it.
  if (record) EnableHandKind();
}

void TEditorForm::EnableHandKind() {
  // The first entry of kTsvPlaces is the hand-held place; with any other, or none, the kind cannot
  // be chosen.
  ControlOf("HandKind")->EnableWindow(ValueOf(*Find("Place")) == kTsvPlaces[0].Utf8);
}

bool TEditorForm::Pending() const {
  return std::any_of(fields_.begin(), fields_.end(), [&](const TFieldControl& c) { return ValueOf(c) != c.Shown; });
}

// All or nothing: the edits go into a copy, and record is assigned only when each was accepted.
// The first refused field gets the focus and its error is returned. Shown is not touched, so
// Pending stays true until Fill is called again.
std::optional<TEditError> TEditorForm::Collect(RecordBytes& record) const {
  RecordBytes changed = record;
  for (const TFieldControl& c : fields_) {
    const std::string value = ValueOf(c);
    // Unchanged fields are skipped so their bytes stay as they were: with a name holding an
    // undisplayable byte and a price altered from 100 to 200, only the price is written.
    if (value == c.Shown) continue;
    if (auto error = SetField(changed, *c.Field, value)) {
      c.Control->SetFocus();
      return error;
    }
  }
  record = changed;
  return std::nullopt;
}

void TEditorForm::SetStatus(const std::string& sjis) { status_->SetWindowText(sjis.c_str()); }

void TEditorForm::EnableCommands(bool editing, bool weapon, bool undo, bool redo) {
  for (std::size_t i = 0; i < std::size(kButtons); ++i) {
    using C = TEditorCommand;
    const C c = kButtons[i].Command;
    const bool on_weapon = c == C::Apply || c == C::Revert || c == C::Copy || c == C::Delete;
    // Undo and Redo follow their own flags, the four commands on a weapon need one shown, and New,
    // Save and SaveAs need only editing. The keys in EditorKey do not look at these states.
    buttons_[i]->EnableWindow(c == C::Undo ? undo : c == C::Redo ? redo : on_weapon ? weapon : editing);
  }
}

// The induced-explosion rate as the load will make it, beside the file's:
// from the three fields it comes from, put in a weapon that loads.
void TEditorForm::ShowLoadedInduction() {
  // Null until Build reaches the Induction field, and a control made earlier may already send a
  // notice.
  if (!induction_) return;
  RecordBytes record = NewWeaponRecord();
  // The values come from the controls, so the note follows typing before anything is applied. An
  // error from SetField is not reported here; Collect does that.
  for (const char* name : {"Attribute", "Rounds", "Induction"})
    SetField(record, *Find(name)->Field, ValueOf(*Find(name)));
  TWeaponRecord loaded;
  // The record's bytes are laid over the loaded form of a weapon so that the loader's own
  // FixUpRecord computes the rate, with no second copy of its rule here.
  std::memcpy(&loaded, record.data(), kRecordSize);
  FixUpRecord(loaded, 0);
  char text[64];
  std::snprintf(text, sizeof text, kLoadedInduction.c_str(), loaded.Induction);
  induction_->SetWindowText(text);
}

bool TEditorForm::EvCommand(unsigned id, HWND hWndCtl, unsigned notify_code) {
  // Without a control handle the command does not come from one of the form's controls, so the
  // panel handles it.
  if (!hWndCtl) return TPanel::EvCommand(id, hWndCtl, notify_code);
  // Unsigned, so an id below 900 wraps to a huge number; the test of id beside it states the lower
  // bound.
  const std::size_t button = id - kFirstButtonId;
  if (id >= kFirstButtonId && button < std::size(kButtons)) {
    // Other notices from a button are swallowed without running anything.
    if (notify_code == BN_CLICKED) run_(kButtons[button].Command);
    return true;
  }
  if (filling_) return true;
  // What the load makes of the rate follows the three fields it comes from;
  // a hand kind is a choice for a hand-held weapon only.
  const TFieldControl* c = id >= 100 && id - 100 < fields_.size() ? &fields_[id - 100] : nullptr;
  if (!c) return true;
  const std::string_view name = c->Field->Name;
  if (name == "Induction" || name == "Rounds" || name == "Attribute") ShowLoadedInduction();
  if (name == "Place") EnableHandKind();
  return true;
}

bool TEditorForm::EditorKey(unsigned vk, bool shift, bool ctrl, bool alt) {
  // Ctrl must match exactly as well, so Ctrl+Enter is not Apply. Plain Enter is Apply even when
  // another button has the focus, since the form sees the key first.
  if (shift || alt) return false;
  struct TKey {
    unsigned Vk;
    bool Ctrl;
    TEditorCommand Command;
  };
  static constexpr TKey kKeys[] = {{VK_RETURN, false, TEditorCommand::Apply},
                                   {'Z', true, TEditorCommand::Undo},
                                   {'Y', true, TEditorCommand::Redo},
                                   {'S', true, TEditorCommand::Save}};
  for (const TKey& k : kKeys) {
    if (k.Vk == vk && k.Ctrl == ctrl) {
      // Runs without asking whether the matching button is enabled, so the callback has to cope
      // with a command that has nothing to act on.
      run_(k.Command);
      return true;
    }
  }
  return false;
}
