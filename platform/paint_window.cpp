/*
 * Shows a picture drawn by a subclass's Paint, on screen or into an image, and packs images as PNG
 * bytes. On screen, a scroll area is the window's widget and holds a canvas; painting, pointer
 * moves and left clicks on the canvas reach the window's virtual methods in canvas coordinates,
 * while context menu requests carry screen coordinates. Fit sizes the canvas from PictureSize,
 * both when the viewport is resized and on Relayout. PaintPicture runs the same Paint over a
 * QImage and needs no widget.
 */
#include "platform/paint_window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

#include <QByteArray>
#include <QContextMenuEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolTip>
#include <QWidget>

#include "platform/font.h"
#include "platform/qt_text.h"

namespace {

QColor Colour(TRGB c) { return QColor(c.R, c.G, c.B); }
QPointF Point(TPointD p) { return QPointF(p.X, p.Y); }

QPolygonF PolygonOf(const std::vector<TPointD>& points) {
  QPolygonF polygon;
  for (const TPointD& p : points) polygon << Point(p);
  return polygon;
}

// The picture, inside the scrolling area that is the window's widget.
class TPaintCanvas : public QWidget {
 public:
  // With WA_OpaquePaintEvent Qt does not clear the background first, so Paint must cover the whole
  // canvas or stale pixels show. Mouse tracking delivers moves with no button held.
  TPaintCanvas(TPaintWindow& window, QWidget* parent) : QWidget(parent), window_(window) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    TDC dc(painter);
    // Paint gets the full canvas size even when a small part is exposed; Qt clips the drawing to
    // that part.
    window_.Paint(dc, width(), height());
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint();
    window_.EvMouseMove(at.x(), at.y());
  }
  void leaveEvent(QEvent*) override { window_.EvMouseLeave(); }
  void mousePressEvent(QMouseEvent* event) override {
    // A press of any button focuses the scroll area, since that is the widget that handles the
    // keys.
    if (QWidget* area = window_.GetHandle()) area->setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    window_.EvLButtonDown(at.x(), at.y());
  }

 private:
  TPaintWindow& window_;
};

class TPaintArea : public QScrollArea {
 public:
  TPaintArea(TPaintWindow& window, QWidget* parent) : QScrollArea(parent), window_(window) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // The canvas size is left to Fit; a resizable widget would be resized by the scroll area
    // itself.
    setWidgetResizable(false);
    setWidget(new TPaintCanvas(window, this));
  }

  // The picture as large as the window asks for the area in sight.
  void Fit() {
    // The canvas never gets smaller than the viewport, so no bare strip is left beside it: a 400
    // by 300 viewport with 600 by 200 wanted gives 600 by 300, which scrolls sideways only.
    const QSize area = viewport()->size();
    const TSize wanted = window_.PictureSize(area.width(), area.height());
    const QSize size(std::max(wanted.Width, area.width()), std::max(wanted.Height, area.height()));
    if (widget()->size() != size) widget()->resize(size);
  }

 protected:
  bool viewportEvent(QEvent* event) override {
    // Fit runs before the base class handles the resize, so that the scroll bars are worked out
    // from the new canvas size.
    if (event->type() == QEvent::Resize) Fit();
    return QScrollArea::viewportEvent(event);
  }
  void contextMenuEvent(QContextMenuEvent* event) override {
    event->accept();
    // A request from the keyboard has no useful pointer position, so the menu opens at the top
    // left of the visible area.
    AskContextMenu(event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                               : viewport()->mapToGlobal(QPoint(0, 0)));
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
      event->accept();
      AskContextMenu(viewport()->mapToGlobal(QPoint(0, 0)));
      return;
    }
    QScrollArea::keyPressEvent(event);
  }

 private:
  void AskContextMenu(QPoint global) { window_.EvContextMenu(global.x(), global.y()); }

  TPaintWindow& window_;
};

// Null while the window has no widget; the callers below test for that.
TPaintArea* AreaOf(const TPaintWindow& window) { return dynamic_cast<TPaintArea*>(window.GetHandle()); }

}  // namespace

// Changes a copy, so the TFont keeps its own size. The painter holds the font for later TextOut
// calls.
void TDC::SelectFont(const TFont& font, int pixels) {
  QFont f = font.Font();
  f.setPixelSize(pixels);
  painter_.setFont(f);
}

void TDC::FillRect(TPointD top_left, TPointD bottom_right, TRGB fill) {
  painter_.fillRect(QRectF(Point(top_left), Point(bottom_right)), Colour(fill));
}

// The line is centred on the rectangle's edge: a width of 2 reaches 1 pixel outside it.
void TDC::FrameRect(TPointD top_left, TPointD bottom_right, TRGB colour, double width) {
  painter_.setPen(QPen(Colour(colour), width));
  painter_.setBrush(Qt::NoBrush);
  painter_.drawRect(QRectF(Point(top_left), Point(bottom_right)));
}

void TDC::Polyline(const std::vector<TPointD>& points, TRGB colour, double width, bool dashed) {
  QPen pen(Colour(colour), width);
  // Dash lengths count in pen widths: at width 2 the pattern is 6 pixels on, 4 off.
  if (dashed) pen.setDashPattern({3, 2});
  painter_.setPen(pen);
  painter_.setBrush(Qt::NoBrush);
  painter_.drawPolyline(PolygonOf(points));
}

namespace {
// Sets both pen and brush each time, since the painter would otherwise keep those of the previous
// call. A null outline draws no edge.
void FillAndOutline(QPainter& painter, TRGB fill, const TRGB* outline, double width) {
  painter.setPen(outline ? QPen(Colour(*outline), width) : QPen(Qt::NoPen));
  painter.setBrush(Colour(fill));
}
}  // namespace

void TDC::Polygon(const std::vector<TPointD>& points, TRGB fill, const TRGB* outline, double width) {
  FillAndOutline(painter_, fill, outline, width);
  painter_.drawPolygon(PolygonOf(points));
}

void TDC::Circle(TPointD centre, double radius, TRGB fill, const TRGB* outline, double width) {
  FillAndOutline(painter_, fill, outline, width);
  painter_.drawEllipse(Point(centre), radius, radius);
}

void TDC::TextOut(TPointD at, const std::string& sjis, TTextAlign align, TRGB colour, bool bold, double fit_width) {
  QFont font = painter_.font();
  // Set on every call, or a bold text would leave the next one bold.
  font.setBold(bold);
  painter_.setFont(font);
  const QString text = FromSjis(sjis);
  const double natural = painter_.fontMetrics().horizontalAdvance(text);
  const bool narrowed = fit_width > 0 && natural > fit_width;
  const double width = narrowed ? fit_width : natural;
  // Alignment uses the width after narrowing. A text 120 wide with fit_width 90, right-aligned at
  // 200, starts at 110 and is scaled by 0.75.
  const double x = align == TTextAlign::Left ? at.X : align == TTextAlign::Centre ? at.X - width / 2 : at.X - width;
  painter_.setPen(Colour(colour));
  if (!narrowed) {
    painter_.drawText(QPointF(x, at.Y), text);
    return;
  }
  // Moving the origin to the text's start before scaling keeps that point fixed; only the width
  // shrinks. The restore keeps the scale from later drawing.
  painter_.save();
  painter_.translate(x, at.Y);
  painter_.scale(width / natural, 1);
  painter_.drawText(QPointF(0, 0), text);
  painter_.restore();
}

TPaintWindow::TPaintWindow(TWindow* parent, const char* title, TModule* module) : TWindow(parent, title, module) {
  Attr.Style = WS_CHILD | WS_VISIBLE;
}

// The area and its canvas keep a reference to this window, so it must outlive their events.
QWidget* TPaintWindow::CreateWidget(QWidget* parent_widget) { return new TPaintArea(*this, parent_widget); }

QWidget* TPaintWindow::Canvas() const {
  TPaintArea* area = AreaOf(*this);
  return area ? area->widget() : nullptr;
}

int TPaintWindow::ClientWidth() const { return AreaOf(*this) ? AreaOf(*this)->viewport()->width() : 0; }
int TPaintWindow::ClientHeight() const { return AreaOf(*this) ? AreaOf(*this)->viewport()->height() : 0; }

TSize TPaintWindow::ShownSize() const {
  const QWidget* canvas = Canvas();
  return canvas ? TSize{canvas->width(), canvas->height()} : TSize{};
}

double TPaintWindow::DevicePixelRatio() const { return Canvas() ? Canvas()->devicePixelRatioF() : 1; }

void TPaintWindow::Relayout() {
  if (TPaintArea* area = AreaOf(*this)) {
    // Fit does nothing when the size is unchanged, so the repaint is asked for separately.
    area->Fit();
    area->widget()->update();
  }
}

void TPaintWindow::ShowPoint(int x, int y) {
  // Keeps a margin of 40 pixels round the point where the picture allows it.
  if (TPaintArea* area = AreaOf(*this)) area->ensureVisible(x, y, 40, 40);
}

void TPaintWindow::ShowTip(int x, int y, const std::string& sjis) {
  // Recorded before the widget is looked for, so ShownTip answers even without one.
  shown_tip_ = sjis;
  QWidget* canvas = Canvas();
  if (!canvas) return;
  if (sjis.empty())
    QToolTip::hideText();
  else
    QToolTip::showText(canvas->mapToGlobal(QPoint(x + 12, y + 12)), FromSjis(sjis), canvas);
}

QImage TPaintWindow::PaintPicture(int width, int height, double scale) {
  // Written as !(scale > 0) so that NaN is refused too.
  if (width <= 0 || height <= 0 || !(scale > 0) || scale > 8) return {};
  // Rounded up so that a fraction of a pixel is not cut off: a width of 101 at scale 1.5 gives
  // 152.
  QImage image(static_cast<int>(std::ceil(width * scale)), static_cast<int>(std::ceil(height * scale)),
               QImage::Format_RGB32);
  if (image.isNull()) return {};
  // Lets Paint work in picture units while the image has scale times as many pixels.
  image.setDevicePixelRatio(scale);
  // A new QImage holds uninitialised pixels; white shows wherever Paint draws nothing.
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  TDC dc(painter);
  Paint(dc, width, height);
  return image;
}

std::string TPaintWindow::PaintPng(int width, int height, double scale) {
  return PngOf(PaintPicture(width, height, scale));
}

namespace {
void AppendBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// The CRC-32 of PNG chunks (ISO 3309, the one zlib and Ethernet use).
uint32_t Crc32(std::string_view bytes) {
  // Built once, on the first call: each entry is the remainder for one byte value, worked out bit
  // by bit from the lowest.
  static const auto kTable = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (const char byte : bytes) c = kTable[(c ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// The array of 5 is a four-letter type and its NUL, which is not written. The length counts the
// data alone, but the checksum covers type and data, hence start is taken after the length. An
// empty chunk takes 12 bytes.
void AppendChunk(std::string& png, const char (&type)[5], std::string_view data) {
  AppendBigEndian(png, static_cast<uint32_t>(data.size()));
  const std::size_t start = png.size();
  png.append(type, 4);
  png += data;
  AppendBigEndian(png, Crc32(std::string_view(png).substr(start)));
}
}  // namespace

std::string PngOf(const QImage& picture) {
  if (picture.isNull()) return {};
  // RGB32 lets the loop below read each pixel as one QRgb.
  const QImage image =
      picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
  const int width = image.width(), height = image.height();
  std::string header;
  AppendBigEndian(header, static_cast<uint32_t>(width));
  AppendBigEndian(header, static_cast<uint32_t>(height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter method, no interlace

  // Each row: its filter type (0, none), then R G B per pixel.
  const qsizetype row = 1 + 3 * static_cast<qsizetype>(width);
  // Rows follow one another without padding: width 3 and height 2 make 2 rows of 10 bytes. The
  // loop writes every byte, so none needs clearing first.
  QByteArray rows(row * height, Qt::Uninitialized);
  for (int y = 0; y < height; ++y) {
    const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    char* at = rows.data() + row * y;
    *at++ = 0;
    for (int x = 0; x < width; ++x) {
      *at++ = static_cast<char>(qRed(pixels[x]));
      *at++ = static_cast<char>(qGreen(pixels[x]));
      *at++ = static_cast<char>(qBlue(pixels[x]));
    }
  }
  // Qt's zlib stream, after the four bytes of length it puts first.
  const QByteArray packed = qCompress(rows, 1);
  // No stream follows the length prefix, so there is nothing to pack into a file.
  if (packed.size() <= 4) return {};
  const std::string_view data(packed.constData() + 4, static_cast<std::size_t>(packed.size() - 4));

  // The length is given explicitly, as for every PNG field that is binary.
  std::string png("\x89PNG\r\n\x1A\n", 8);
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", data);
  AppendChunk(png, "IEND", {});
  return png;
}
