#include "platform/panel.h"

#include <QScrollArea>

#include "platform/dialog_font.h"
#include "platform/font.h"

TPanel::TPanel(TWindow* parent, TModule* module) : TWindow(parent, nullptr, module) {
  Attr.Style = WS_CHILD | WS_VISIBLE;
}

TDialogBaseUnits TPanel::GetBaseUnits() const { return BaseUnitsOf(SystemFont()); }

QWidget* TPanel::CreateWidget(QWidget* parentWidget) {
  auto* scroll = new QScrollArea(parentWidget);
  scroll->setFrameShape(QFrame::NoFrame);
  Content = new QWidget;
  Content->setFont(SystemFont());
  scroll->setWidget(Content);
  return scroll;
}

QWidget* TPanel::ChildContainer() const { return Content; }

void TPanel::SetContentSize(int w, int h) {
  if (Content) Content->resize(w, h);
}
