// A window that draws itself: the program paints into a device context with
// a few primitives, on the screen and into pictures of any size alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"

class QImage;
class QPainter;
class TFont;

struct TRGB {
  uint8_t r = 0, g = 0, b = 0;
};

struct TPointD {
  double x = 0, y = 0;
};

enum class TTextAlign { Left, Centre, Right };

// Drawing with pens and brushes chosen per call; coordinates in pixels,
// texts in Shift-JIS. Lines and edges are anti-aliased.
class TDC {
 public:
  explicit TDC(QPainter& painter) : Painter(painter) {}

  // The font for the texts that follow, at `pixels` high.
  void SelectFont(const TFont& font, int pixels);
  void FillRect(TPointD topLeft, TPointD bottomRight, TRGB fill);
  void FrameRect(TPointD topLeft, TPointD bottomRight, TRGB colour, double width);
  void Polyline(const std::vector<TPointD>& points, TRGB colour, double width, bool dashed = false);
  void Polygon(const std::vector<TPointD>& points, TRGB fill);
  void Circle(TPointD centre, double radius, TRGB fill);
  // `at` lies on the text's baseline, at its left end, middle or right end.
  void TextOut(TPointD at, const std::string& sjis, TTextAlign align, TRGB colour, bool bold = false);

 private:
  QPainter& Painter;
};

// A PNG file's bytes for an opaque picture, every pixel kept: 8-bit RGB
// rows, unfiltered and deflated at the fastest level, which packs a chart
// of flat colours about as small as the slowest settings and many times
// sooner. Empty for a null picture or when it cannot be packed.
std::string PngOf(const QImage& picture);

class TPaintWindow : public TWindow {
 public:
  explicit TPaintWindow(TWindow* parent, const char* title = nullptr, TModule* module = nullptr);

  // The size of the area Paint draws on.
  int ClientWidth() const;
  int ClientHeight() const;
  // Paint at this size into a picture; null when none can be had.
  QImage PaintPicture(int width, int height);
  // Paint at this size into a PNG file's bytes; empty when it cannot be had.
  std::string PaintPng(int width, int height);

  // Draws the whole window, `width` by `height` pixels.
  virtual void Paint(TDC& dc, int width, int height) = 0;

 protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
};
