/*
 * Converts text between Shift-JIS bytes and QString with UTF-8 as the step between, since the
 * decoder and encoder work on UTF-8.
 */
#include "platform/qt_text.h"

#include <cstring>

#include <QFile>

#include "base/sjis.h"
#include "platform/file_name.h"

QString FromSjis(std::string_view sjis) {
  const std::string utf8 = DecodeSjis(sjis);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString FromSjisZ(const char* sjis) { return sjis ? FromSjis(std::string_view(sjis, std::strlen(sjis))) : QString(); }

std::string ToSjis(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return EncodeSjisReplacing(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

std::string FileNameToSjis(const char* path) {
  if (!path) return {};
  QString name = QFile::decodeName(path);
  // decodeName leaves U+FFFD for bytes it cannot decode; each becomes '?' before encoding.
  name.replace(QChar::ReplacementCharacter, QLatin1Char('?'));
  return ToSjis(name);
}
