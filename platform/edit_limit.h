// What a one-line edit box takes: a limit on its whole text (bytes, width).
// An edit that would pass the limit is cut to what fits, never inside a
// character, instead of being refused whole, so a long paste keeps its head.
#pragma once

#include <QString>
#include <QValidator>

class TEditLimit : public QValidator {
 public:
  using QValidator::QValidator;

  // The whole text of the box within the limit.
  virtual bool Fits(const QString& text) const = 0;

  State validate(QString& input, int& pos) const override;

 private:
  mutable QString last_;  // the text the box held before this edit
};

// A number of Shift-JIS bytes.
class TSjisByteLimit : public TEditLimit {
 public:
  TSjisByteLimit(unsigned max_bytes, QObject* parent) : TEditLimit(parent), max_bytes_(max_bytes) {}
  bool Fits(const QString& text) const override;

 private:
  unsigned max_bytes_;
};
