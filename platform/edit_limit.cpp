#include "platform/edit_limit.h"

#include <algorithm>

#include <QLineEdit>

#include "platform/qt_text.h"

QValidator::State TEditLimit::validate(QString& input, int& pos) const {
  // A text the program sets is taken whole, as the box's limit is the
  // user's; only the box's own edits leave it modified.
  const auto* edit = qobject_cast<const QLineEdit*>(parent());
  if (Fits(input) || (edit && !edit->isModified())) {
    last_ = input;
    return Acceptable;
  }
  // What the edit put in: the part between the text it kept of the old.
  qsizetype head = 0;
  const qsizetype shorter = std::min(input.size(), last_.size());
  while (head < shorter && input[head] == last_[head]) ++head;
  qsizetype tail = 0;
  while (tail < shorter - head && input[input.size() - 1 - tail] == last_[last_.size() - 1 - tail]) ++tail;
  const QString inserted = input.mid(head, input.size() - head - tail);
  const QString before = input.left(head);
  const QString after = input.right(tail);
  auto keeping = [&](qsizetype n) { return before + inserted.left(n) + after; };
  if (!Fits(keeping(0))) return Invalid;
  // The most of it that fits; the limits only grow with the text.
  qsizetype lo = 0, hi = inserted.size();
  while (lo < hi) {
    const qsizetype mid = (lo + hi + 1) / 2;
    if (Fits(keeping(mid)))
      lo = mid;
    else
      hi = mid - 1;
  }
  if (lo > 0 && lo < inserted.size() && inserted[lo - 1].isHighSurrogate()) --lo;
  if (lo == 0) return Invalid;  // nothing of it fits: refused, as before
  input = keeping(lo);
  pos = static_cast<int>(head + lo);
  last_ = input;
  return Acceptable;
}

bool TSjisByteLimit::Fits(const QString& text) const { return ToSjis(text).size() <= max_bytes_; }
