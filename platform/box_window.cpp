/*
 * Gives a plain widget a box layout, then fills it with the child windows' widgets in the
 * children's order. CreateWidget installs the QBoxLayout that SetupWindow later fetches back with
 * a static_cast, so the two must agree on its type.
 */
#include "platform/box_window.h"

#include <QBoxLayout>
#include <QWidget>

TBoxWindow::TBoxWindow(TWindow* parent, TDirection direction, TModule* module)
    : TWindow(parent, nullptr, module), direction_(direction) {
  Attr.Style = WS_CHILD | WS_VISIBLE;
}

// A command without a control handle gets false here, as the command chain visits the parents by
// itself.
bool TBoxWindow::EvCommand(unsigned id, HWND hWndCtl, unsigned notify_code) {
  return hWndCtl && Parent && Parent->EvCommand(id, hWndCtl, notify_code);
}

QWidget* TBoxWindow::CreateWidget(QWidget* parent_widget) {
  auto* widget = new QWidget(parent_widget);
  const bool column = direction_ == TDirection::Column;
  auto* layout = new QBoxLayout(column ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, widget);
  // A row sits inside a column, whose margins it shares.
  const int margin = column ? 6 : 0;
  layout->setContentsMargins(margin, margin, margin, margin);
  layout->setSpacing(column ? 4 : 12);
  return widget;
}

void TBoxWindow::SetupWindow() {
  TWindow::SetupWindow();
  auto* layout = static_cast<QBoxLayout*>(GetHandle()->layout());
  bool stretched = false;
  for (TWindow* child : GetChildren()) {
    QWidget* widget = child->GetHandle();
    if (!widget) continue;
    const bool takes_room = child == stretched_;
    if (direction_ == TDirection::Column) {
      QSizePolicy policy = widget->sizePolicy();
      // Ignored makes the layout disregard the child's own width hints.
      policy.setHorizontalPolicy(QSizePolicy::Ignored);
      if (takes_room) policy.setVerticalPolicy(QSizePolicy::Expanding);
      widget->setSizePolicy(policy);
    }
    layout->addWidget(widget, takes_room ? 1 : 0);
    stretched = stretched || takes_room;
  }
  // Also reached when the stretched child has no widget and was skipped above.
  if (!stretched) layout->addStretch(1);
}
