// Writes the program's icon 1001 as the desktop's hicolor theme wants it:
// OUT/NxN/apps/velko.png for each size, and OUT/scalable/apps/velko.svg.
// The icon is 32 by 32 pixel art, so every size is drawn from it at eight
// times its size with hard edges, then brought down smoothly: the multiples
// of 32 stay crisp and 16 and 48 are evenly filtered.
#include <cstdio>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>

#include "resources/ids.h"
#include "resources/velko_module.h"

namespace {

constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};

const char* const* FrameIcon() {
  for (const TIconResource& icon : VelkoIcons())
    if (icon.Id == IDI_FRAME) return icon.Xpm;
  return nullptr;
}

bool WritePngs(const QImage& icon, const QString& out) {
  const QImage big = icon.scaled(icon.width() * 8, icon.height() * 8, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  for (int size : kSizes) {
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
    if (!QDir().mkpath(folder)) return false;
    const QImage scaled = big.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!scaled.save(folder + QStringLiteral("/velko.png"), "PNG")) return false;
  }
  return true;
}

// One rectangle per run of equal pixels in a row.
bool WriteSvg(const QImage& icon, const QString& out) {
  const QString folder = out + QStringLiteral("/scalable/apps");
  if (!QDir().mkpath(folder)) return false;
  QFile file(folder + QStringLiteral("/velko.svg"));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QTextStream svg(&file);
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << icon.width() << "\" height=\"" << icon.height()
      << "\" viewBox=\"0 0 " << icon.width() << ' ' << icon.height() << "\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < icon.height(); ++y) {
    for (int x = 0; x < icon.width();) {
      const QRgb pixel = icon.pixel(x, y);
      int end = x + 1;
      while (end < icon.width() && icon.pixel(end, y) == pixel) ++end;
      if (qAlpha(pixel) != 0)
        svg << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x << "\" height=\"1\" fill=\""
            << QColor(pixel).name() << "\"/>\n";
      x = end;
    }
  }
  svg << "</svg>\n";
  svg.flush();
  return file.error() == QFile::NoError;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vk_make_icons OUT\n");
    return 2;
  }
  const char* const* xpm = FrameIcon();
  const QImage icon = xpm ? QImage(xpm).convertToFormat(QImage::Format_ARGB32) : QImage();
  if (icon.isNull()) {
    std::fprintf(stderr, "vk_make_icons: the program has no icon %u\n", IDI_FRAME);
    return 1;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  if (!WritePngs(icon, out) || !WriteSvg(icon, out)) {
    std::fprintf(stderr, "vk_make_icons: cannot write the icons under %s\n", argv[1]);
    return 1;
  }
  return 0;
}
