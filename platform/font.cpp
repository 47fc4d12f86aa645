#include "platform/font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>

#include "base/sjis.h"

namespace {

const QString kPreferredFamily = QStringLiteral("IPAGothic");

// Beyond this a font is not a display font but a way to exhaust memory in
// the glyph cache; a damaged settings file must not get there.
constexpr int kMaxFontPixels = 512;

QString FaceToQString(const char* face, std::size_t capacity) {
  const std::size_t length = strnlen(face, capacity);
  return QString::fromStdString(DecodeSjis(std::string_view(face, length)));
}

std::string FaceToSjis(const QString& family) {
  const TSjisEncoding encoded = EncodeSjis(family.toStdString());
  if (!encoded.Ok) return {};
  return std::string(SjisPrefix(encoded.Bytes, LF_FACESIZE - 1));
}

bool HaveGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// The installed family a stored face name means: the name itself, or the
// family whose name was cut to fit the face field.
QString InstalledFamily(const QString& face, const std::string& face_sjis) {
  if (face.isEmpty() || !HaveGui()) return {};
  const QStringList families = QFontDatabase::families();
  for (const QString& family : families)
    if (family.compare(face, Qt::CaseInsensitive) == 0) return family;
  if (face_sjis.size() == LF_FACESIZE - 1) {
    for (const QString& family : families)
      if (FaceToSjis(family) == face_sjis) return family;
  }
  return {};
}

int PixelsForHeight(const QFont& base, int height) {
  if (height == 0) return kDefaultFontPixels;
  if (height < 0) return std::clamp(-height, 1, kMaxFontPixels);
  // A positive height is the cell height: scale the character height until
  // ascent + descent comes out at that many pixels.
  const int wanted = std::min(height, kMaxFontPixels);
  QFont probe = base;
  probe.setPixelSize(wanted);
  const int cell = QFontMetrics(probe).height();
  if (cell <= 0) return wanted;
  return std::clamp(static_cast<int>(std::lround(double(wanted) * wanted / cell)), 1, kMaxFontPixels);
}

QFont::StyleHint HintForFamily(uint8_t pitch_and_family) {
  switch (pitch_and_family & 0xF0) {
    case FF_ROMAN:
      return QFont::Serif;
    case FF_SWISS:
      return QFont::SansSerif;
    case FF_MODERN:
      return QFont::TypeWriter;
    case FF_SCRIPT:
      return QFont::Cursive;
    case FF_DECORATIVE:
      return QFont::Decorative;
    default:
      return (pitch_and_family & 0x3) == FIXED_PITCH ? QFont::TypeWriter : QFont::AnyStyle;
  }
}

QFont::StyleStrategy StrategyForQuality(uint8_t quality) {
  switch (quality) {
    case NONANTIALIASED_QUALITY:
      return QFont::NoAntialias;
    case ANTIALIASED_QUALITY:
      return QFont::PreferAntialias;
    case PROOF_QUALITY:
      return QFont::PreferQuality;
    default:
      return QFont::PreferDefault;
  }
}

}  // namespace

TFont::TFont(const char* face, int height, int width, int escapement, int orientation, int weight,
             uint8_t pitch_and_family, uint8_t italic, uint8_t underline, uint8_t strikeout, uint8_t char_set,
             uint8_t out_precision, uint8_t clip_precision, uint8_t quality) {
  std::memset(&log_, 0, sizeof log_);
  auto to16 = [](int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); };
  log_.lfHeight = to16(height);
  log_.lfWidth = to16(width);
  log_.lfEscapement = to16(escapement);
  log_.lfOrientation = to16(orientation);
  log_.lfWeight = to16(weight);
  log_.lfItalic = italic;
  log_.lfUnderline = underline;
  log_.lfStrikeOut = strikeout;
  log_.lfCharSet = char_set;
  log_.lfOutPrecision = out_precision;
  log_.lfClipPrecision = clip_precision;
  log_.lfQuality = quality;
  log_.lfPitchAndFamily = pitch_and_family;
  if (face) {
    const std::string_view kept = SjisPrefix(std::string_view(face, strnlen(face, 4096)), LF_FACESIZE - 1);
    std::memcpy(log_.lfFaceName, kept.data(), kept.size());
  }
  font_ = QFontFromLogFont(log_);
}

TFont::TFont(const LOGFONT& log_font) : log_(log_font) {
  log_.lfFaceName[LF_FACESIZE - 1] = '\0';
  font_ = QFontFromLogFont(log_);
}

QFont QFontFromLogFont(const LOGFONT& lf) {
  const std::size_t face_length = strnlen(lf.lfFaceName, LF_FACESIZE - 1);
  const std::string face_sjis(lf.lfFaceName, face_length);
  const QString face = FaceToQString(lf.lfFaceName, face_length);
  QString family = InstalledFamily(face, face_sjis);
  const bool fixed_pitch = (lf.lfPitchAndFamily & 0x3) == FIXED_PITCH;
  if (family.isEmpty()) {
    // An unknown name keeps its place for Qt's own substitution, unless the
    // text needs a Japanese fixed-pitch font to line up.
    family = (face.isEmpty() || fixed_pitch || lf.lfCharSet == SHIFTJIS_CHARSET) ? DefaultJapaneseFixedFamily() : face;
  }

  QFont font(family);
  const QFont::StyleStrategy strategy = StrategyForQuality(lf.lfQuality);
  if (HaveGui() && QFontDatabase::isSmoothlyScalable(family)) {
    // The family and pitch hints steer Qt's choice of a face and proof
    // quality its choice of a bitmap size: for an installed outline face
    // they change no pixel, and a font that carries them gets a font engine
    // of its own beside the plain one of the same face and size.
    if (strategy == QFont::NoAntialias || strategy == QFont::PreferAntialias) font.setStyleStrategy(strategy);
  } else {
    font.setStyleHint(HintForFamily(lf.lfPitchAndFamily), strategy);
    if (fixed_pitch) font.setFixedPitch(true);
  }
  font.setWeight(static_cast<QFont::Weight>(lf.lfWeight <= 0 ? FW_NORMAL : std::min<int>(lf.lfWeight, 1000)));
  font.setItalic(lf.lfItalic != 0);
  font.setUnderline(lf.lfUnderline != 0);
  font.setStrikeOut(lf.lfStrikeOut != 0);
  font.setPixelSize(PixelsForHeight(font, lf.lfHeight));
  if (lf.lfWidth > 0 && HaveGui()) {
    const qreal natural = QFontMetricsF(font).averageCharWidth();
    if (natural > 0) font.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * lf.lfWidth / natural)), 1, 4000));
  }
  return font;
}

LOGFONT LogFontFromQFont(const QFont& font) {
  LOGFONT lf;
  std::memset(&lf, 0, sizeof lf);
  int pixels = font.pixelSize();
  if (pixels <= 0) pixels = HaveGui() ? QFontInfo(font).pixelSize() : kDefaultFontPixels;
  lf.lfHeight = static_cast<int16_t>(-std::clamp(pixels, 1, 32767));
  lf.lfWeight = static_cast<int16_t>(font.weight());
  lf.lfItalic = font.italic() ? 1 : 0;
  lf.lfUnderline = font.underline() ? 1 : 0;
  lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = PROOF_QUALITY;
  lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  const std::string face = FaceToSjis(font.family());
  std::memcpy(lf.lfFaceName, face.data(), face.size());
  return lf;
}

bool IsJapaneseFixedPitch(const QString& family) {
  if (!HaveGui() || family.isEmpty()) return false;
  QFont font(family);
  font.setPixelSize(32);
  // Measure this family's own glyphs, not those of a fallback.
  font.setStyleStrategy(QFont::NoFontMerging);
  if (QFontInfo(font).family().compare(family, Qt::CaseInsensitive) != 0) return false;
  const QFontMetricsF metrics(font);
  static const char32_t kHalf[] = {U'i', U'M', U'1', U'W', U'.', U'\uFF71'};  // ｱ
  static const char32_t kFull[] = {U'\u6F22', U'\u3042', U'\u30A2'};          // 漢 あ ア
  auto advance = [&](char32_t c) { return metrics.horizontalAdvance(QString::fromUcs4(&c, 1)); };
  for (char32_t c : kHalf)
    if (!metrics.inFontUcs4(c)) return false;
  for (char32_t c : kFull)
    if (!metrics.inFontUcs4(c)) return false;
  const qreal half = advance(kHalf[0]);
  if (half <= 0) return false;
  constexpr qreal kSlack = 0.5;  // rounding of hinted advances, in pixels
  for (char32_t c : kHalf)
    if (std::abs(advance(c) - half) > kSlack) return false;
  for (char32_t c : kFull)
    if (std::abs(advance(c) - 2 * half) > kSlack) return false;
  return true;
}

QStringList JapaneseFixedPitchFamilies() {
  if (!HaveGui()) return {};
  // Installed fonts do not change while the program runs.
  static const QStringList kFamilies = [] {
    QStringList found;
    for (const QString& family : QFontDatabase::families()) {
      if (QFontDatabase::isPrivateFamily(family)) continue;
      if (IsJapaneseFixedPitch(family)) found << family;
    }
    found.sort(Qt::CaseInsensitive);
    return found;
  }();
  return kFamilies;
}

QString DefaultJapaneseFixedFamily() {
  // The preferred family alone first: measuring every installed family
  // loads each font file, a large part of the program's start-up. It is
  // fixed-pitch by design (its proportional sister is IPAPGothic), so found
  // installed it needs no measuring either.
  if (HaveGui()) {
    for (const QString& family : QFontDatabase::families())
      if (family.compare(kPreferredFamily, Qt::CaseInsensitive) == 0 && !QFontDatabase::isPrivateFamily(family))
        return family;
  }
  const QStringList families = JapaneseFixedPitchFamilies();
  if (!families.isEmpty()) return families.first();
  if (!HaveGui()) return QStringLiteral("monospace");
  return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

const QFont& SystemFont() {
  static const QFont kFont = [] {
    QFont f(kPreferredFamily);
    if (QFontInfo(f).family() != f.family()) return QGuiApplication::font();
    constexpr int kCellHeight = 16;
    for (int pixels = kCellHeight; pixels > 6; --pixels) {
      f.setPixelSize(pixels);
      if (QFontMetrics(f).height() <= kCellHeight) break;
    }
    return f;
  }();
  return kFont;
}
