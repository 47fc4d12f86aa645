// Logical fonts in the form the program keeps them (a LOGFONT with a
// Shift-JIS face name), mapped to Qt fonts.
#pragma once

#include <cstdint>

#include <QFont>
#include <QString>
#include <QStringList>

constexpr int LF_FACESIZE = 32;

struct LOGFONT {
  int16_t lfHeight, lfWidth, lfEscapement, lfOrientation, lfWeight;
  uint8_t lfItalic, lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision, lfClipPrecision, lfQuality, lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];  // Shift-JIS, NUL-terminated
};

constexpr int FW_DONTCARE = 0;
constexpr int FW_THIN = 100;
constexpr int FW_LIGHT = 300;
constexpr int FW_NORMAL = 400;
constexpr int FW_MEDIUM = 500;
constexpr int FW_SEMIBOLD = 600;
constexpr int FW_BOLD = 700;
constexpr int FW_HEAVY = 900;

constexpr uint8_t ANSI_CHARSET = 0;
constexpr uint8_t DEFAULT_CHARSET = 1;
constexpr uint8_t SHIFTJIS_CHARSET = 128;

constexpr uint8_t OUT_DEFAULT_PRECIS = 0;
constexpr uint8_t CLIP_DEFAULT_PRECIS = 0;

constexpr uint8_t DEFAULT_QUALITY = 0;
constexpr uint8_t DRAFT_QUALITY = 1;
constexpr uint8_t PROOF_QUALITY = 2;
constexpr uint8_t NONANTIALIASED_QUALITY = 3;
constexpr uint8_t ANTIALIASED_QUALITY = 4;

constexpr uint8_t DEFAULT_PITCH = 0;
constexpr uint8_t FIXED_PITCH = 1;
constexpr uint8_t VARIABLE_PITCH = 2;
constexpr uint8_t FF_DONTCARE = 0x00;
constexpr uint8_t FF_ROMAN = 0x10;
constexpr uint8_t FF_SWISS = 0x20;
constexpr uint8_t FF_MODERN = 0x30;
constexpr uint8_t FF_SCRIPT = 0x40;
constexpr uint8_t FF_DECORATIVE = 0x50;

// Pixel size of a font whose LOGFONT asks for the default height (0).
constexpr int kDefaultFontPixels = 16;

class TFont {
 public:
  TFont(const char* face, int height, int width, int escapement, int orientation, int weight, uint8_t pitch_and_family,
        uint8_t italic, uint8_t underline, uint8_t strikeout, uint8_t char_set, uint8_t out_precision,
        uint8_t clip_precision, uint8_t quality);
  explicit TFont(const LOGFONT& log_font);

  // The LOGFONT the font was made from, as it was given.
  LOGFONT GetObject() const { return log_; }
  const QFont& Font() const { return font_; }

 private:
  LOGFONT log_;
  QFont font_;
};

// The Qt font a LOGFONT stands for. Heights: negative is the character
// height in pixels, positive the cell height (ascent + descent), 0 the
// default. An empty face name, or one that no installed font has, picks a
// fixed-pitch font that covers Japanese. Escapement and orientation are not
// carried over: Qt fonts have no rotation.
QFont QFontFromLogFont(const LOGFONT& log_font);

// The LOGFONT of a Qt font: face name in Shift-JIS (at most 31 bytes, never
// cut inside a character; empty when the name has characters code page 932
// cannot hold), height negative in pixels, weight, italic, underline,
// strike-out, character set 128, fixed pitch and modern family.
LOGFONT LogFontFromQFont(const QFont& font);

// A fixed-pitch font in the Japanese sense: its half-width glyphs (Latin and
// half-width katakana) share one advance and its full-width glyphs take
// exactly two. Qt's own fixed-pitch test rejects such dual-width fonts, so
// the glyphs are measured here.
bool IsJapaneseFixedPitch(const QString& family);

// Every installed family that passes IsJapaneseFixedPitch, sorted. Needs a
// QGuiApplication; without one the list is empty.
QStringList JapaneseFixedPitchFamilies();

// The family an empty face name picks: IPAGothic when installed, else the
// first Japanese fixed-pitch family, else the system's fixed font.
QString DefaultJapaneseFixedFamily();

// The system font: the one face the frame's menus, its status bar, the
// windows' captions and the dialogs draw their texts in, as one system font
// did on the program's home system. IPAGothic, sized so that its line fits
// that font's 8 by 16 cell; the application's font when IPAGothic is missing.
// Needs a QGuiApplication.
const QFont& SystemFont();
