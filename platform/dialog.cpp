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
  TFitWidth(QLineEdit* edit, const QValidator* inner) : TEditLimit(edit), edit_(edit), inner_(inner) {}

  bool Fits(const QString& text) const override {
    if (const auto* limit = dynamic_cast<const TEditLimit*>(inner_); limit && !limit->Fits(text)) return false;
    return QFontMetrics(edit_->font()).horizontalAdvance(text) <= TextWidth();
  }

  // The width the line edit draws its text in, less a pixel for the caret.
  int TextWidth() const {
    constexpr int kHorizontalMargin = 2;  // what QLineEdit keeps on each side
    return LineEditContents(edit_).width() - 2 * kHorizontalMargin - 1;
  }

 private:
  QLineEdit* edit_;
  const QValidator* inner_;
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
  TDialogWidget(TDialog* owner, QWidget* parent) : QDialog(parent), owner_(owner) {}

  void reject() override { owner_->EvCommand(IDCANCEL, nullptr, 0); }
  void accept() override { owner_->EvCommand(IDOK, nullptr, 0); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      const bool forward = key == Qt::Key_Down || key == Qt::Key_Right;
      const bool backward = key == Qt::Key_Up || key == Qt::Key_Left;
      if ((forward || backward) && owner_->MoveFocusInGroup(static_cast<QWidget*>(watched), forward)) return true;
    }
    return QDialog::eventFilter(watched, event);
  }

 protected:
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::ApplicationPaletteChange) owner_->ApplyCtlColors();
    QDialog::changeEvent(event);
  }

 private:
  TDialog* owner_;
};

TDialog::TDialog(TWindow* parent, int resource_id, TModule* module)
    : TWindow(parent, nullptr, module), resource_id_(resource_id) {
  Attr.Id = resource_id;
}

TDialog::~TDialog() = default;

TDialogBaseUnits TDialog::GetBaseUnits() const {
  return BaseUnitsOf(dialog_widget_ ? dialog_widget_->font() : SystemFont());
}

HWND TDialog::GetDlgItem(int id) const {
  for (const TControl& c : controls_)
    if (c.Source->Id == id) return c.Widget;
  return nullptr;
}

QWidget* TDialog::CreateWidget(QWidget* parent_widget) {
  template_ = GetModule() ? GetModule()->FindDialog(static_cast<unsigned>(resource_id_)) : nullptr;
  if (!template_) return nullptr;
  dialog_widget_ = new TDialogWidget(this, parent_widget);
  dialog_widget_->setModal(true);
  // The templates name no font: dialogs use the system font.
  dialog_widget_->setFont(SystemFont());
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (template_->Style & dlgstyle::kSysMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  dialog_widget_->setWindowFlags(flags);
  BuildControls(dialog_widget_);
  return dialog_widget_;
}

void TDialog::BuildControls(QWidget* dialog) {
  const TDialogBaseUnits base = BaseUnitsOf(dialog->font());
  controls_.clear();
  for (const TControlTemplate& c : template_->Controls) {
    const QString text = QString::fromUtf8(c.Text ? c.Text : "");
    QWidget* w = nullptr;
    switch (c.Kind) {
      case TControlKind::Button: {
        auto* button = new QPushButton(text, dialog);
        button->setAutoDefault(true);
        button->setDefault((c.Style & 0xF) == dlgstyle::kDefPushButton);
        w = button;
        break;
      }
      case TControlKind::Edit: {
        auto* edit = new QLineEdit(text, dialog);
        edit->setFrame((c.Style & dlgstyle::kBorder) != 0);
        w = edit;
        break;
      }
      case TControlKind::Static: {
        auto* label = new QLabel(text, dialog);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        const uint32_t align = c.Style & 0xF;
        label->setAlignment(Qt::AlignTop | (align == dlgstyle::kStaticCenter  ? Qt::AlignHCenter
                                            : align == dlgstyle::kStaticRight ? Qt::AlignRight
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
      w->setFocusPolicy((c.Style & dlgstyle::kTabStop) ? Qt::StrongFocus : Qt::ClickFocus);
    if (c.Kind == TControlKind::Button || c.Kind == TControlKind::CheckBox) w->installEventFilter(dialog_widget_);
    if (c.Style & WS_DISABLED) w->setEnabled(false);
    HookNotifications(w);
    controls_.push_back({w, &c});
  }
  NameEditsByCaptions();
  // A group box only frames: it lies under the controls it holds, so that
  // they get the clicks.
  for (const TControl& c : controls_)
    if (c.Source->Kind == TControlKind::GroupBox) c.Widget->lower();
  AlignCaptionsWithEdits();
}

void TDialog::AlignCaptionsWithEdits() {
  // A caption left of an edit box, on its row, reads on the line the box's
  // text is typed on: QLineEdit centres its text where a label starts at
  // the top.
  for (const TControl& caption : controls_) {
    auto* label = qobject_cast<QLabel*>(caption.Widget);
    if (!label || caption.Source->Kind != TControlKind::Static) continue;
    const QRect at = label->geometry();
    for (const TControl& box : controls_) {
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
  auto overlaps = [](int a, int a_length, int b, int b_length) { return a < b + b_length && b < a + a_length; };
  for (const TControl& edit : controls_) {
    if (edit.Source->Kind != TControlKind::Edit) continue;
    const TControlTemplate& e = *edit.Source;
    const TControl* best = nullptr;
    int best_gap = 0;
    bool best_beside = false;
    for (const TControl& c : controls_) {
      if (c.Source->Kind != TControlKind::Static) continue;
      const TControlTemplate& s = *c.Source;
      const bool beside = overlaps(s.Y, s.H, e.Y, e.H) && s.X + s.W <= e.X;
      const bool above = overlaps(s.X, s.W, e.X, e.W) && s.Y + s.H <= e.Y;
      if (!beside && !above) continue;
      const int gap = beside ? e.X - (s.X + s.W) : e.Y - (s.Y + s.H);
      if (!best || (beside && !best_beside) || (beside == best_beside && gap < best_gap)) {
        best = &c;
        best_gap = gap;
        best_beside = beside;
      }
    }
    if (best) CaptionControl(static_cast<QLabel*>(best->Widget), edit.Widget);
  }
}

void TDialog::PlaceWidget() {
  const TDialogBaseUnits base = GetBaseUnits();
  if (!title_.empty())
    SetWindowText(title_.c_str());
  else if (template_->Caption)
    dialog_widget_->setWindowTitle(QString::fromUtf8(template_->Caption));
  int x = DialogXToPixels(template_->X, base);
  int y = DialogYToPixels(template_->Y, base);
  if (QWidget* owner = dialog_widget_->parentWidget()) {
    const QPoint origin = owner->mapToGlobal(QPoint(0, 0));
    x += origin.x();
    y += origin.y();
  }
  dialog_widget_->setFixedSize(DialogXToPixels(template_->W, base), DialogYToPixels(template_->H, base));
  dialog_widget_->move(x, y);
}

void TDialog::SetupWindow() {
  for (TWindow* child : std::vector<TWindow*>(GetChildren())) {
    if (child->GetHandle()) continue;
    if (HWND control = GetDlgItem(child->GetId())) child->AttachHandle(control);
  }
  TWindow::SetupWindow();
  for (const TControl& c : controls_)
    if (c.Source->Kind == TControlKind::Edit && !(c.Source->Style & dlgstyle::kEditAutoHScroll))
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
  if (dialog_widget_ && GetHandle() == dialog_widget_) {
    // The window of the last run, kept: that run's set-up ends, and this
    // one is set up as a new window would be.
    CleanupWindow();
    PlaceWidget();
    SetupWindow();
  } else {
    dialog_widget_ = nullptr;
    controls_.clear();
    if (!Create()) return -1;
  }
  // Limits set while the class set its controls up are kept under the width check.
  for (const TControl& c : controls_)
    if (c.Source->Kind == TControlKind::Edit && !(c.Source->Style & dlgstyle::kEditAutoHScroll))
      FitToWidth(static_cast<QLineEdit*>(c.Widget));
  ApplyCtlColors();
  SetInitialFocus();
  const int result = RunModal(*dialog_widget_);
  if (!keeps_window_) {
    Destroy();
    dialog_widget_ = nullptr;
    controls_.clear();
  }
  return result;
}

void TDialog::CloseWindow(int ret_value) {
  if (dialog_widget_) dialog_widget_->done(ret_value);
}

void TDialog::CmOk() { CloseWindow(IDOK); }

void TDialog::CmCancel() { CloseWindow(IDCANCEL); }

bool TDialog::EvCommand(unsigned id, HWND hWndCtl, unsigned notify_code) {
  const bool command = !hWndCtl || notify_code == BN_CLICKED;
  if (command && id == IDOK) {
    CmOk();
    return true;
  }
  if (command && id == IDCANCEL) {
    CmCancel();
    return true;
  }
  return TWindow::EvCommand(id, hWndCtl, notify_code);
}

HBRUSH TDialog::EvCtlColor(TDC&, HWND, unsigned) { return nullptr; }

void TDialog::ApplyCtlColors() {
  if (!dialog_widget_) return;
  auto paint = [](QWidget* w, HBRUSH brush, const TDC& dc, bool fill) {
    if (!brush && !dc.HasBkColor()) return;
    // A control's text lies on its own background: the text background wins.
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, ToQColor(dc.HasBkColor() ? dc.GetBkColor() : brush->GetColor()));
    w->setPalette(palette);
    w->setAutoFillBackground(fill);
  };
  TDC dialog_dc;
  paint(dialog_widget_, EvCtlColor(dialog_dc, dialog_widget_, CTLCOLOR_DLG), dialog_dc, true);
  for (const TControl& c : controls_) {
    TDC dc;
    const HBRUSH brush = EvCtlColor(dc, c.Widget, CtlColorOf(c.Source->Kind));
    paint(c.Widget, brush, dc, c.Source->Kind != TControlKind::GroupBox);
  }
}

void TDialog::SetInitialFocus() {
  // Where there is something to type, the user types at once.
  const TControl* first = nullptr;
  for (const TControl& c : controls_) {
    if (c.Source->Kind == TControlKind::Edit && c.Widget->isEnabled()) {
      first = &c;
      break;
    }
  }
  if (!first) {
    for (const TControl& c : controls_) {
      if ((c.Source->Style & dlgstyle::kTabStop) && CanTakeFocus(*c.Source) && c.Widget->isEnabled()) {
        first = &c;
        break;
      }
    }
  }
  if (first) first->Widget->setFocus(Qt::TabFocusReason);
}

bool TDialog::MoveFocusInGroup(QWidget* from, bool forward) {
  const int count = static_cast<int>(controls_.size());
  int at = -1;
  for (int i = 0; i < count; ++i)
    if (controls_[i].Widget == from) at = i;
  if (at < 0) return false;
  int first = at;
  while (first > 0 && !(controls_[first].Source->Style & dlgstyle::kGroup)) --first;
  int last = at + 1;
  while (last < count && !(controls_[last].Source->Style & dlgstyle::kGroup)) ++last;
  const int size = last - first;
  for (int step = 1; step < size; ++step) {
    const int i = first + ((at - first + (forward ? step : size - step)) % size);
    const TControl& c = controls_[i];
    if (CanTakeFocus(*c.Source) && c.Widget->isEnabled() && c.Widget->isVisibleTo(dialog_widget_)) {
      c.Widget->setFocus(Qt::TabFocusReason);
      return true;
    }
  }
  return false;
}
