/*
 * Compares a second data file with the loaded catalog and lists the weapons added, removed and
 * changed, with a check box for each kind; a further command replaces the loaded catalog with
 * another file. The compared catalog is kept by the addition, while the loaded one is looked up
 * anew at each fill. Fill does all the work: it compares the two, writes the headings and rebuilds
 * the list, and it needs the window made first. A click on a line goes back through a table of
 * shown lines to the weapon, which is then chosen in the client.
 */
#include "shell/version_diff_window.h"

#include <string>

#include "base/sjis.h"
#include "platform/file_name.h"
#include "platform/frame.h"
#include "resources/ids.h"
#include "shell/addition_windows.h"
#include "shell/enable_rules.h"
#include "shell/file_choice.h"
#include "shell/program.h"
#include "shell/settings.h"
#include "shell/vk_client.h"
#include "shell/vk_windows.h"

namespace {

const TSjisText kCaption("版の比較");
const TSjisText kOpenTitle("別のデータを開く");
const TSjisText kCompareTitle("比べるデータを開く");
const TSjisText kOlder("比べたデータ：");
const TSjisText kNewer("読み込み中のデータ：");
const TSjisText kCountOpen("（");
const TSjisText kCountClose("件）");
const TSjisText kSame("違いはありません。");
const TSjisText kSumSeparator("・");
// Fill and the check boxes use the same index, so a new kind needs a name here and a change to
// each loop and array of three.
const TSjisText kKindNames[] = {TSjisText("追加"), TSjisText("削除"), TSjisText("変更")};  // by TChangeKind
const TSjisText kCount("件");
const TSjisText kRemovedNotLoaded("削除された武装は読み込み中のデータにありません。");
const TSjisText kNotListed("この武装は今の一覧にありません（全ての抽出を取消すと選べます）。");

// The boxes take three ids in a row, 2 to 4, so another control's id has to lie outside them.
enum : int { kLinesId = 1, kFirstBoxId = 2 };

// The open command's filter, on a record of its own so that OpenFileData
// names the loaded file only, in the folder another data file was last
// chosen from; the chosen path, or empty.
std::string AskDataFile(TVkClient& client, const TSjisText& title) {
  const TProgram* program = TProgram::Current();
  if (!program) return {};
  const TFileKind kind{title.c_str(), program->OpenFileData.Filter, nullptr, "DataFolder", false};
  return AskOpenFile(client, kind).value_or(std::string());
}

void OpenOther(TVkClient& c, unsigned) {
  const std::string path = AskDataFile(c, kOpenTitle);
  // The catalog carries its Outcome along, so the client receives a failed read together with its
  // reason.
  if (!path.empty()) c.ReloadCatalog(ReadCatalog(path));
}

void CompareOther(TVkClient& c, unsigned) {
  const std::string path = AskDataFile(c, kCompareTitle);
  if (path.empty()) return;
  TCatalog other = ReadCatalog(path);
  // A file that cannot be read ends here, before the window is touched, so an earlier comparison
  // stays on view. A notice, by contrast, is told and the comparison goes on.
  if (!other.Outcome.Ok()) return c.TellLoadFailure(other.Outcome);
  if (!other.Outcome.Notice.empty()) Tell(c.GetHandle(), other.Outcome.Notice);
  TVersionDiffWindow::Of(c).Compare(std::move(other));
}

constexpr TAdditionCommand kCommands[] = {
    {CM_OPEN_OTHER_DATA, "datafile", "別のデータを開く(&O)...",
     "別の武装データのファイルを読み込み、今のデータと入れ替える", OpenOther, WhileLoaded},
    {CM_COMPARE_OTHER_DATA, "datafile", "別のデータと比べる(&D)...",
     "別の武装データのファイルと比べ、追加・削除・変更された武装を版の比較ウィンドウに表示する", CompareOther,
     WhileLoaded},
};

// Closing the window hides it; comparing again shows it.
class TVkDiffChild : public TVkChild {
 public:
  TVkDiffChild(TMDIClient& parent, TWindow* client) : TVkChild(parent, kCaption.c_str(), client, false) {}
  // Returning false keeps the window from being destroyed, so the owner's pointers to the frame
  // and pane stay good for the next comparison.
  bool EvClose() override {
    Show(SW_HIDE);
    return false;
  }
};

std::string FileHeading(const TSjisText& label, const TCatalog& catalog) {
  return label.str() + FileNameToSjis(catalog.Outcome.FileName.c_str()) + kCountOpen.str() +
         std::to_string(catalog.Count()) + kCountClose.str();
}

void SetStatusText(const std::string& sjis) {
  const TProgram* program = TProgram::Current();
  if (TStatusBar* bar = program && program->Frame() ? program->Frame()->GetStatusBar() : nullptr)
    bar->SetText(sjis.c_str());
}

}  // namespace

// --- the pane

TVkDiffPane::TVkDiffPane(TVersionDiffWindow& owner) : TBoxWindow(nullptr), owner_(owner) {
  // From the top: the compared file, the loaded file and the sum of changes, as Fill numbers them.
  for (TStatic*& heading : headings_) heading = new TStatic(this, 0, "", 0, 0, 0, 0);
  auto* row = new TBoxWindow(this, TDirection::Row);
  for (int kind = 0; kind < 3; ++kind) {
    boxes_[kind] = new TCheckBox(row, kFirstBoxId + kind, kKindNames[kind].c_str(), 0, 0, 0, 0);
    boxes_[kind]->Check();
  }
  lines_ = new TListBox(this, kLinesId, 0, 0, 0, 0);
  // A sorted list box would place lines by their text, and a selected index would no longer lead
  // to the right entry of shown_lines_. The style has to be changed before the control is created.
  lines_->Attr.Style &= ~LBS_SORT;
  SetStretched(lines_);
}

bool TVkDiffPane::EvCommand(unsigned id, HWND hWndCtl, unsigned notify_code) {
  // Without a control handle this is a menu or accelerator command, not one of the pane's
  // controls, and it is passed on.
  if (!hWndCtl) return false;
  if (id == kLinesId && notify_code == LBN_SELCHANGE) {
    owner_.LineChosen(lines_->GetSelIndex());
  } else if (id >= kFirstBoxId && id < kFirstBoxId + 3 && notify_code == BN_CLICKED) {
    // The id less the first box's id is the kind: id 4 gives 2, the changed weapons.
    const int kind = static_cast<int>(id) - kFirstBoxId;
    owner_.Show(static_cast<TChangeKind>(kind), boxes_[kind]->GetCheck() == BF_CHECKED);
  }
  return true;
}

// --- the addition

std::span<const TAdditionCommand> TVersionDiffWindow::Commands() { return kCommands; }

TVersionDiffWindow& TVersionDiffWindow::Of(const TVkClient& client) {
  return client.Additions().Get<TVersionDiffWindow>();
}

void TVersionDiffWindow::Make() {
  if (frame_) return;
  auto* pane = new TVkDiffPane(*this);
  auto* frame = new TVkDiffChild(Client(), pane);
  CreateAdditionFrame(Client(), *frame, "DiffRect", "Diffflags", 1);
  pane->Lines().SetWindowFont(*Client().DisplayFont, false);
  pane_ = pane;
  frame_ = frame;
}

// Takes the catalog over, since Fill needs it again whenever a box is clicked or the loaded
// catalog is replaced.
void TVersionDiffWindow::Compare(TCatalog other) {
  other_ = std::move(other);
  Make();
  Fill();
  // Shown only if hidden or minimized, so a visible window keeps its size and state.
  if (!frame_->IsWindowVisible() || frame_->IsIconic()) frame_->Show(SW_SHOWNORMAL);
  frame_->Activate();
  // The lines take the keyboard, to be walked with the arrow keys.
  pane_->Lines().SetFocus();
}

void TVersionDiffWindow::Fill() {
  const TCatalog& loaded = LoadedCatalog();
  // The compared file is the older side: a weapon found only in the loaded catalog counts as
  // added.
  const TCatalogDiff diff = DiffCatalogs(other_, loaded);
  lines_ = DiffLines(diff, other_, loaded, true);
  pane_->Heading(0).SetWindowText(FileHeading(kOlder, other_).c_str());
  pane_->Heading(1).SetWindowText(FileHeading(kNewer, loaded).c_str());
  int counts[3] = {};
  for (const TWeaponChange& change : diff.Changes) ++counts[static_cast<int>(change.Kind)];
  std::string sum;
  // Kinds without changes are left out, so counts of 2, 0 and 5 give "追加 2件・変更 5件". The sum covers
  // hidden kinds too, as it does not look at the check boxes.
  for (int kind = 0; kind < 3; ++kind) {
    if (counts[kind] == 0) continue;
    if (!sum.empty()) sum += kSumSeparator.str();
    sum += kKindNames[kind].str() + " " + std::to_string(counts[kind]) + kCount.str();
  }
  pane_->Heading(2).SetWindowText(diff.Same() ? kSame.c_str() : sum.c_str());

  TListBox& list = pane_->Lines();
  list.ClearList();
  shown_lines_.clear();
  for (std::size_t k = 0; k < lines_.size(); ++k) {
    if (!Showing(lines_[k].Kind)) continue;
    list.AddString(EncodeSjisReplacing(lines_[k].Text).c_str());
    shown_lines_.push_back(k);
  }
}

// Sets the box as well, so a call that does not come from a click leaves it in step with the list.
void TVersionDiffWindow::Show(TChangeKind kind, bool shown) {
  shown_[static_cast<int>(kind)] = shown;
  if (pane_) {
    pane_->KindBox(kind).SetCheck(shown ? BF_CHECKED : BF_UNCHECKED);
    Fill();
  }
}

// An index of -1, for no selection, is ignored. A negative After marks a removed weapon, which has
// no record to choose; for one missing from the current list the status bar says why nothing was
// chosen.
void TVersionDiffWindow::LineChosen(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= shown_lines_.size()) return;
  const TDiffLine& line = lines_[shown_lines_[static_cast<std::size_t>(index)]];
  if (line.After < 0)
    SetStatusText(kRemovedNotLoaded.str());
  else if (!Client().ChooseWeapon(line.After))
    SetStatusText(kNotListed.str());
}

void TVersionDiffWindow::CatalogReplaced(const std::vector<int16_t>&) {
  // The old lines hold record numbers of the catalog just replaced, so they must be made again
  // before one is clicked.
  if (pane_) Fill();
}

void TVersionDiffWindow::FontChanged(const TFont& font) {
  if (!pane_) return;
  pane_->Lines().SetWindowFont(font, false);
  pane_->Lines().Invalidate(true);
}

void TVersionDiffWindow::WriteSettings(TSettingsWrites& writes) const {
  // A window never made leaves the placement already in the settings untouched.
  if (frame_) WritePlacement(writes, *frame_, "DiffRect", "Diffflags", kExtrasSection);
}
