/*
 * Puts the window's child controls on a content widget inside a frameless scroll area, with dialog
 * units measured from the same SystemFont the content uses.
 */
#include "platform/panel.h"

#include <QScrollArea>

#include "platform/dialog_font.h"
#include "platform/font.h"

TPanel::TPanel(TWindow* parent, TModule* module) : TWindow(parent, nullptr, module) {
  Attr.Style = WS_CHILD | WS_VISIBLE;
}

TDialogBaseUnits TPanel::GetBaseUnits() const { return BaseUnitsOf(SystemFont()); }

QWidget* TPanel::CreateWidget(QWidget* parent_widget) {
  auto* scroll = new QScrollArea(parent_widget);
  scroll->setFrameShape(QFrame::NoFrame);
  content_ = new QWidget;
  content_->setFont(SystemFont());
  scroll->setWidget(content_);
  return scroll;
}

QWidget* TPanel::ChildContainer() const { return content_; }

void TPanel::SetContentSize(int w, int h) {
  // Before CreateWidget has run there is no content, and the size is dropped.
  if (content_) content_->resize(w, h);
}
