#include "platform/paint_window.h"

#include <zlib.h>

#include <cstdint>
#include <string_view>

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

void TDC::Polygon(const std::vector<TPointD>& points, TRGB fill) {
  Painter.setPen(Qt::NoPen);
  Painter.setBrush(Colour(fill));
  Painter.drawPolygon(PolygonOf(points));
}

void TDC::Circle(TPointD centre, double radius, TRGB fill) {
  Painter.setPen(Qt::NoPen);
  Painter.setBrush(Colour(fill));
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

QImage TPaintWindow::PaintPicture(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return {};
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  TDC dc(painter);
  Paint(dc, width, height);
  return image;
}

std::string TPaintWindow::PaintPng(int width, int height) { return PngOf(PaintPicture(width, height)); }

namespace {
void AppendBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void AppendChunk(std::string& png, const char (&type)[5], std::string_view data) {
  AppendBigEndian(png, static_cast<uint32_t>(data.size()));
  const std::size_t start = png.size();
  png.append(type, 4);
  png += data;
  const auto* bytes = reinterpret_cast<const Bytef*>(png.data() + start);
  AppendBigEndian(png, static_cast<uint32_t>(crc32(0, bytes, static_cast<uInt>(png.size() - start))));
}
}  // namespace

std::string PngOf(const QImage& picture) {
  if (picture.isNull()) return {};
  const QImage image =
      picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
  const int width = image.width(), height = image.height();
  std::string header;
  AppendBigEndian(header, static_cast<uint32_t>(width));
  AppendBigEndian(header, static_cast<uint32_t>(height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter method, no interlace

  z_stream zip{};
  if (deflateInit(&zip, Z_BEST_SPEED) != Z_OK) return {};
  std::string data;
  std::vector<Bytef> row(1 + 3 * static_cast<std::size_t>(width));  // filter type 0, then R G B per pixel
  Bytef out[1 << 16];
  bool failed = false;
  for (int y = 0; y < height && !failed; ++y) {
    const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      Bytef* at = &row[1 + 3 * static_cast<std::size_t>(x)];
      at[0] = static_cast<Bytef>(qRed(pixels[x]));
      at[1] = static_cast<Bytef>(qGreen(pixels[x]));
      at[2] = static_cast<Bytef>(qBlue(pixels[x]));
    }
    zip.next_in = row.data();
    zip.avail_in = static_cast<uInt>(row.size());
    const bool last = y + 1 == height;
    int status = Z_OK;
    do {
      zip.next_out = out;
      zip.avail_out = sizeof out;
      status = deflate(&zip, last ? Z_FINISH : Z_NO_FLUSH);
      if (status == Z_STREAM_ERROR) break;
      data.append(reinterpret_cast<const char*>(out), sizeof out - zip.avail_out);
    } while (zip.avail_out == 0);
    failed = status == Z_STREAM_ERROR || (last && status != Z_STREAM_END);
  }
  deflateEnd(&zip);
  if (failed) return {};

  std::string png("\x89PNG\r\n\x1A\n", 8);
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", data);
  AppendChunk(png, "IEND", {});
  return png;
}
