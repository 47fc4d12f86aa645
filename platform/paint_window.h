// A window that draws itself: the program paints into a device context with
// a few primitives, on the screen and into pictures of any size alike. A
// picture larger than the window scrolls; the mouse and the keyboard reach
// the program in the picture's coordinates.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"

class QImage;
class QPainter;
class TFont;

struct TRGB {
  uint8_t R = 0, G = 0, B = 0;
};

struct TPointD {
  double X = 0, Y = 0;
};

enum class TTextAlign { Left, Centre, Right };

// Drawing with pens and brushes chosen per call; coordinates in pixels,
// texts in Shift-JIS. Lines and edges are anti-aliased.
class TDC {
 public:
  explicit TDC(QPainter& painter) : painter_(painter) {}

  // The font for the texts that follow, at `pixels` high.
  void SelectFont(const TFont& font, int pixels);
  void FillRect(TPointD top_left, TPointD bottom_right, TRGB fill);
  void FrameRect(TPointD top_left, TPointD bottom_right, TRGB colour, double width);
  void Polyline(const std::vector<TPointD>& points, TRGB colour, double width, bool dashed = false);
  // Filled; with an outline, drawn round it `width` wide.
  void Polygon(const std::vector<TPointD>& points, TRGB fill, const TRGB* outline = nullptr, double width = 1);
  void Circle(TPointD centre, double radius, TRGB fill, const TRGB* outline = nullptr, double width = 1);
  // `at` lies on the text's baseline, at its left end, middle or right end.
  // A text wider than `fitWidth` (when given) is narrowed to it, so that
  // a font wider than the layout expected cuts nothing.
  void TextOut(TPointD at, const std::string& sjis, TTextAlign align, TRGB colour, bool bold = false,
               double fit_width = 0);

 private:
  QPainter& painter_;
};

struct TSize {
  int Width = 0, Height = 0;
};

// A PNG file's bytes for an opaque picture, every pixel kept: 8-bit RGB
// rows, unfiltered and deflated at the fastest level, which packs a chart
// of flat colours about as small as the slowest settings and many times
// sooner. Empty for a null picture or when it cannot be packed.
std::string PngOf(const QImage& picture);

class TPaintWindow : public TWindow {
 public:
  explicit TPaintWindow(TWindow* parent, const char* title = nullptr, TModule* module = nullptr);

  // The size of the window's visible area.
  int ClientWidth() const;
  int ClientHeight() const;
  // The size of the picture on it: at least the visible area, larger when
  // PictureSize asks; then it scrolls.
  TSize ShownSize() const;
  // Screen pixels per picture pixel (2 at a scale factor of 2).
  double DevicePixelRatio() const;
  // Paint at this size into a picture, `scale` image pixels per picture
  // pixel; null when none can be had.
  QImage PaintPicture(int width, int height, double scale = 1);
  // The same picture as a PNG file's bytes; empty when it cannot be had.
  std::string PaintPng(int width, int height, double scale = 1);

  // Draws the whole picture, `width` by `height` pixels.
  virtual void Paint(TDC& dc, int width, int height) = 0;
  // The picture's size for a visible area of this size; by default the same.
  virtual TSize PictureSize(int width, int height) const { return {width, height}; }
  // The pointer moved over the picture (its coordinates), or left it.
  virtual void EvMouseMove(int x, int y) { (void)x, (void)y; }
  virtual void EvMouseLeave() {}
  virtual void EvLButtonDown(int x, int y) { (void)x, (void)y; }

  // Asks PictureSize again and repaints, after what it answers changed.
  void Relayout();
  // Scrolls so that the picture's point is in sight.
  void ShowPoint(int x, int y);
  // A tooltip at a point of the picture (Shift-JIS, lines parted by LF);
  // empty hides it. The text shown stays readable for tests.
  void ShowTip(int x, int y, const std::string& sjis);
  const std::string& ShownTip() const { return shown_tip_; }

 protected:
  QWidget* CreateWidget(QWidget* parent_widget) override;

 private:
  QWidget* Canvas() const;
  std::string shown_tip_;
};
