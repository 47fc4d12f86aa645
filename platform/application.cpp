#include "platform/application.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <vector>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSessionManager>
#include <QSettings>
#include <QSocketNotifier>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include "platform/accessible_names.h"
#include "platform/font.h"
#include "platform/frame.h"
#include "platform/keyboard_state.h"
#include "platform/mdi.h"
#include "platform/module.h"

namespace {
TApplication* CurrentApp = nullptr;

// The write end of the pipe a signal handler may use: the only thing it does.
int SignalPipe = -1;
// How many end signals came, and whether the close query has written what
// it writes: a signal handler reads and writes nothing else.
volatile sig_atomic_t EndSignals = 0;
volatile sig_atomic_t CloseWritten = 0;

// How long a second end signal waits for the close query to finish before
// the program ends without it.
constexpr unsigned kSecondSignalGraceSeconds = 2;

void OnEndSignal(int signo) {
  const int saved = errno;
  const char byte = static_cast<char>(signo);
  if (SignalPipe >= 0) {
    // A full pipe already holds a wake-up, so a failed write loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(SignalPipe, &byte, 1);
  }
  // A second one (timeout(1) sends its signal twice) lets the writes finish,
  // but no longer than a moment.
  EndSignals = EndSignals + 1;
  if (EndSignals == 2) ::alarm(kSecondSignalGraceSeconds);
  errno = saved;
}

void OnGraceOver(int) { ::_exit(CloseWritten ? 0 : 128 + SIGTERM); }

// From the start to the end of the message loop: SIGTERM and SIGHUP (a
// logout, a service manager, a closed terminal), SIGINT when started from a
// terminal, and the desktop session's end run the close query's writes, as
// closing the main window would, before the program goes; also while a
// message of the start-up is shown. A second signal while they run lets
// them finish and ends the program at most two seconds later.
class TEndRequests {
 public:
  explicit TEndRequests(TApplication& app) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    read_ = fds[0];
    SignalPipe = fds[1];
    notifier_ = new QSocketNotifier(read_, QSocketNotifier::Read);
    QObject::connect(notifier_, &QSocketNotifier::activated, [this, &app] {
      char bytes[16];
      while (::read(read_, bytes, sizeof bytes) > 0) {
      }
      app.EndRequested();
    });
    session_end_ =
        QObject::connect(qApp, &QGuiApplication::commitDataRequest, [&app](QSessionManager&) { app.CanClose(); });
    EndSignals = 0;
    CloseWritten = 0;
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
      if (kSignals[i] == SIGINT && !::isatty(STDIN_FILENO)) continue;
      installed_[i] = ::sigaction(kSignals[i], &action, &old_[i]) == 0;
    }
    struct sigaction grace {};
    grace.sa_handler = OnGraceOver;
    sigemptyset(&grace.sa_mask);
    grace_installed_ = ::sigaction(SIGALRM, &grace, &old_grace_) == 0;
  }
  ~TEndRequests() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
      if (installed_[i]) ::sigaction(kSignals[i], &old_[i], nullptr);
    // A second signal's grace outlives the loop: the program is ending.
    if (grace_installed_ && EndSignals < 2) ::sigaction(SIGALRM, &old_grace_, nullptr);
    QObject::disconnect(session_end_);
    delete notifier_;
    if (read_ >= 0) {
      ::close(SignalPipe);
      ::close(read_);
      SignalPipe = -1;
    }
  }
  TEndRequests(const TEndRequests&) = delete;
  TEndRequests& operator=(const TEndRequests&) = delete;

 private:
  static constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
  int read_ = -1;
  QSocketNotifier* notifier_ = nullptr;
  QMetaObject::Connection session_end_;
  struct sigaction old_[std::size(kSignals)]{};
  bool installed_[std::size(kSignals)] = {};
  struct sigaction old_grace_ {};
  bool grace_installed_ = false;
};

// What Qt is started with: the program's name, which the window system
// knows its windows by (the desktop entry's StartupWMClass), and Qt's own
// options. Qt keeps pointers into them for its whole life.
std::vector<std::string>& QtWords() {
  static std::vector<std::string> words{"velko"};
  return words;
}
int QtArgc = 0;
std::vector<char*> QtArgv;

struct TKeyMap {
  int Qt;
  unsigned Vk;
};
constexpr TKeyMap kKeys[] = {
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},     {Qt::Key_Return, 0x0D},     {Qt::Key_Enter, 0x0D},
    {Qt::Key_Shift, 0x10},     {Qt::Key_Control, 0x11}, {Qt::Key_Alt, 0x12},        {Qt::Key_Pause, 0x13},
    {Qt::Key_CapsLock, 0x14},  {Qt::Key_Escape, 0x1B},  {Qt::Key_Space, 0x20},      {Qt::Key_PageUp, 0x21},
    {Qt::Key_PageDown, 0x22},  {Qt::Key_End, 0x23},     {Qt::Key_Home, 0x24},       {Qt::Key_Left, 0x25},
    {Qt::Key_Up, 0x26},        {Qt::Key_Right, 0x27},   {Qt::Key_Down, 0x28},       {Qt::Key_Insert, 0x2D},
    {Qt::Key_Delete, 0x2E},    {Qt::Key_NumLock, 0x90}, {Qt::Key_ScrollLock, 0x91}, {Qt::Key_Minus, 0xBD},
};

int QtKey(unsigned vk) {
  if (vk >= 0x30 && vk <= 0x39) return Qt::Key_0 + static_cast<int>(vk - 0x30);
  if (vk >= 0x41 && vk <= 0x5A) return Qt::Key_A + static_cast<int>(vk - 0x41);
  if (vk >= 0x70 && vk <= 0x87) return Qt::Key_F1 + static_cast<int>(vk - 0x70);
  for (const TKeyMap& k : kKeys)
    if (k.Vk == vk) return k.Qt;
  return 0;
}

uint8_t AccelModifiers(Qt::KeyboardModifiers mods) {
  uint8_t flags = 0;
  if (mods & Qt::ShiftModifier) flags |= FSHIFT;
  if (mods & Qt::ControlModifier) flags |= FCONTROL;
  if (mods & Qt::AltModifier) flags |= FALT;
  return flags;
}

bool InMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }

QWidget* WidgetOfWindow(QObject* obj) {
  auto* window = qobject_cast<QWindow*>(obj);
  if (!window) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowHandle() == window) return w;
  return nullptr;
}
}  // namespace

unsigned VirtualKey(int key) {
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return 0x30 + static_cast<unsigned>(key - Qt::Key_0);
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 0x41 + static_cast<unsigned>(key - Qt::Key_A);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + static_cast<unsigned>(key - Qt::Key_F1);
  for (const TKeyMap& k : kKeys)
    if (k.Qt == key) return k.Vk;
  return 0;
}

// Sees every input event once, where the window system hands it to one of
// the program's windows, before any widget does: the place of a message
// loop's pre-filter.
class TAppEventFilter : public QObject {
 public:
  explicit TAppEventFilter(TApplication* app) : App(app) {}

  bool eventFilter(QObject* obj, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        if (!obj->isWindowType()) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const unsigned vk = VirtualKey(key->key());
        const bool down = event->type() == QEvent::KeyPress;
        QWidget* target = WidgetOfWindow(obj);
        return App->FilterKey(target, vk, down, key->isAutoRepeat(), key->modifiers(), InMenu());
      }
      case QEvent::MouseMove: {
        if (!obj->isWindowType() || InMenu()) return false;
        QWidget* target = WidgetOfWindow(obj);
        if (qobject_cast<QMenu*>(target)) return false;
        MSG msg{target, WM_MOUSEMOVE, 0, 0};
        return App->ProcessAppMsg(msg);
      }
      case QEvent::ApplicationDeactivate:
        // Keys released elsewhere never reach us.
        std::fill(std::begin(App->key_down_), std::end(App->key_down_), false);
        App->alt_alone_ = false;
        return false;
      default:
        return false;
    }
  }

  TApplication* App;
};

// The program speaks Japanese whatever the locale, so the common dialogs
// (file dialogs, message box buttons) do too, where Qt has the texts.
static void InstallJapaneseQtTexts() {
  static QTranslator* translator = nullptr;
  if (translator) return;
  translator = new QTranslator(QApplication::instance());
  if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(translator);
}

// The program keeps its settings in velko.ini alone. Qt's own (the file
// dialog's history and sidebar) would go to QtProject.conf beside it; they
// go to a folder that cannot exist instead, so nothing is written.
static void KeepNoQtSettings() {
  for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null/velko-keeps-no-qt-settings"));
}

TApplication::TApplication(const char* name, TModule* module) : name_(name ? name : ""), module_(module) {
  KeepNoQtSettings();
  if (!QApplication::instance()) {
    QtArgv.clear();
    for (std::string& word : QtWords()) QtArgv.push_back(word.data());
    QtArgc = static_cast<int>(QtArgv.size());
    QtArgv.push_back(nullptr);
    own_q_app_ = new QApplication(QtArgc, QtArgv.data());
  }
  InstallJapaneseQtTexts();
  InstallAccessibleNames();
  // One face for every text the program does not choose a font for, as on
  // its home system: a second family would be loaded and searched for
  // Japanese glyphs it lacks.
  QApplication::setFont(SystemFont());
  CurrentApp = this;
  filter_ = new TAppEventFilter(this);
  QApplication::instance()->installEventFilter(filter_);
}

TApplication::~TApplication() {
  if (main_window_) {
    main_window_->Destroy();
    delete main_window_;
    main_window_ = nullptr;
  }
  if (QApplication::instance()) QApplication::instance()->removeEventFilter(filter_);
  delete filter_;
  if (CurrentApp == this) CurrentApp = nullptr;
  delete own_q_app_;
}

TApplication* TApplication::Current() { return CurrentApp; }

void TApplication::SetQtArguments(const std::vector<std::string>& options) {
  QtWords() = {"velko"};
  QtWords().insert(QtWords().end(), options.begin(), options.end());
}

void TApplication::SetDesktopFileName(const char* name) {
  QGuiApplication::setDesktopFileName(QString::fromUtf8(name ? name : ""));
}

TModule* TApplication::GetModule() const { return module_ ? module_ : TModule::Program(); }

void TApplication::SetMainWindow(TFrameWindow* window) { main_window_ = window; }

int TApplication::Run() {
  int status = 1;
  {
    const TEndRequests ends(*this);
    starting_ = true;
    InitInstance();
    starting_ = false;
    if (ending_) {
      status = 0;  // asked to end while the start-up showed a message
    } else if (main_window_ && main_window_->GetHandle()) {
      running_ = true;
      status = QApplication::exec();
      running_ = false;
    }
  }
  if (main_window_) main_window_->Destroy();
  return TermInstance(status);
}

void TApplication::InitInstance() {
  InitMainWindow();
  if (!main_window_) return;
  main_window_->Create();
  main_window_->Show(nCmdShow);
}

void TApplication::InitMainWindow() {}

int TApplication::TermInstance(int status) { return status; }

bool TApplication::CanClose() { return !main_window_ || main_window_->CanClose(); }

bool TApplication::ProcessAppMsg(MSG&) { return false; }

bool TApplication::EvCommand(unsigned) { return false; }

bool TApplication::EvCommandEnable(TCommandEnabler&) { return false; }

void TApplication::EndRequested() {
  if (ending_) return;
  ending_ = true;
  CanClose();
  CloseWritten = 1;
  // During the start-up the loop to end is a message's: every loop ends,
  // and Run goes no further.
  if (starting_) QApplication::exit(0);
  Quit(0);
}

void TApplication::Quit(int status) {
  // Outside Run there is no loop to end, and exit() would end the next
  // modal loop at once instead.
  if (running_) QApplication::exit(status);
}

namespace {
// The windows a command visits: the focus window and its parents, then the
// main window's client and the main window themselves.
std::vector<TWindow*> CommandChain(TFrameWindow* main) {
  std::vector<TWindow*> chain;
  for (TWindow* w = TWindow::FromHandle(QApplication::focusWidget()); w; w = w->Parent) chain.push_back(w);
  auto add = [&chain](TWindow* w) {
    if (w && std::find(chain.begin(), chain.end(), w) == chain.end()) chain.push_back(w);
  };
  if (main) {
    add(main->GetClientWindow());
    add(main);
  }
  return chain;
}
}  // namespace

bool TApplication::RouteCommand(unsigned id) {
  MSG msg{main_window_ ? main_window_->GetHandle() : nullptr, WM_COMMAND, id, 0};
  if (ProcessAppMsg(msg)) return true;
  for (TWindow* w : CommandChain(main_window_))
    if (w->EvCommand(id, nullptr, 0)) return true;
  return EvCommand(id);
}

void TApplication::RouteCommandEnable(TCommandEnabler& ce) {
  for (TWindow* w : CommandChain(main_window_))
    if (w->EvCommandEnable(ce)) {
      if (!ce.GetHandled()) ce.Enable(true);
      return;
    }
  if (EvCommandEnable(ce) && !ce.GetHandled()) ce.Enable(true);
}

bool TApplication::IsKeyDown(unsigned vk) const { return vk < 256 && key_down_[vk]; }

short TApplication::GetKeyState(unsigned vk) const { return IsKeyDown(vk) ? static_cast<short>(0x8000) : 0; }

TApplication::TLocks TApplication::GetLocks() const {
  TLockStates s;
  const bool told = QueryLockStates(s);
  return {told && s.KnowsCaps ? s.Caps : toggles_[0], told && s.KnowsNum ? s.Num : toggles_[1],
          told && s.KnowsScroll ? s.Scroll : toggles_[2]};
}

bool TApplication::IsCapsLock() const { return GetLocks().Caps; }
bool TApplication::IsNumLock() const { return GetLocks().Num; }
bool TApplication::IsScrollLock() const { return GetLocks().Scroll; }

bool TApplication::FilterKey(HWND target, unsigned vk, bool down, bool auto_repeat, int modifiers, bool in_menu) {
  const auto mods = static_cast<Qt::KeyboardModifiers>(modifiers);
  if (vk < 256) key_down_[vk] = down;
  // A key event tells the modifiers' state even when their own events went
  // to another program.
  if (vk != VK_SHIFT) key_down_[VK_SHIFT] = (mods & Qt::ShiftModifier) != 0;
  // Alt pressed and released with nothing between selects the menu bar, or
  // lets go of it. Decided once the release has run its course, since Qt's
  // own handling of Alt sometimes sees it too.
  if (down && !auto_repeat) {
    alt_alone_ = vk == VK_MENU && !(mods & (Qt::ShiftModifier | Qt::ControlModifier));
    if (alt_alone_ && main_window_) alt_found_bar_selected_ = main_window_->IsMenuBarSelected();
  }
  if (!down && vk == VK_MENU && alt_alone_) {
    alt_alone_ = false;
    if (main_window_ && !in_menu && target == main_window_->GetHandle()) {
      QPointer<QWidget> frame = target;
      const bool select = !alt_found_bar_selected_;
      QTimer::singleShot(0, frame, [this, frame, select] {
        if (frame && main_window_ && main_window_->GetHandle() == frame) main_window_->SelectMenuBar(select);
      });
    }
  }
  if (!down) {
    if (main_window_) main_window_->EvKeyStateChanged();
    return false;
  }
  if (!auto_repeat) {
    if (vk == 0x14) toggles_[0] = !toggles_[0];
    if (vk == 0x90) toggles_[1] = !toggles_[1];
    if (vk == 0x91) toggles_[2] = !toggles_[2];
  }
  if (in_menu) {
    // Inside a menu only F1 matters: the menu is idle with F1 down.
    if (vk != VK_F1) return false;
    MSG idle{main_window_ ? main_window_->GetHandle() : nullptr, WM_ENTERIDLE, MSGF_MENU, 0};
    return ProcessAppMsg(idle);
  }
  MSG msg{target, WM_KEYDOWN, vk, 0};
  if (ProcessAppMsg(msg)) return true;

  const bool in_main = main_window_ && target && target == main_window_->GetHandle();
  if (in_main && vk == VK_F10 && !(mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
    main_window_->SelectMenuBar(!main_window_->IsMenuBarSelected());
    return true;
  }
  if (vk == VK_INSERT && !(mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
    overtype_ = !overtype_;
  }
  if (main_window_) main_window_->EvKeyStateChanged();
  if (in_main && TranslateAccelerator(target, vk, modifiers)) return true;
  if (in_main) {
    if (auto* client = dynamic_cast<TMDIClient*>(main_window_->GetClientWindow());
        client &&
        client->TranslateMDIKey(vk, mods & Qt::ControlModifier, mods & Qt::ShiftModifier, mods & Qt::AltModifier))
      return true;
  }
  // Alt+F4 closes the window (the main window: the program) even where no
  // window manager does it.
  if (vk == VK_F4 && target && (mods & Qt::AltModifier) && !(mods & (Qt::ShiftModifier | Qt::ControlModifier))) {
    QPointer<QWidget> w = target;
    w->close();
    return true;
  }
  return false;
}

bool TApplication::TranslateAccelerator(HWND, unsigned vk, int modifiers) {
  if (!main_window_ || !main_window_->Attr.AccelTable) return false;
  const TAccelResource* table = GetModule()->FindAccelerators(main_window_->Attr.AccelTable);
  if (!table) return false;
  const uint8_t mods = AccelModifiers(static_cast<Qt::KeyboardModifiers>(modifiers));
  for (const TAccelEntry& a : table->Entries) {
    if (a.Key != vk || (a.Flags & (FSHIFT | FCONTROL | FALT)) != mods) continue;
    TCommandEnabler ce(a.Id);
    RouteCommandEnable(ce);
    if (!ce.IsEnabled()) return false;  // the key does its usual work
    RouteCommand(a.Id);
    return true;
  }
  return false;
}

void PostMessage(HWND hwnd, unsigned message, uintptr_t wParam, intptr_t lParam) {
  (void)lParam;
  QPointer<QWidget> window = hwnd;
  auto deliver = [window, message, wParam] {
    switch (message) {
      case WM_KEYDOWN: {
        QWidget* target = QApplication::activePopupWidget();
        if (!target && window)
          target = window->window()->focusWidget() ? window->window()->focusWidget() : window.data();
        const int key = QtKey(static_cast<unsigned>(wParam));
        if (!target || !key) return;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        break;
      }
      case WM_COMMAND:
        if (TApplication* app = TApplication::Current()) app->RouteCommand(static_cast<unsigned>(wParam));
        break;
      case WM_CLOSE:
        if (window) window->close();
        break;
      default:
        break;
    }
  };
  QMetaObject::invokeMethod(QApplication::instance(), deliver, Qt::QueuedConnection);
}
