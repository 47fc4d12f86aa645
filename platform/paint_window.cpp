#include "platform/paint_window.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include "platform/font.h"
#include "platform/qt_text.h"

namespace {

QColor Colour(TRGB c) { return QColor(c.r, c.g, c.b); }
QPointF Point(TPointD p) { return QPointF(p.x, p.y); }

QPolygonF PolygonOf(const std::vector<TPointD>& points) {
  QPolygonF polygon;
  for (const TPointD& p : points) polygon << Point(p);
  return polygon;
}

class TPaintWidget : public QWidget {
 public:
  TPaintWidget(TPaintWindow& window, QWidget* parent) : QWidget(parent), Window(window) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    TDC dc(painter);
    Window.Paint(dc, width(), height());
  }

 private:
  TPaintWindow& Window;
};

}  // namespace

void TDC::SelectFont(const TFont& font, int pixels) {
  QFont f = font.Font();
  f.setPixelSize(pixels);
  Painter.setFont(f);
}

void TDC::FillRect(TPointD topLeft, TPointD bottomRight, TRGB fill) {
  Painter.fillRect(QRectF(Point(topLeft), Point(bottomRight)), Colour(fill));
}

void TDC::FrameRect(TPointD topLeft, TPointD bottomRight, TRGB colour, double width) {
  Painter.setPen(QPen(Colour(colour), width));
  Painter.setBrush(Qt::NoBrush);
  Painter.drawRect(QRectF(Point(topLeft), Point(bottomRight)));
}

void TDC::Polyline(const std::vector<TPointD>& points, TRGB colour, double width, bool dashed) {
  QPen pen(Colour(colour), width);
  if (dashed) pen.setDashPattern({3, 2});
  Painter.setPen(pen);
  Painter.setBrush(Qt::NoBrush);
  Painter.drawPolyline(PolygonOf(points));
}

namespace {
void FillAndOutline(QPainter& painter, TRGB fill, const TRGB* outline, double width) {
  painter.setPen(outline ? QPen(Colour(*outline), width) : QPen(Qt::NoPen));
  painter.setBrush(Colour(fill));
}
}  // namespace

void TDC::Polygon(const std::vector<TPointD>& points, TRGB fill, const TRGB* outline, double width) {
  FillAndOutline(Painter, fill, outline, width);
  Painter.drawPolygon(PolygonOf(points));
}

void TDC::Circle(TPointD centre, double radius, TRGB fill, const TRGB* outline, double width) {
  FillAndOutline(Painter, fill, outline, width);
  Painter.drawEllipse(Point(centre), radius, radius);
}

void TDC::TextOut(TPointD at, const std::string& sjis, TTextAlign align, TRGB colour, bool bold) {
  QFont font = Painter.font();
  font.setBold(bold);
  Painter.setFont(font);
  const QString text = FromSjis(sjis);
  const double width = Painter.fontMetrics().horizontalAdvance(text);
  const double x = align == TTextAlign::Left ? at.x : align == TTextAlign::Centre ? at.x - width / 2 : at.x - width;
  Painter.setPen(Colour(colour));
  Painter.drawText(QPointF(x, at.y), text);
}

TPaintWindow::TPaintWindow(TWindow* parent, const char* title, TModule* module) : TWindow(parent, title, module) {
  Attr.Style = WS_CHILD | WS_VISIBLE;
}

QWidget* TPaintWindow::CreateWidget(QWidget* parentWidget) { return new TPaintWidget(*this, parentWidget); }

int TPaintWindow::ClientWidth() const { return GetHandle() ? GetHandle()->width() : 0; }
int TPaintWindow::ClientHeight() const { return GetHandle() ? GetHandle()->height() : 0; }

std::string TPaintWindow::PaintPng(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return {};
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    TDC dc(painter);
    Paint(dc, width, height);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return {};
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
