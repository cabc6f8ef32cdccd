// Renders the theme's SVG drawings into the PNG/JPEG pictures that the theme ships.
// Build and run by hand when a drawing changes (see README.txt beside this file):
//   svgrender <in.svg> <out.png|out.jpg> <width> <height>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 5)
        return 2;
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid())
        return 1;
    const QString out = QString::fromLocal8Bit(argv[2]);
    const bool opaque = out.endsWith(QLatin1String(".jpg"));
    QImage image(atoi(argv[3]), atoi(argv[4]),
                 opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.fill(opaque ? Qt::white : Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform
                           | QPainter::TextAntialiasing);
    renderer.render(&painter);
    painter.end();
    return image.save(out, nullptr, opaque ? 92 : -1) ? 0 : 1;
}
