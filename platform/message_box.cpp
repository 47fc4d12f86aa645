/*
 * Builds a Qt message box from Shift-JIS text and flag bits, runs it modally and turns the button
 * pressed into a number. Both entry points let Prepare set title, text and icon, add their own
 * buttons, block in RunModal and then look the outcome up. MessageBox matches standard button
 * values and answers with an ID code, while AskChoice matches the button objects it made and
 * answers with an index.
 */
#include "platform/message_box.h"

#include <vector>

#include <QMessageBox>
#include <QPushButton>

#include "platform/modal.h"
#include "platform/qt_text.h"

namespace {

void Prepare(QMessageBox& box, const char* text, const char* caption, unsigned flags) {
  box.setObjectName(QStringLiteral("vk_message_box"));
  box.setWindowTitle(FromSjisZ(caption));
  box.setText(FromSjisZ(text));
  // The icon is a number held in bits 4 to 7, not a set of single bits: 0x30 is the warning
  // although it equals 0x10 | 0x20, so the masked value is compared whole.
  switch (flags & 0xF0) {
    case MB_ICONSTOP:
      box.setIcon(QMessageBox::Critical);
      break;
    case MB_ICONQUESTION:
      box.setIcon(QMessageBox::Question);
      break;
    case MB_ICONEXCLAMATION:
      box.setIcon(QMessageBox::Warning);
      break;
    case MB_ICONINFORMATION:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      break;
  }
}

}  // namespace

int MessageBox(HWND owner, const char* text, const char* caption, unsigned flags) {
  QMessageBox box(owner ? owner->window() : nullptr);
  Prepare(box, text, caption, flags);
  struct TChoice {
    QMessageBox::StandardButton Button;
    int Answer;
  };
  std::vector<TChoice> choices;
  // The low four bits choose the buttons: flags 0x0024 give 4, so Yes and No, while 0x20 gives the
  // question icon. A value without a case gets OK alone.
  switch (flags & 0xF) {
    case MB_OKCANCEL:
      choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    case MB_YESNOCANCEL:
      choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    case MB_YESNO:
      choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
      break;
    default:
      choices = {{QMessageBox::Ok, IDOK}};
      break;
  }
  QMessageBox::StandardButtons buttons;
  for (const TChoice& c : choices) buttons |= c.Button;
  box.setStandardButtons(buttons);
  const auto result = static_cast<QMessageBox::StandardButton>(RunModal(box));
  for (const TChoice& c : choices)
    if (c.Button == result) return c.Answer;
  // Closed with Escape or the close box: the box's cancel answer.
  return (flags & 0xF) == MB_OK ? IDOK : ((flags & 0xF) == MB_YESNO ? IDNO : IDCANCEL);
}

int AskChoice(HWND owner, const char* text, const char* caption, unsigned icon,
              std::initializer_list<const char*> buttons) {
  QMessageBox box(owner ? owner->window() : nullptr);
  Prepare(box, text, caption, icon);
  // The first accepts, the last cancels, those between answer otherwise
  // (as 保存しない between 保存 and キャンセル); the platform's style orders them.
  std::vector<QPushButton*> made;
  for (const char* label : buttons) {
    // Three labels find made.size() at 0, 1 and 2, giving accept, destructive and reject. A single
    // label is first and last at once and accepts, because made.empty() is tested first.
    const bool last = made.size() + 1 == buttons.size();
    const auto role = made.empty() ? QMessageBox::AcceptRole
                      : last       ? QMessageBox::RejectRole
                                   : QMessageBox::DestructiveRole;
    made.push_back(box.addButton(FromSjisZ(label), role));
  }
  if (!made.empty()) {
    box.setDefaultButton(made.front());
    box.setEscapeButton(made.back());
  }
  // The return value is not used: with custom buttons it is no index, so clickedButton is compared
  // instead.
  RunModal(box);
  for (std::size_t i = 0; i < made.size(); ++i)
    if (box.clickedButton() == made[i]) return static_cast<int>(i);
  return static_cast<int>(made.size()) - 1;
}
