#include "shell/chain_window.h"

#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "base/sjis.h"
#include "base/small_file.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/file_name.h"
#include "platform/frame.h"
#include "platform/module.h"
#include "resources/ids.h"
#include "selection/selection_ring.h"
#include "shell/addition_windows.h"
#include "shell/command_families.h"
#include "shell/enable_rules.h"
#include "shell/file_choice.h"
#include "shell/program.h"
#include "shell/settings.h"
#include "shell/vk_client.h"
#include "shell/vk_windows.h"
#include "text/chain_text.h"

namespace {

const TSjisText kCaption("手順の一覧");
const TSjisText kStepsFilter("手順ﾌｧｲﾙ (*.txt)|*.txt|すべてのﾌｧｲﾙ (*.*)|*.*||");
const TSjisText kSaveStepsTitle("手順の保存");
const TSjisText kRunStepsTitle("手順の実行");
const TSjisText kCannotRun("手順を実行できませんでした。");
const TSjisText kListKept("一覧はそのままです。");

const TFileKind kChainSave{kSaveStepsTitle.c_str(), kStepsFilter.c_str(), "vk_steps.txt", "ChainFolder", true};
const TFileKind kChainRun{kRunStepsTitle.c_str(), kStepsFilter.c_str(), nullptr, "ChainFolder", false};

constexpr int kLinesId = 1004;

// The command as its menu item would run it: only while it is enabled.
bool RouteIfEnabled(unsigned id) {
  TApplication* app = TApplication::Current();
  if (!app) return false;
  TCommandEnabler ce(id);
  app->RouteCommandEnable(ce);
  // False means nothing was run, which lets Enter fall back to the end of the chain.
  if (!ce.IsEnabled()) return false;
  app->RouteCommand(id);
  return true;
}

// The lines: its keys and its context menu.
class TVkChainLines : public TListBox {
 public:
  explicit TVkChainLines(TChainWindow& owner) : TListBox(nullptr, kLinesId, 0, 0, 0, 0), owner_(owner) {
    // Without sorting, a line's index stays its step's place in the chain, which ChosenStep and
    // LineChosen rest on.
    Attr.Style &= ~LBS_SORT;
    Attr.Style |= LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_HSCROLL;
  }

  bool EvKeyDown(unsigned vk, bool shift, bool ctrl, bool alt) override {
    if (shift) return false;
    if (alt && !ctrl && (vk == VK_UP || vk == VK_DOWN)) {
      RouteIfEnabled(vk == VK_UP ? CM_CHAIN_UP : CM_CHAIN_DOWN);
      return true;  // never the list's own move
    }
    if (ctrl && !alt && (vk == 'Z' || vk == 'Y')) {
      // True is returned even when the command is disabled, so the key does nothing else in the
      // list.
      RouteIfEnabled(vk == 'Z' ? CM_CHAIN_UNDO : CM_CHAIN_REDO);
      return true;
    }
    if (ctrl || alt) return false;
    switch (vk) {
      case VK_DELETE:
        RouteIfEnabled(CM_CHAIN_DELETE);
        return true;
      case VK_SPACE:
        RouteIfEnabled(CM_CHAIN_DISABLE);
        return true;
      case VK_RETURN:
        // Enter on the start line, or on a step without dialogs such as a change of sort
        // direction, finds Change disabled and goes to the end as Esc does.
        if (!RouteIfEnabled(CM_CHAIN_CHANGE)) owner_.ToTheEnd();
        return true;
      case VK_ESCAPE:
        owner_.ToTheEnd();
        return true;
      default:
        return false;
    }
  }

  bool EvContextMenu(int screen_x, int screen_y) override {
    TApplication* app = TApplication::Current();
    TFrameWindow* main = app ? app->GetMainWindow() : nullptr;
    return main && main->TrackPopupMenu(IDM_CHAIN_CONTEXT, screen_x, screen_y);
  }

 private:
  TChainWindow& owner_;
};

// The frame: the lines' choice goes to the window, and closing it hides it,
// as its command does.
class TChainChild : public TVkChild {
 public:
  TChainChild(TChainWindow& owner, TVkClient& client, TWindow* lines)
      : TVkChild(client, kCaption.c_str(), lines, false), owner_(owner) {}

  bool EvCommand(unsigned id, HWND hWndCtl, unsigned notify_code) override {
    // Menu and accelerator commands come without a control's handle, so they go on to the base
    // class even if an id should equal kLinesId.
    if (!hWndCtl || id != kLinesId) return TVkChild::EvCommand(id, hWndCtl, notify_code);
    if (notify_code == LBN_SELCHANGE) owner_.LineChosen();
    if (notify_code == LBN_DBLCLK) RouteIfEnabled(CM_CHAIN_CHANGE);
    return true;
  }
  bool EvClose() override {
    // The frame is hidden and the close refused, so `frame_` and `lines_` stay good for the next
    // Toggle.
    if (owner_.Shown()) owner_.Toggle();
    return false;
  }

 private:
  TChainWindow& owner_;
};

// A name shown to the user as UTF-8, whatever bytes the file system holds.
std::string ShownFileName(const std::string& path) { return DecodeSjis(FileNameToSjis(path.c_str())); }

// The message ends by saying that the list is as it was, so call this only before the editor or
// the list has been changed.
void TellNotRun(TVkClient& client, const std::string& path, const std::string& reason) {
  const std::string text = kCannotRun.str() + "\n" + FileNameToSjis(path.c_str()) + "\n" + EncodeSjisReplacing(reason) +
                           "\n" + kListKept.str();
  Tell(client.GetHandle(), text);
}

TChainWindow& Window(const TVkClient& c) { return TChainWindow::Of(c); }

// --- the rules: the window's commands act on its chosen line while it is shown

std::optional<std::size_t> ShownStep(const TVkClient& c) {
  // A hidden window still has a chosen line, so being shown is asked as well; otherwise the line
  // commands would act on a step the user can't see.
  return c.Loaded && Window(c).Shown() ? Window(c).ChosenStep() : std::nullopt;
}

void ChainCheck(TVkClient& c, TCommandEnabler& ce) {
  ce.Enable(c.Loaded != 0);
  ce.SetCheck(Window(c).Shown() ? BF_CHECKED : BF_UNCHECKED);
}
void WhileStepChosen(TVkClient& c, TCommandEnabler& ce) { ce.Enable(ShownStep(c).has_value()); }
void WhileChangeable(TVkClient& c, TCommandEnabler& ce) {
  const auto step = ShownStep(c);
  ce.Enable(step && HasDialogs(Window(c).Editor().Steps()[*step].Step->Step));
}
void WhileUpIsFree(TVkClient& c, TCommandEnabler& ce) {
  const auto step = ShownStep(c);
  ce.Enable(step && *step > 0);
}
void WhileDownIsFree(TVkClient& c, TCommandEnabler& ce) {
  const auto step = ShownStep(c);
  // Of three steps the last has index 2, and 2 + 1 < 3 is false, so it cannot go down.
  ce.Enable(step && *step + 1 < Window(c).Editor().Steps().size());
}
void DisabledCheck(TVkClient& c, TCommandEnabler& ce) {
  const auto step = ShownStep(c);
  ce.Enable(step.has_value());
  ce.SetCheck(step && Window(c).Editor().Steps()[*step].Disabled ? BF_CHECKED : BF_UNCHECKED);
}
void WhileUndoableHere(TVkClient& c, TCommandEnabler& ce) {
  ce.Enable(c.Loaded && Window(c).Shown() && Window(c).Editor().CanUndo());
}
void WhileRedoableHere(TVkClient& c, TCommandEnabler& ce) {
  ce.Enable(c.Loaded && Window(c).Shown() && Window(c).Editor().CanRedo());
}

void ToggleWindow(TVkClient& c, unsigned) { Window(c).Toggle(); }
void Change(TVkClient& c, unsigned) { Window(c).Change(); }
void Remove(TVkClient& c, unsigned) { Window(c).Remove(); }
void MoveBy(TVkClient& c, unsigned id) { Window(c).Move(id == CM_CHAIN_UP ? -1 : 1); }
void ToggleDisabled(TVkClient& c, unsigned) { Window(c).ToggleDisabled(); }
void Undo(TVkClient& c, unsigned) { Window(c).Undo(); }
void Redo(TVkClient& c, unsigned) { Window(c).Redo(); }
void Save(TVkClient& c, unsigned) { Window(c).Save(); }

constexpr TAdditionCommand kCommands[] = {
    {CM_CHAIN_WINDOW, "chain", "手順の一覧(&L)",
     "全武装から今の一覧までの手順を並べ、見直し・変更・やり直しのできるウィンドウを表示する／隠す", ToggleWindow,
     ChainCheck},
};

// The key names after "\t" are only text: TVkChainLines::EvKeyDown handles the keys, so a changed
// key must be changed in both places.
constexpr TAdditionCommand kWindowCommands[] = {
    {CM_CHAIN_CHANGE, "line", "変更(&C)...\tEnter", "選んだ手順のダイアログをその値で開き直し、手順を変える", Change,
     WhileChangeable},
    {CM_CHAIN_DELETE, "line", "削除(&D)\tDel", "選んだ手順を手順の一覧から除く", Remove, WhileStepChosen},
    {CM_CHAIN_UP, "line", "上へ(&U)\tAlt+↑", "選んだ手順を一つ前に移す", MoveBy, WhileUpIsFree},
    {CM_CHAIN_DOWN, "line", "下へ(&N)\tAlt+↓", "選んだ手順を一つ後ろに移す", MoveBy, WhileDownIsFree},
    {CM_CHAIN_DISABLE, "line", "無効にする(&I)\tSpace", "選んだ手順を残したまま飛ばす（もう一度選ぶと元に戻る）",
     ToggleDisabled, DisabledCheck},
    {CM_CHAIN_UNDO, "history", "元に戻す(&Z)\tCtrl+Z", "手順の一覧の変更か、抽出・並び替えの手順を一つ取り消す", Undo,
     WhileUndoableHere},
    {CM_CHAIN_REDO, "history", "やり直し(&Y)\tCtrl+Y", "取り消した変更か手順をやり直す", Redo, WhileRedoableHere},
    {CM_CHAIN_SAVE, "file", "保存(&S)...", "手順の一覧の手順をファイルに保存する（無効にした手順はコメント行になる）",
     Save, WhileLoaded},
};

}  // namespace

std::span<const TAdditionCommand> TChainWindow::Commands() { return kCommands; }

std::span<const TAdditionCommand> TChainWindow::WindowCommands() { return kWindowCommands; }

TChainWindow& TChainWindow::Of(const TVkClient& client) { return client.Additions().Get<TChainWindow>(); }

bool TChainWindow::Shown() const { return frame_ && frame_->IsWindowVisible(); }

std::optional<std::size_t> TChainWindow::ChosenStep() const {
  const int line = lines_ ? lines_->GetSelIndex() : LB_ERR;
  if (line < 1 || static_cast<std::size_t>(line) > editor_.Steps().size()) return std::nullopt;
  return static_cast<std::size_t>(line - 1);
}

void TChainWindow::Make() {
  if (frame_) return;
  auto* lines = new TVkChainLines(*this);
  auto* frame = new TChainChild(*this, Client(), lines);
  CreateAdditionFrame(Client(), *frame, "ChainRect", "Chainflags", 1);
  lines->SetWindowFont(*Client().DisplayFont, false);
  lines->MeasureLines();
  // Set only once the frame is complete: until then Shown is false and LineChosen returns at once,
  // so nothing called while the frame is being created works on half-made windows.
  lines_ = lines;
  frame_ = frame;
  ShowLines();
}

void TChainWindow::Toggle() {
  if (Shown()) {
    // The preview ends before the window hides, so the weapon list is not left partway through the
    // chain with no line to show it.
    ToTheEnd();
    frame_->Show(SW_HIDE);
    return;
  }
  Make();
  frame_->Show(SW_SHOWNORMAL);
  frame_->Activate();
  // ShowLines does nothing while the window is hidden, so the lines may be out of date; without a
  // shown revision the next call refills them all.
  shown_revision_.reset();
  ShowLines();
}

void TChainWindow::ShowLines() {
  if (!Shown()) return;
  const std::vector<TChainLine>& lines = editor_.Lines();
  // Makes LineChosen ignore choices the update itself causes, which would otherwise fill the
  // client's list again from within its filling.
  filling_ = true;
  // A step one more is a line more while it fits the columns: a step costs
  // the same however long the chain is.
  const std::size_t count = static_cast<std::size_t>(lines_->GetCount());
  // The box holds one line more than there are steps, the start line. With three steps shown it
  // has 4; a fourth step makes `lines` 4 as well, and only that line is appended. A line too wide
  // for the columns, a changed revision or any other count refills the box. An edit that keeps the
  // number of steps is therefore noticed by its revision alone.
  std::optional<std::string> added;
  if (shown_revision_ == editor_.Revision() && count == lines.size())
    added = lines.empty() ? std::nullopt : ChainWindowLine(lines.back(), lines.size(), columns_);
  if (shown_revision_ == editor_.Revision() && count == lines.size() + 1) {
    // As they are: a choice on them may still be being made.
  } else if (added && shown_revision_ == editor_.Revision()) {
    lines_->AddString(added->c_str());
  } else {
    columns_ = ChainWindowColumns(lines);
    lines_->ClearList();
    for (const std::string& line : ChainWindowLines(lines, SelectionRing.AllCount)) lines_->AddString(line.c_str());
    shown_revision_ = editor_.Revision();
  }
  // A preview of n steps is line n; without one the last line is chosen, the list as the whole
  // chain leaves it.
  const int chosen = static_cast<int>(editor_.Previewed().value_or(lines.size()));
  if (lines_->GetSelIndex() != chosen) lines_->SetSelIndex(chosen);
  filling_ = false;
}

// `count` is how many steps are applied, not an index: 0 is the start, and the number of steps or
// more is the end. The list is filled even when the preview stays the same, and through ListFilled
// that also brings the lines up to date.
void TChainWindow::ShowAfter(std::size_t count) {
  if (count < editor_.Steps().size()) {
    if (editor_.Previewed() != count) editor_.Preview(count);
  } else {
    editor_.EndPreview();
  }
  Client().FillList();
}

void TChainWindow::LineChosen() {
  if (filling_ || !lines_) return;
  const int line = lines_->GetSelIndex();
  if (line >= 0) ShowAfter(static_cast<std::size_t>(line));
}

void TChainWindow::ToTheEnd() { ShowAfter(editor_.Steps().size()); }

// The dialogs work on a copy, because AskStep may have stored new distances before a later dialog
// is cancelled. Only an accepted and different step reaches the editor, so a cancelled or
// unchanged one replaces nothing. The list goes to the end in each of these cases.
void TChainWindow::Change() {
  const auto index = ChosenStep();
  if (!index) return;
  const TChainStep old = *editor_.Steps()[*index].Step;
  TChainStep changed = old;
  if (HasDialogs(old.Step) && AskStep(Client(), changed.Step, true) && !(changed == old))
    editor_.Replace(*index, changed);
  ToTheEnd();
}

// Removing step 1 of five shows the list after 2 steps, and removing the last, index 4, shows it
// after min(5, 4) = 4, the new end.
void TChainWindow::Remove() {
  const auto index = ChosenStep();
  if (!index || !editor_.Remove(*index)) return;
  // The line the step stood on, now its next one's.
  ShowAfter(std::min(*index + 1, editor_.Steps().size()));
}

void TChainWindow::Move(int by) {
  const auto index = ChosenStep();
  // Index 0 is unsigned, so moving it up would wrap round to a huge number; WhileDownIsFree keeps
  // the command off the last step.
  if (!index || (by < 0 && *index == 0)) return;
  const std::size_t to = by < 0 ? *index - 1 : *index + 1;
  if (editor_.Move(*index, to)) ShowAfter(to + 1);
}

void TChainWindow::ToggleDisabled() {
  const auto index = ChosenStep();
  if (index && editor_.SetDisabled(*index, !editor_.Steps()[*index].Disabled)) ShowAfter(*index + 1);
}

void TChainWindow::Undo() {
  if (editor_.Undo()) ToTheEnd();
}

void TChainWindow::Redo() {
  if (editor_.Redo()) ToTheEnd();
}

void TChainWindow::Save() {
  // Takes in the steps made so far before the file is written; this command also runs from the
  // list's menu, when this window may never have been made.
  editor_.Follow();
  const std::optional<TChosenFile> chosen = AskSaveFile(Client(), kChainSave);
  if (!chosen) return;
  const TProgram* program = TProgram::Current();
  const std::string data_file = program && program->OpenFileData.FileName ? program->OpenFileData.FileName : "";
  TellSaveFailed(Client(), chosen->Path,
                 WriteFileAtomically(chosen->Path, ListedChainFileText(editor_.Steps(), ShownFileName(data_file))));
}

// Reading, parsing and checking all come before the first change, so a refused file leaves the
// chain and the list alone. The window is shown before the list is filled, because ShowLines skips
// a hidden one.
void TChainWindow::Run() {
  const std::optional<std::string> chosen = AskOpenFile(Client(), kChainRun);
  if (!chosen) return;
  const std::string& path = *chosen;
  const TSmallFile file = ReadSmallFile(path, kChainFileLimit);
  if (!file.Ok) return TellNotRun(Client(), path, file.Error);
  const TStepParse parsed = ReadStepLines(file.Bytes);
  if (parsed.Error) return TellNotRun(Client(), path, JapaneseText(*parsed.Error));
  if (auto refused = CheckChain(parsed)) return TellNotRun(Client(), path, JapaneseText(*refused));
  // The run starts where the ring holds the whole chain, as after any step.
  editor_.EndPreview();
  TListing listing;
  listing.ChainFile(parsed);
  editor_.Take(listing.Steps(), listing.Counts());
  KeepingTheKeyboard(Client(), [&] {
    Make();
    if (!Shown()) frame_->Show(SW_SHOWNORMAL);
  });
  shown_revision_.reset();
  Client().FillList();
}

void TChainWindow::CatalogShown() {
  if (!ReadExtraFlag("Chain", false)) return;
  Make();
  // The list stays the active window, as the catalog windows leave it.
  if (Client().ListChild) Client().ListChild->Activate();
}

// The chain the reload left is counted on the new file; the chains before
// it, with the steps it could not take, are Ctrl+Z away.
void TChainWindow::CatalogReplaced(const std::vector<int16_t>&) {
  editor_.CatalogChanged();
  Client().FillList();
}

void TChainWindow::ListFilled() {
  // Follow comes first, so that the preview and the lines are read from an editor that is up to
  // date. The preview's text is put before the caption as it stands, so each filling must start
  // from a fresh caption or the texts would pile up.
  editor_.Follow();
  if (const auto count = editor_.Previewed(); count && Client().ListChild)
    Client().ListChild->SetWindowText(
        (PreviewCaption(*count, editor_.Steps().size()) + Client().ListChild->GetWindowTextString()).c_str());
  ShowLines();
}

void TChainWindow::BeforeStep() {
  // A step never acts on a list the chain does not end with.
  if (editor_.Previewed()) ToTheEnd();
}

void TChainWindow::FontChanged(const TFont& font) {
  // Nothing to do before the window is made: Make takes the client's current font.
  if (!lines_) return;
  lines_->SetWindowFont(font, false);
  lines_->Invalidate(true);
}

void TChainWindow::WriteSettings(TSettingsWrites& writes) const {
  writes.Write(kExtrasSection, "Chain", Shown() ? "1" : "0");
  // If the window was never made in this run, no placement is written and the one kept earlier
  // stays.
  if (frame_) WritePlacement(writes, *frame_, "ChainRect", "Chainflags", kExtrasSection);
}
