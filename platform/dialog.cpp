#include "platform/dialog.h"

#include <cstdlib>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <QValidator>

#include "platform/accessible_names.h"
#include "platform/dialog_font.h"
#include "platform/edit_limit.h"
#include "platform/font.h"
#include "platform/modal.h"
#include "platform/module.h"
#include "platform/xpm.h"

namespace {

// Where a line edit lays its text out: its contents less the text margins.
QRect LineEditContents(const QLineEdit* edit) {
  QStyleOptionFrame option;
  option.initFrom(edit);
  option.rect = edit->contentsRect();
  option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  return edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).marginsRemoved(edit->textMargins());
}

// The top of a line edit's text, centred in its contents as QLineEdit draws it.
int LineEditTextTop(const QLineEdit* edit) {
  const QRect r = LineEditContents(edit);
  return r.y() + (r.height() - edit->fontMetrics().height() + 1) / 2;
}

// An edit box without horizontal auto-scroll takes no more than it can show:
// an edit that would make the text wider than the box is cut to what fits.
// Any limit the box already had (its byte count) holds too.
class TFitWidth : public TEditLimit {
 public:
  TFitWidth(QLineEdit* edit, const QValidator* inner) : TEditLimit(edit), Edit(edit), Inner(inner) {}

  bool Fits(const QString& text) const override {
    if (const auto* limit = dynamic_cast<const TEditLimit*>(Inner); limit && !limit->Fits(text)) return false;
    return QFontMetrics(Edit->font()).horizontalAdvance(text) <= TextWidth();
  }

  // The width the line edit draws its text in, less a pixel for the caret.
  int TextWidth() const {
    constexpr int kHorizontalMargin = 2;  // what QLineEdit keeps on each side
    return LineEditContents(Edit).width() - 2 * kHorizontalMargin - 1;
  }

 private:
  QLineEdit* Edit;
  const QValidator* Inner;
};

void FitToWidth(QLineEdit* edit) {
  const QValidator* current = edit->validator();
  if (dynamic_cast<const TFitWidth*>(current)) return;
  edit->setValidator(new TFitWidth(edit, current));
}

unsigned CtlColorOf(TControlKind kind) {
  switch (kind) {
    case TControlKind::Edit:
      return CTLCOLOR_EDIT;
    case TControlKind::Static:
    case TControlKind::Icon:
      return CTLCOLOR_STATIC;
    default:
      return CTLCOLOR_BTN;
  }
}

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QStyle* FramedGroupStyle() {
  static QStyle* style = QStyleFactory::create(QStringLiteral("Windows"));
  return style;
}

bool CanTakeFocus(const TControlTemplate& c) {
  return c.Kind == TControlKind::Button || c.Kind == TControlKind::CheckBox || c.Kind == TControlKind::Edit;
}

}  // namespace

// The Qt side of a dialog: closing, Escape and Enter go through the dialog
// object's commands, and the arrow keys move within a group of controls.
class TDialogWidget : public QDialog {
 public:
  TDialogWidget(TDialog* owner, QWidget* parent) : QDialog(parent), Owner(owner) {}

  void reject() override { Owner->EvCommand(IDCANCEL, nullptr, 0); }
  void accept() override { Owner->EvCommand(IDOK, nullptr, 0); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      const bool forward = key == Qt::Key_Down || key == Qt::Key_Right;
      const bool backward = key == Qt::Key_Up || key == Qt::Key_Left;
      if ((forward || backward) && Owner->MoveFocusInGroup(static_cast<QWidget*>(watched), forward)) return true;
    }
    return QDialog::eventFilter(watched, event);
  }

 protected:
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::ApplicationPaletteChange) Owner->ApplyCtlColors();
    QDialog::changeEvent(event);
  }

 private:
  TDialog* Owner;
};

TDialog::TDialog(TWindow* parent, int resourceId, TModule* module)
    : TWindow(parent, nullptr, module), ResourceId(resourceId) {
  Attr.Id = resourceId;
}

TDialog::~TDialog() = default;

TDialogBaseUnits TDialog::GetBaseUnits() const {
  return BaseUnitsOf(DialogWidget ? DialogWidget->font() : SystemFont());
}

HWND TDialog::GetDlgItem(int id) const {
  for (const TControl& c : Controls)
    if (c.Source->Id == id) return c.Widget;
  return nullptr;
}

QWidget* TDialog::CreateWidget(QWidget* parentWidget) {
  Template = GetModule() ? GetModule()->FindDialog(static_cast<unsigned>(ResourceId)) : nullptr;
  if (!Template) return nullptr;
  DialogWidget = new TDialogWidget(this, parentWidget);
  DialogWidget->setModal(true);
  // The templates name no font: dialogs use the system font.
  DialogWidget->setFont(SystemFont());
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (Template->Style & dlgstyle::SysMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  DialogWidget->setWindowFlags(flags);
  BuildControls(DialogWidget);
  return DialogWidget;
}

void TDialog::BuildControls(QWidget* dialog) {
  const TDialogBaseUnits base = BaseUnitsOf(dialog->font());
  Controls.clear();
  for (const TControlTemplate& c : Template->Controls) {
    const QString text = QString::fromUtf8(c.Text ? c.Text : "");
    QWidget* w = nullptr;
    switch (c.Kind) {
      case TControlKind::Button: {
        auto* button = new QPushButton(text, dialog);
        button->setAutoDefault(true);
        button->setDefault((c.Style & 0xF) == dlgstyle::DefPushButton);
        w = button;
        break;
      }
      case TControlKind::Edit: {
        auto* edit = new QLineEdit(text, dialog);
        edit->setFrame((c.Style & dlgstyle::Border) != 0);
        w = edit;
        break;
      }
      case TControlKind::Static: {
        auto* label = new QLabel(text, dialog);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        const uint32_t align = c.Style & 0xF;
        label->setAlignment(Qt::AlignTop | (align == dlgstyle::StaticCenter  ? Qt::AlignHCenter
                                            : align == dlgstyle::StaticRight ? Qt::AlignRight
                                                                             : Qt::AlignLeft));
        w = label;
        break;
      }
      case TControlKind::Icon: {
        auto* label = new QLabel(dialog);
        const TIconResource* icon = GetModule()->FindIcon(static_cast<unsigned>(std::atoi(c.Text ? c.Text : "")));
        if (icon) label->setPixmap(QPixmap::fromImage(ReadXpm(icon->Xpm)));
        w = label;
        break;
      }
      case TControlKind::CheckBox:
        w = new QCheckBox(text, dialog);
        break;
      case TControlKind::GroupBox: {
        auto* group = new QGroupBox(text, dialog);
        // The frame runs through the middle of the title, as the program's
        // templates were laid out for, and leaves its inside unpainted.
        if (QStyle* style = FramedGroupStyle()) group->setStyle(style);
        w = group;
        break;
      }
    }
    int width = DialogXToPixels(c.W, base);
    int height = DialogYToPixels(c.H, base);
    if (c.Kind == TControlKind::Icon) {
      // An icon control takes the icon's size, whatever the template says.
      const QSize size = static_cast<QLabel*>(w)->pixmap().size();
      if (!size.isEmpty()) width = size.width(), height = size.height();
    }
    w->setGeometry(DialogXToPixels(c.X, base), DialogYToPixels(c.Y, base), width, height);
    w->setObjectName(QStringLiteral("ctl_%1").arg(c.Id));
    // Captions and frames are heard as their text; an edit box takes its
    // caption's name, a button names itself.
    if (c.Kind == TControlKind::Static || c.Kind == TControlKind::GroupBox) w->setAccessibleName(AccessibleText(text));
    SetControlId(w, c.Id);
    if (!CanTakeFocus(c))
      w->setFocusPolicy(Qt::NoFocus);
    else
      w->setFocusPolicy((c.Style & dlgstyle::TabStop) ? Qt::StrongFocus : Qt::ClickFocus);
    if (c.Kind == TControlKind::Button || c.Kind == TControlKind::CheckBox) w->installEventFilter(DialogWidget);
    if (c.Style & WS_DISABLED) w->setEnabled(false);
    HookNotifications(w);
    Controls.push_back({w, &c});
  }
  NameEditsByCaptions();
  // A group box only frames: it lies under the controls it holds, so that
  // they get the clicks.
  for (const TControl& c : Controls)
    if (c.Source->Kind == TControlKind::GroupBox) c.Widget->lower();
  AlignCaptionsWithEdits();
}

void TDialog::AlignCaptionsWithEdits() {
  // A caption left of an edit box, on its row, reads on the line the box's
  // text is typed on: QLineEdit centres its text where a label starts at
  // the top.
  for (const TControl& caption : Controls) {
    auto* label = qobject_cast<QLabel*>(caption.Widget);
    if (!label || caption.Source->Kind != TControlKind::Static) continue;
    const QRect at = label->geometry();
    for (const TControl& box : Controls) {
      auto* edit = qobject_cast<QLineEdit*>(box.Widget);
      if (!edit) continue;
      const QRect e = edit->geometry();
      if (at.right() >= e.left() || at.bottom() < e.top() || at.top() > e.bottom()) continue;
      const int drop = e.top() + LineEditTextTop(edit) - at.top();
      if (drop > 0) label->setContentsMargins(0, drop, 0, 0);
      break;
    }
  }
}

// An edit box's caption is the static text that ends nearest to its left on
// the same line, or failing that the nearest one just above it.
void TDialog::NameEditsByCaptions() {
  auto overlaps = [](int a, int aLength, int b, int bLength) { return a < b + bLength && b < a + aLength; };
  for (const TControl& edit : Controls) {
    if (edit.Source->Kind != TControlKind::Edit) continue;
    const TControlTemplate& e = *edit.Source;
    const TControl* best = nullptr;
    int bestGap = 0;
    bool bestBeside = false;
    for (const TControl& c : Controls) {
      if (c.Source->Kind != TControlKind::Static) continue;
      const TControlTemplate& s = *c.Source;
      const bool beside = overlaps(s.Y, s.H, e.Y, e.H) && s.X + s.W <= e.X;
      const bool above = overlaps(s.X, s.W, e.X, e.W) && s.Y + s.H <= e.Y;
      if (!beside && !above) continue;
      const int gap = beside ? e.X - (s.X + s.W) : e.Y - (s.Y + s.H);
      if (!best || (beside && !bestBeside) || (beside == bestBeside && gap < bestGap)) {
        best = &c;
        bestGap = gap;
        bestBeside = beside;
      }
    }
    if (best) CaptionControl(static_cast<QLabel*>(best->Widget), edit.Widget);
  }
}

void TDialog::PlaceWidget() {
  const TDialogBaseUnits base = GetBaseUnits();
  if (!Title.empty())
    SetWindowText(Title.c_str());
  else if (Template->Caption)
    DialogWidget->setWindowTitle(QString::fromUtf8(Template->Caption));
  int x = DialogXToPixels(Template->X, base);
  int y = DialogYToPixels(Template->Y, base);
  if (QWidget* owner = DialogWidget->parentWidget()) {
    const QPoint origin = owner->mapToGlobal(QPoint(0, 0));
    x += origin.x();
    y += origin.y();
  }
  DialogWidget->setFixedSize(DialogXToPixels(Template->W, base), DialogYToPixels(Template->H, base));
  DialogWidget->move(x, y);
}

void TDialog::SetupWindow() {
  for (TWindow* child : std::vector<TWindow*>(GetChildren())) {
    if (child->GetHandle()) continue;
    if (HWND control = GetDlgItem(child->GetId())) child->AttachHandle(control);
  }
  TWindow::SetupWindow();
  for (const TControl& c : Controls)
    if (c.Source->Kind == TControlKind::Edit && !(c.Source->Style & dlgstyle::EditAutoHScroll))
      FitToWidth(static_cast<QLineEdit*>(c.Widget));
}

void TDialog::CentreOnScreen() {
  const TRect r = GetWindowRect();
  const int w = r.Width();
  const int h = r.Height();
  MoveWindow(CentredOrigin(GetSystemMetrics(SM_CXFULLSCREEN), w), CentredOrigin(GetSystemMetrics(SM_CYFULLSCREEN), h),
             w, h, false);
}

int TDialog::Execute() {
  if (DialogWidget && GetHandle() == DialogWidget) {
    // The window of the last run, kept: that run's set-up ends, and this
    // one is set up as a new window would be.
    CleanupWindow();
    PlaceWidget();
    SetupWindow();
  } else {
    DialogWidget = nullptr;
    Controls.clear();
    if (!Create()) return -1;
  }
  // Limits set while the class set its controls up are kept under the width check.
  for (const TControl& c : Controls)
    if (c.Source->Kind == TControlKind::Edit && !(c.Source->Style & dlgstyle::EditAutoHScroll))
      FitToWidth(static_cast<QLineEdit*>(c.Widget));
  ApplyCtlColors();
  SetInitialFocus();
  const int result = RunModal(*DialogWidget);
  if (!KeepsWindow) {
    Destroy();
    DialogWidget = nullptr;
    Controls.clear();
  }
  return result;
}

void TDialog::CloseWindow(int retValue) {
  if (DialogWidget) DialogWidget->done(retValue);
}

void TDialog::CmOk() { CloseWindow(IDOK); }

void TDialog::CmCancel() { CloseWindow(IDCANCEL); }

bool TDialog::EvCommand(unsigned id, HWND hWndCtl, unsigned notifyCode) {
  const bool command = !hWndCtl || notifyCode == BN_CLICKED;
  if (command && id == IDOK) {
    CmOk();
    return true;
  }
  if (command && id == IDCANCEL) {
    CmCancel();
    return true;
  }
  return TWindow::EvCommand(id, hWndCtl, notifyCode);
}

HBRUSH TDialog::EvCtlColor(TDC&, HWND, unsigned) { return nullptr; }

void TDialog::ApplyCtlColors() {
  if (!DialogWidget) return;
  auto paint = [](QWidget* w, HBRUSH brush, const TDC& dc, bool fill) {
    if (!brush && !dc.HasBkColor()) return;
    // A control's text lies on its own background: the text background wins.
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, ToQColor(dc.HasBkColor() ? dc.GetBkColor() : brush->GetColor()));
    w->setPalette(palette);
    w->setAutoFillBackground(fill);
  };
  TDC dialogDc;
  paint(DialogWidget, EvCtlColor(dialogDc, DialogWidget, CTLCOLOR_DLG), dialogDc, true);
  for (const TControl& c : Controls) {
    TDC dc;
    const HBRUSH brush = EvCtlColor(dc, c.Widget, CtlColorOf(c.Source->Kind));
    paint(c.Widget, brush, dc, c.Source->Kind != TControlKind::GroupBox);
  }
}

void TDialog::SetInitialFocus() {
  // Where there is something to type, the user types at once.
  const TControl* first = nullptr;
  for (const TControl& c : Controls) {
    if (c.Source->Kind == TControlKind::Edit && c.Widget->isEnabled()) {
      first = &c;
      break;
    }
  }
  if (!first) {
    for (const TControl& c : Controls) {
      if ((c.Source->Style & dlgstyle::TabStop) && CanTakeFocus(*c.Source) && c.Widget->isEnabled()) {
        first = &c;
        break;
      }
    }
  }
  if (first) first->Widget->setFocus(Qt::TabFocusReason);
}

bool TDialog::MoveFocusInGroup(QWidget* from, bool forward) {
  const int count = static_cast<int>(Controls.size());
  int at = -1;
  for (int i = 0; i < count; ++i)
    if (Controls[i].Widget == from) at = i;
  if (at < 0) return false;
  int first = at;
  while (first > 0 && !(Controls[first].Source->Style & dlgstyle::Group)) --first;
  int last = at + 1;
  while (last < count && !(Controls[last].Source->Style & dlgstyle::Group)) ++last;
  const int size = last - first;
  for (int step = 1; step < size; ++step) {
    const int i = first + ((at - first + (forward ? step : size - step)) % size);
    const TControl& c = Controls[i];
    if (CanTakeFocus(*c.Source) && c.Widget->isEnabled() && c.Widget->isVisibleTo(DialogWidget)) {
      c.Widget->setFocus(Qt::TabFocusReason);
      return true;
    }
  }
  return false;
}
