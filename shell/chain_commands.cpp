#include "shell/chain_commands.h"

#include <algorithm>
#include <optional>
#include <string>

#include "base/atomic_file.h"
#include "base/sjis.h"
#include "platform/frame.h"
#include "resources/ids.h"
#include "selection/step_chain.h"
#include "shell/chain_window.h"
#include "shell/command_families.h"
#include "shell/enable_rules.h"
#include "shell/file_choice.h"
#include "shell/program.h"
#include "shell/vk_client.h"
#include "shell/vk_windows.h"
#include "spreadsheet/table_file.h"

namespace {

// The types in the order of kTableFormats.
const TSjisText kTableFilter(
    "TSV ﾌｧｲﾙ (*.tsv)|*.tsv|CSV ﾌｧｲﾙ (*.csv)|*.csv|CSV (Excel) (*.csv)|*.csv|JSON ﾌｧｲﾙ (*.json)|*.json|"
    "Excel ﾌﾞｯｸ (*.xlsx)|*.xlsx||");
const TSjisText kExportTitle("一覧の書き出し");

const TFileKind kExport{kExportTitle.c_str(), kTableFilter.c_str(), "vk_list.tsv", "ExportFolder", true};

// The chain window keeps the chain, disabled steps and all.
void SaveSteps(TVkClient& client, unsigned) { TChainWindow::Of(client).Save(); }
void RunSteps(TVkClient& client, unsigned) { TChainWindow::Of(client).Run(); }

// The format is the type the save path settles on: a typed extension's, or
// the chosen type's.
void ExportList(TVkClient& client, unsigned) {
  const std::optional<TChosenFile> chosen = AskSaveFile(client, kExport);
  if (!chosen) return;
  const TTableFileType& format = kTableFormats[std::min(chosen->Type, std::size(kTableFormats) - 1)];
  const TTableFile file = SelectionTableFile(format.Format);
  TellSaveFailed(client, chosen->Path,
                 file.Ok ? WriteFileAtomically(chosen->Path, file.Bytes) : TWriteResult{false, file.Error});
}

// The chain as the tooltip and the status bar show it.
std::string ChainText() { return LabelledChainCaption(CurrentChain()); }

constexpr TAdditionCommand kCommands[] = {
    {CM_SAVE_STEPS, "chain", "手順を保存(&T)...", "全ての抽出を取消してからの抽出と並び替えの手順をファイルに保存する",
     SaveSteps, WhileLoaded},
    {CM_RUN_STEPS, "chain", "手順を実行(&P)...", "保存した手順を全武装から順に実行する", RunSteps, WhileLoaded},
    {CM_EXPORT_LIST, "chain", "一覧を書き出す(&W)...", "表示中の武装を一覧の順にTSV・CSV・JSON・Excel ﾌﾞｯｸで書き出す",
     ExportList, WhileLoaded},
};

}  // namespace

std::span<const TAdditionCommand> TChainCommands::Commands() { return kCommands; }

// The tooltip is made when it shows, from the chain then current.
void TChainCommands::CatalogShown() {
  if (Client().ListChild) Client().ListChild->SetCaptionTip(ChainText);
}

void TChainCommands::ListFilled() { ShowInStatusBar(); }

void TChainCommands::ListFocusChanged() { ShowInStatusBar(); }

void TChainCommands::ShowInStatusBar() const {
  const TProgram* program = TProgram::Current();
  TDecoratedMDIFrame* frame = program ? program->Frame() : nullptr;
  const TVkList* list = Client().ListWnd;
  if (frame && list) frame->SetRestingText(list->HoldsFocus ? ChainText().c_str() : "");
}
