#include "shell/velko.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "base/sjis.h"
#include "data/catalog.h"
#include "data/record_pool.h"
#include "dialogs/about.h"
#include "platform/command_table.h"
#include "platform/frame.h"
#include "platform/help.h"
#include "platform/module.h"
#include "resources/ids.h"
#include "shell/settings.h"
#include "shell/vk_client.h"
#include "text/program_state.h"

namespace {
constexpr const char* kHelpFile = "velko.hlp";

const TSjisText kAppName("ＫＲ武装カタログ");
const TSjisText kNoPool("データを置くメモリを用意できませんでした。武装データファイルは読み込めません。");

// Whether the default data file is there to be read. Only a regular file
// counts, and the probe never waits (a FIFO or a device would block a
// plain open).
bool DefaultFileReadable(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return regular;
}

// In ASCII: the name looked for is, and so no other script can match it.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// "wepon.dat", or where the current folder has no such name, the one name
// that differs from it in case only, as a copy from a FAT medium is named
// (WEPON.DAT). Of two or more such names none is taken: either could be
// the wrong catalog, and the open command shows them all.
std::optional<std::string> DefaultDataFile() {
  constexpr const char* kDefault = "wepon.dat";
  struct stat st {};
  if (::lstat(kDefault, &st) == 0 || errno != ENOENT) return kDefault;
  DIR* folder = ::opendir(".");
  if (!folder) return std::nullopt;
  std::optional<std::string> found;
  int matches = 0;
  while (const dirent* entry = ::readdir(folder)) {
    if (SameNameIgnoringCase(entry->d_name, kDefault) && ++matches == 1) found = entry->d_name;
  }
  ::closedir(folder);
  return matches == 1 ? found : std::nullopt;
}

constexpr TCommandRow<TVelko> kHelpRows[] = {
    {CM_HELP_USING, CM_HELP_USING, [](TVelko& app, unsigned) { app.CmHelpUsing(); }, Always<TVelko>},
    {CM_HELP_CONTENTS, CM_HELP_CONTENTS, [](TVelko& app, unsigned) { app.CmHelpContents(); }, Always<TVelko>},
    {CM_ABOUT, CM_ABOUT, [](TVelko& app, unsigned) { app.CmAbout(); }, Always<TVelko>},
};
}  // namespace

const TCommandTable<TVelko>& TVelko::Commands() {
  static const TCommandTable<TVelko> kTable{kHelpRows};
  return kTable;
}

TVelko::TVelko() : TProgram(kAppName.c_str()) { SetDesktopFileName("velko"); }

HWND TVelko::MainHandle() const { return GetMainWindow() ? GetMainWindow()->GetHandle() : nullptr; }

TVelko::~TVelko() {
  if (HelpModeCursor) DestroyCursor(HelpModeCursor);
}

void TVelko::InitMainWindow() {
  LoadSettings();
  CatalogClient = new TVkClient(GetModule());
  auto* frame = new TDecoratedMDIFrame(GetName(), IDM_MAIN, *CatalogClient, true, GetModule());
  frame->SetIcon(GetModule(), IDI_FRAME);
  frame->AssignMenu(IDM_MAIN);
  frame->Attr.AccelTable = IDA_MAIN;
  auto* bar = new TStatusBar(frame, TStatusBar::Recessed,
                             TStatusBar::CapsLock | TStatusBar::NumLock | TStatusBar::ScrollLock | TStatusBar::Overtype,
                             GetModule());
  frame->Insert(*bar, TDecoratedMDIFrame::Bottom);
  SetFrame(frame);

  if (ReadPlacement(*frame, "Rect", "flags", "0 0 600 400")) {
    frame->Attr.Style |= WS_MINIMIZE;
    nCmdShow = SW_SHOWMINIMIZED;
  } else {
    nCmdShow = SW_SHOWNORMAL;
  }
  SetMainWindow(frame);
}

void TVelko::InitInstance() {
  TApplication::InitInstance();
  WeaponCount = 0;
  RecordPool.Create(kRecordPoolRequest, PoolPlatform ? *PoolPlatform : DefaultPoolPlatform());
  if (!RecordPool.Lock()) {
    // Going on with the empty frame; the user can still read help.
    Tell(MainHandle(), kNoPool.str());
    return;
  }
  if (StartFile) {
    CatalogClient->LoadWeaponData(StartFile->c_str());
  } else if (const std::optional<std::string> file = DefaultDataFile(); file && DefaultFileReadable(file->c_str())) {
    CatalogClient->LoadWeaponData(file->c_str());
  }
}

int TVelko::TermInstance(int status) {
  RecordPool.Release();
  return TApplication::TermInstance(status);
}

bool TVelko::CanClose() {
  const bool result = TApplication::CanClose();
  if (result && HelpOpened) WinHelp(MainHandle(), kHelpFile, HELP_QUIT, 0);
  return result;
}

bool TVelko::ProcessAppMsg(MSG& msg) {
  HWND main = MainHandle();
  const bool f1_down = GetKeyState(VK_F1) < 0;
  switch (msg.message) {
    case WM_COMMAND:
      if (!HelpMode && !f1_down) return false;
      HelpMode = 0;
      // The help cursor goes with the mode, or it would stay over every window.
      SetCursor(nullptr);
      WinHelp(main, kHelpFile, HELP_CONTEXT, static_cast<uint16_t>(msg.wParam));
      return true;
    case WM_KEYDOWN:
      if (msg.wParam == VK_F1) {
        if (GetKeyState(VK_SHIFT) < 0) {
          HelpMode = 1;
          if (HelpModeCursor) DestroyCursor(HelpModeCursor);
          HelpModeCursor = LoadCursor(GetMainWindow() ? GetMainWindow()->GetModule() : GetModule(), IDCUR_CONTEXT_HELP);
          SetCursor(HelpModeCursor);
        } else {
          WinHelp(main, kHelpFile, HELP_CONTENTS, 0);
        }
        return true;
      }
      if (msg.wParam == VK_ESCAPE && HelpMode) {
        if (HelpModeCursor) DestroyCursor(HelpModeCursor);
        HelpMode = 0;
        HelpModeCursor = nullptr;
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return true;
      }
      return false;
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
    case WM_INITMENU:
      if (!HelpMode) return false;
      SetCursor(HelpModeCursor);
      return true;
    case WM_ENTERIDLE:
      if (msg.wParam != MSGF_MENU || !f1_down) return false;
      HelpMode = 1;
      PostMessage(main, WM_KEYDOWN, VK_RETURN, 0);
      return true;
    default:
      return false;
  }
}

bool TVelko::EvCommand(unsigned id) { return Commands().Dispatch(*this, id) || TApplication::EvCommand(id); }

bool TVelko::EvCommandEnable(TCommandEnabler& ce) {
  return Commands().Enable(*this, ce) || TApplication::EvCommandEnable(ce);
}

void TVelko::CmHelpContents() { HelpOpened = WinHelp(MainHandle(), kHelpFile, HELP_CONTENTS, 0); }

void TVelko::CmHelpUsing() { HelpOpened = WinHelp(MainHandle(), kHelpFile, HELP_HELPONHELP, 0); }

void TVelko::CmAbout() { TAbout(GetMainWindow()).Execute(); }
