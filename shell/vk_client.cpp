/*
 * Sets the client up from the saved settings, loads a catalog, and keeps the list and detail
 * windows in step with the selection. Commands pass through one table of rows, and whatever it
 * does not know goes on to the base class. A step runs in RunStep, which has FillList put the
 * prepared record_lines_ in the order CurrentListOrder gives; that call also fills LineRecord, by
 * which a list line is later turned back into a record. ReloadCatalog swaps the data under the
 * existing windows, so record_lines_ must be remade before the next FillList. The additions are
 * told as these stages pass.
 */
#include "shell/vk_client.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/profile.h"
#include "base/sjis.h"
#include "data/catalog_diff.h"
#include "data/reader.h"
#include "platform/file_name.h"
#include "platform/module.h"
#include "resources/ids.h"
#include "selection/damage.h"
#include "selection/range_transfer.h"
#include "selection/selection_ring.h"
#include "selection/step_chain.h"
#include "shell/addition.h"
#include "shell/command_families.h"
#include "shell/enable_rules.h"
#include "shell/program.h"
#include "shell/settings.h"
#include "shell/vk_windows.h"
#include "text/detail_text.h"
#include "text/list_text.h"

namespace {
constexpr uint32_t kFontDialogFlags = CF_SCREENFONTS | CF_FIXEDPITCHONLY | CF_FORCEFONTEXIST;  // 0x14001
constexpr uint32_t kOpenFlags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;    // 0x1006

const TSjisText kAllFilesFilter("すべてのﾌｧｲﾙ (*.*)|*.*|");
const TSjisText kDetailCaption("武装データ");
const TSjisText kChainNotReplayed("新しいデータでは手順をたどれないため、全ての武装を表示します。");

void Open(TVkClient& c, unsigned) { c.CmOpen(); }
void Font(TVkClient& c, unsigned) { c.CmFont(); }

constexpr TVkClientRow kClientRows[] = {
    {CM_OPEN_WEAPON_DATA, CM_OPEN_WEAPON_DATA, Open, WhileNotLoaded},
    {CM_FONT, CM_FONT, Font, Always<TVkClient>},
};

}  // namespace

void WhileNotLoaded(TVkClient& c, TCommandEnabler& ce) { ce.Enable(!c.Loaded); }
void WhileLoaded(TVkClient& c, TCommandEnabler& ce) { ce.Enable(c.Loaded != 0); }
void WhileUndoable(TVkClient& c, TCommandEnabler& ce) { ce.Enable(c.Loaded && SelectionRing.CanUndo()); }

// One rule serves both items of the pair: the check falls where "this is the ascending item"
// equals "ascending is on". With SortAscending 0 the ascending item gives true == false and is
// unchecked, the other gives false == false and is checked.
void SortDirection(TVkClient&, TCommandEnabler& ce) {
  const bool ascending = RangeTransfer.SortAscending != 0;
  ce.Enable(true);
  ce.SetCheck((ce.GetId() == CM_SORT_ASCENDING) == ascending ? BF_CHECKED : BF_UNCHECKED);
}

// The formula ids must run on from CM_DAMAGE_POWER in the order of DamageMode: mode 2 checks the
// item CM_DAMAGE_POWER + 2, and ids numbered otherwise would put the check on another item.
void DamageFormula(TVkClient&, TCommandEnabler& ce) {
  ce.Enable(true);
  ce.SetCheck(ce.GetId() == CM_DAMAGE_POWER + static_cast<unsigned>(RangeTransfer.DamageMode) ? BF_CHECKED
                                                                                              : BF_UNCHECKED);
}

// Built at the first call and kept, so that Dispatch and Enable look a command up in the same
// rows.
const TCommandTable<TVkClient>& TVkClient::Commands() {
  static const TCommandTable<TVkClient> kTable{kClientRows, CatalogStepRows(), SaveListRows(), AdditionRoutes()};
  return kTable;
}

TVkClient::TVkClient(TModule* module) : TMDIClient(module) {
  int16_t ascending = 0, mode = 0;
  int16_t* const options[] = {&ascending, &mode};
  // With no stored value "1 0" gives ascending order and mode 0; a value of one number leaves the
  // mode at the 0 set above.
  ScanNumbers(ReadSetting("Option", "Select", "1 0", 81).c_str(), options, 2);
  RangeTransfer.SortAscending = ascending;
  SetDamageMode(mode);

  // Numbers missing from "Size" keep the defaults.
  int16_t height = 0, width = 0, pitch = 1;
  int16_t* const size[] = {&height, &width, &pitch};
  ScanNumbers(ReadSetting("Font", "Size", "0 0 1", 81).c_str(), size, 3);
  const std::string face = ReadSetting("Font", "FaceName", "", 80);
  // A face name has LF_FACESIZE (32) bytes with its terminator, so 31 are left for text. The cut
  // is made as Shift-JIS, where a character may take two bytes.
  const std::string_view fitted = SjisPrefix(face, LF_FACESIZE - 1);
  DisplayFont = new TFont(std::string(fitted).c_str(), height, width, 0, 0, FW_NORMAL,
                          static_cast<uint8_t>(pitch & 0xFF), 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, PROOF_QUALITY);
  // Taken back from the font just made, so that the font dialog starts from it and the close
  // writes it even when the user never chose another.
  FontData.LogFont = DisplayFont->GetObject();
  FontData.Flags = kFontDialogFlags;
  additions_ = std::make_unique<TAdditions>(*this);
}

// additions_ is destroyed after this body has run, so an addition's destructor must not use
// DisplayFont.
TVkClient::~TVkClient() { delete DisplayFont; }

void TVkClient::SetupWindow() {
  TMDIClient::SetupWindow();
  if (TProgram* program = TProgram::Current()) {
    program->OpenFileData.Flags = kOpenFlags;
    program->OpenFileData.SetFilter(kAllFilesFilter.c_str());
  }
}

// The additions are asked first, since they may still refuse, and then no setting has been
// written. The base class is asked after the commit, so its refusal leaves the settings stored.
bool TVkClient::CanClose() {
  if (!additions_->CanClose()) return false;
  TSettingsWrites writes;
  WriteCloseSettings(writes);
  writes.Commit();
  return TMDIClient::CanClose();
}

void TVkClient::WriteCloseSettings(TSettingsWrites& writes) const {
  if (TProgram* program = TProgram::Current()) program->WriteFrameSettings(writes);
  writes.Write("Option", "Select", Numbers({RangeTransfer.SortAscending, RangeTransfer.DamageMode}));
  // Without a catalog there are no windows to place: the stored placements, font and keys of the
  // additions stay as they are.
  if (Loaded) {
    if (DetailChild) WritePlacement(writes, *DetailChild, "EdRect", "Edflags");
    if (ListChild) WritePlacement(writes, *ListChild, "LsRect", "Lsflags");
    additions_->WriteSettings(writes);
    const LOGFONT& lf = FontData.LogFont;
    if (lf.lfFaceName[0]) {
      // strnlen, because the name may fill the whole array and then has no terminator.
      writes.Write("Font", "FaceName", std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE)));
      writes.Write("Font", "Size", Numbers({lf.lfHeight, lf.lfWidth, lf.lfPitchAndFamily}));
    }
  }
}

// A null hWndCtl marks a menu command or an accelerator, and the additions hear of it after its
// handler has run. Notifications of the list end here even when nothing acts on them; what remains
// goes to the base class.
bool TVkClient::EvCommand(unsigned id, HWND hWndCtl, unsigned notify_code) {
  if (!hWndCtl && Commands().Dispatch(*this, id)) {
    additions_->CommandDone();
    return true;
  }
  if (hWndCtl && id == kListId) {
    if (notify_code == LBN_SELCHANGE) ShowDetail();
    if (notify_code == LBN_SETFOCUS || notify_code == LBN_KILLFOCUS) additions_->ListFocusChanged();
    return true;
  }
  return TMDIClient::EvCommand(id, hWndCtl, notify_code);
}

bool TVkClient::EvCommandEnable(TCommandEnabler& ce) {
  return Commands().Enable(*this, ce) || TMDIClient::EvCommandEnable(ce);
}

// The flags are put together anew at each call, since the dialog starts from LogFont only when
// that names a face. Before a load both window pointers are null and are passed over; the windows
// take DisplayFont when they are made.
void TVkClient::CmFont() {
  FontData.Flags = kFontDialogFlags;
  if (FontData.LogFont.lfFaceName[0]) FontData.Flags |= CF_INITTOLOGFONTSTRUCT;
  TChooseFontDialog dialog(this, FontData);
  if (dialog.Execute() != IDOK) return;
  TFont* chosen = new TFont(FontData.LogFont);
  delete DisplayFont;
  DisplayFont = chosen;
  for (TWindow* w : {static_cast<TWindow*>(DetailWnd), static_cast<TWindow*>(ListWnd)}) {
    if (!w) continue;
    w->SetWindowFont(*DisplayFont, false);
    w->Invalidate(true);
  }
  additions_->FontChanged(*DisplayFont);
}

void TVkClient::CmOpen() {
  TProgram* program = TProgram::Current();
  // One catalog per run, however the command arrives.
  if (!program || Loaded) return;
  program->OpenFileData.SetFileName("");
  TFileOpenDialog dialog(this, program->OpenFileData);
  if (dialog.Execute() == IDOK) LoadWeaponData();
}

namespace {
// Asks along the route a menu item's state takes, so a drop obeys whatever enables or disables the
// open command there.
bool OpenOffered() {
  TApplication* app = TApplication::Current();
  if (!app) return false;
  TCommandEnabler ce(CM_OPEN_WEAPON_DATA);
  app->RouteCommandEnable(ce);
  return ce.IsEnabled();
}
}  // namespace

bool TVkClient::CanDropFiles(std::size_t count) const { return count == 1 && !Loaded && OpenOffered(); }

// Tested again at the drop itself, which also makes front() valid: exactly one path has come.
void TVkClient::EvDropFiles(const std::vector<std::string>& paths) {
  if (CanDropFiles(paths.size())) LoadWeaponData(paths.front().c_str());
}

// A notice comes with a file that was read well, so it is told and the result is still 0.
int16_t TVkClient::ReadWeaponFile() {
  const TProgram* program = TProgram::Current();
  const std::string path = program && program->OpenFileData.FileName ? program->OpenFileData.FileName : "";
  const TLoadOutcome outcome = ::ReadWeaponFile(path);
  if (outcome.Ok()) {
    if (!outcome.Notice.empty()) Tell(GetHandle(), outcome.Notice);
    return 0;
  }
  TellLoadFailure(outcome);
  return 1;
}

void TVkClient::TellLoadFailure(const TLoadOutcome& outcome) const {
  std::string text = outcome.Message;
  if (outcome.Status == TLoadStatus::CannotRead) {
    // The resource's text around the name, which the file system keeps in
    // its own bytes.
    std::string format = GetModule()->LoadString(IDS_CANNOT_READ_FILE);
    // The name replaces the directive as plain text, so a % within it is not taken for another
    // directive. Without a %s in the resource the outcome's own message is told.
    const std::size_t at = format.find("%s");
    if (at != std::string::npos) {
      format.replace(at, 2, FileNameToSjis(outcome.FileName.c_str()));
      text = format;
    }
  }
  Tell(GetHandle(), text);
}

bool TVkClient::ReloadCatalog(TCatalog catalog) {
  if (!Loaded || !ListWnd || !DetailWnd) return false;
  if (!catalog.Outcome.Ok()) {
    TellLoadFailure(catalog.Outcome);
    return false;
  }
  // Asked before anything is changed, as an addition may hold unsaved work and refuse.
  if (!additions_->CanReplaceCatalog()) return false;
  // The comparison, the chosen weapon, the chain and the path must be taken before InstallCatalog,
  // which puts the new tables in the old ones' place and is handed the catalog by move.
  const TCatalogDiff found = DiffCatalogs(LoadedCatalog(), catalog);
  const int16_t chosen = ChosenWeapon();
  const TStepChain chain = CurrentChain();
  const std::string path = catalog.Outcome.FileName;
  const TLoadOutcome outcome = InstallCatalog(std::move(catalog));
  if (!outcome.Ok()) {
    TellLoadFailure(outcome);
    return false;
  }
  if (TProgram* program = TProgram::Current()) program->OpenFileData.SetFileName(path.c_str());
  // The list lines are made from the new tables before FillList orders them; the old lines would
  // show the previous catalog's weapons.
  record_lines_ = RecordListLines();
  const std::optional<TStepError> refused = ReplayChain(chain);
  FillList();
  // The text still describes a weapon of the old catalog. If the chosen weapon is found again
  // below, choosing it fills the window anew.
  DetailWnd->SetWindowText("");
  additions_->CatalogReplaced(found.Matched);
  if (chosen >= 0 && found.Matched[static_cast<std::size_t>(chosen)] >= 0)
    ChooseWeapon(found.Matched[static_cast<std::size_t>(chosen)]);
  // Messages come last, when the list, the details and the additions agree on the new catalog.
  if (!outcome.Notice.empty()) Tell(GetHandle(), outcome.Notice);
  if (refused)
    Tell(GetHandle(), kChainNotReplayed.str() + "\n" + EncodeSjisReplacing(JapaneseText(*refused)) + "\n" +
                          LabelledChainCaption(chain));
  return true;
}

void TVkClient::LoadWeaponData(const char* path) {
  TProgram* program = TProgram::Current();
  if (!program) return;
  if (path) program->OpenFileData.SetFileName(path);
  if (ReadWeaponFile() != 0) return;
  record_lines_ = RecordListLines();

  auto* detail = new TVkEdit(nullptr, 0, "", 0, 0, 0, 0, 0, true);
  auto* detail_frame = new TVkChild(*this, kDetailCaption.c_str(), detail, false);
  detail_frame->SetIcon(GetModule(), IDI_CATALOG);
  // The placement is read before Create, which makes the window from Attr; true means it was
  // minimised when the settings were written.
  if (ReadPlacement(*detail_frame, "EdRect", "Edflags", "0 0 0 0")) detail_frame->Attr.Style |= WS_MINIMIZE;
  detail_frame->Create();
  DetailWnd = detail;
  DetailChild = detail_frame;
  DetailWnd->SetReadOnly(true);
  DetailWnd->SetWindowFont(*DisplayFont, false);

  auto* list = new TVkList(nullptr, kListId, 0, 0, 0, 0);
  auto* list_frame = new TVkChild(*this, "", list, false);
  list_frame->SetIcon(GetModule(), IDI_CATALOG);
  if (ReadPlacement(*list_frame, "LsRect", "Lsflags", "0 0 0 0")) list_frame->Attr.Style |= WS_MINIMIZE;
  list_frame->Create();
  list_frame->Activate();
  ListWnd = list;
  ListWnd->SetWindowFont(*DisplayFont, false);
  ListChild = list_frame;

  FillList();
  // The list has the keyboard, also when the frame is not yet active again
  // after the open dialog.
  ListChild->Activate();
  // Set before the additions are told: one that changes the catalog from CatalogShown calls
  // ReloadCatalog, which refuses while Loaded is 0.
  Loaded = 1;
  additions_->CatalogShown();
}

void TVkClient::FillList() {
  if (!ListWnd || !ListChild) return;
  // Disabling the list would push the keyboard focus elsewhere for good.
  const bool focused = ListWnd->HasFocus();
  ListWnd->EnableWindow(false);
  // Views into record_lines_, not copies, so that vector must not change until SetStrings has
  // returned.
  std::vector<std::string_view> lines;
  for (const int16_t record : CurrentListOrder())  // fills LineRecord
    if (record >= 0 && static_cast<std::size_t>(record) < record_lines_.size()) lines.push_back(record_lines_[record]);
  ListWnd->SetStrings(lines);
  // This replaces the whole caption, so a mark an addition had put on it is gone and must be put
  // back in ListFilled.
  ListChild->SetWindowText(ListCaption(static_cast<int>(lines.size())).c_str());
  additions_->ListFilled();
  ListWnd->EnableWindow(true);
  if (focused) ListWnd->SetFocus();
}

// With no line chosen the old text stays and the additions are not told. BuildDetailText is given
// the line, not the record.
void TVkClient::ShowDetail() {
  if (!ListWnd || !DetailWnd) return;
  const int line = ListWnd->GetSelIndex();
  if (line < 0) return;
  std::string text;
  BuildDetailText(text, static_cast<int16_t>(line));
  DetailWnd->SetWindowText(text.c_str());
  additions_->ChoiceChanged();
}

int16_t TVkClient::ChosenWeapon() const {
  if (!ListWnd) return -1;
  const int line = ListWnd->GetSelIndex();
  // Checked against the table's limit as well as the list's count before LineRecord is indexed.
  if (line < 0 || line >= kMaxWeapons || line >= ListWnd->GetCount()) return -1;
  return LineRecord[line];
}

bool TVkClient::ChooseWeapon(int16_t record) {
  if (!ListWnd || record < 0) return false;
  const int count = std::min(ListWnd->GetCount(), kMaxWeapons);
  for (int line = 0; line < count; ++line) {
    if (LineRecord[line] != record) continue;
    ListWnd->SetSelIndex(line);
    return true;
  }
  return false;
}

// BeforeStep is called even for a step that is then refused. StepMade hears of an applied step
// before the list is refilled, and a step that leaves the list alone costs no refill.
TStepRefusal TVkClient::RunStep(const TCatalogStep& step) {
  additions_->BeforeStep();
  const TStepRefusal refusal = TakeStep(step);
  if (refusal != TStepRefusal::None) return refusal;
  if (StepMade) StepMade(step);
  if (ChangesTheList(step)) FillList();
  return refusal;
}
