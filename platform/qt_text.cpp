#include "platform/qt_text.h"

#include <QFile>
#include <cstring>

#include "text/sjis.h"

QString FromSjis(std::string_view sjis) {
  const std::string utf8 = DecodeSjis(sjis);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString FromSjisZ(const char* sjis) { return sjis ? FromSjis(std::string_view(sjis, std::strlen(sjis))) : QString(); }

std::string ToSjis(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  std::string_view rest(utf8.constData(), static_cast<std::size_t>(utf8.size()));
  std::string out;
  while (!rest.empty()) {
    SjisEncoding enc = EncodeSjis(rest);
    if (enc.ok) {
      out += enc.bytes;
      break;
    }
    // Encode what converts, then one '?' for the character that does not.
    const std::size_t bad = enc.bad_offset < rest.size() ? enc.bad_offset : rest.size();
    if (bad > 0) {
      SjisEncoding head = EncodeSjis(rest.substr(0, bad));
      out += head.bytes;
    }
    out += '?';
    std::size_t skip = 1;
    const auto lead = static_cast<unsigned char>(rest[bad]);
    if (lead >= 0xF0) skip = 4;
    else if (lead >= 0xE0) skip = 3;
    else if (lead >= 0xC0) skip = 2;
    // Never step past a byte that does not continue the character.
    std::size_t n = 1;
    while (n < skip && bad + n < rest.size() && (static_cast<unsigned char>(rest[bad + n]) & 0xC0) == 0x80) ++n;
    rest.remove_prefix(bad + n);
  }
  return out;
}

std::string FileNameToSjis(const char* path) {
  if (!path) return {};
  QString name = QFile::decodeName(path);
  name.replace(QChar::ReplacementCharacter, QLatin1Char('?'));
  return ToSjis(name);
}
