// voltaryn-render-icon SVG SIZE PNG: draws the program icon at SIZE x SIZE
// pixels for the hicolor icon theme. Run by the build.
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: voltaryn-render-icon SVG SIZE PNG\n", stderr);
    return 1;
  }
  QSvgRenderer svg{QString::fromLocal8Bit(argv[1])};
  const int size = QString::fromLatin1(argv[2]).toInt();
  if (!svg.isValid() || size <= 0) {
    std::fprintf(stderr, "voltaryn-render-icon: cannot draw %s at size %s\n", argv[1], argv[2]);
    return 1;
  }
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  svg.render(&painter);
  painter.end();
  if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
    std::fprintf(stderr, "voltaryn-render-icon: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
