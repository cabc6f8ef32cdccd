/*
 * Draws small PNG pictures in memory from nothing but their names and serves them through the
 * loopback service. A request path is cut down to the bare name, which goes to a cache under a
 * mutex. On a miss the name's prefix picks the size or the apple drawing, and its hash the colours
 * and the sun's place. A static object adds the route to the area list during static
 * initialisation.
 */
#include "samplepictures.h"

#include "sampleregistry.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>

namespace {

// The client's palette for children: warm, clear colours on a light ground.
const QRgb kPalette[] = {0xff5aa9e6, 0xffff8c42, 0xff7bc67b, 0xffffd23f, 0xffb388eb,
                         0xffff6f91, 0xff3ec1d3, 0xfff4a261};

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The pictures of the counting question ("apples..."): five red apples in a row on a light
// card, so the answer the question expects is the one the pupil counts.
QByteArray drawApples()
{
    QImage image(240, 180, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xfff7ec));
    p.drawRoundedRect(QRectF(image.rect()).adjusted(4, 4, -4, -4), 22, 22);
    const int apples = 5;
    const qreal r = 19;
    for (int i = 0; i < apples; ++i) {
        // Centres run from x 30 to 210 in steps of 45. An apple is about 44 wide (2 × 1.15 × 19),
        // so neighbours stay apart and the outer ones stay on the card; another count needs
        // another step.
        const QPointF c(30 + i * 45, i % 2 ? 110 : 80);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xe63946));
        p.drawEllipse(c + QPointF(-r * 0.35, 0), r * 0.8, r);
        p.drawEllipse(c + QPointF(r * 0.35, 0), r * 0.8, r);
        p.setBrush(QColor(255, 255, 255, 120));
        p.drawEllipse(c + QPointF(-r * 0.45, -r * 0.4), r * 0.2, r * 0.3);
        p.setPen(QPen(QColor(0x6b4226), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + QPointF(0, -r * 0.8), c + QPointF(2, -r * 1.35));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x7bc67b));
        p.drawEllipse(c + QPointF(r * 0.45, -r * 1.2), r * 0.4, r * 0.2);
    }
    p.end();
    return pngBytes(image);
}

QByteArray draw(const QString &name)
{
    if (name.startsWith(QLatin1String("apples")))
        return drawApples();
    const uint seed = qHash(name);
    const QColor main(kPalette[seed % 8]);
    // Uses the part of the seed that main left over: seed 42 gives main 2 and accent (5 + 3) % 8 =
    // 0. Both can be equal, as with seed 40.
    const QColor accent(kPalette[(seed / 8 + 3) % 8]);
    const bool wide = name.startsWith(QLatin1String("banner")) || name.startsWith(QLatin1String("ad"));
    QImage image(wide ? 480 : 240, wide ? 200 : 180, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(image.rect()).adjusted(4, 4, -4, -4);
    p.setPen(Qt::NoPen);
    p.setBrush(main.lighter(135));
    p.drawRoundedRect(card, 22, 22);
    // A hill, a sun and a little cloud: every card a small landscape in its own colours.
    QPainterPath hill;
    // The curve rises only halfway to its control point: on a 240 × 180 picture the control is at
    // y 64, the crest near 96.
    hill.moveTo(card.left(), card.bottom() - card.height() * 0.25);
    hill.quadTo(card.center().x(), card.top() + card.height() * 0.35, card.right(),
                card.bottom() - card.height() * 0.3);
    hill.lineTo(card.right(), card.bottom() - 18);
    // Nothing clips the hill to the card, so square lower corners would stick out past the card's
    // rounded ones.
    hill.quadTo(card.right(), card.bottom(), card.right() - 18, card.bottom());
    hill.lineTo(card.left() + 18, card.bottom());
    hill.quadTo(card.left(), card.bottom(), card.left(), card.bottom() - 18);
    hill.closeSubpath();
    p.setBrush(main);
    p.drawPath(hill);
    const qreal r = card.height() * 0.14;
    // One of five places, from 20% to 68% of the width; the cloud is painted later and partly
    // covers the rightmost.
    const QPointF sun(card.left() + card.width() * (0.2 + (seed % 5) * 0.12), card.top() + r * 1.8);
    p.setBrush(accent);
    p.drawEllipse(sun, r, r);
    p.setBrush(QColor(255, 255, 255, 220));
    const QPointF cloud(card.right() - card.width() * 0.25, card.top() + card.height() * 0.28);
    p.drawEllipse(cloud, r * 1.2, r * 0.7);
    p.drawEllipse(cloud + QPointF(r * 0.9, r * 0.2), r * 0.9, r * 0.55);
    p.drawEllipse(cloud - QPointF(r * 0.9, -r * 0.2), r * 0.8, r * 0.5);
    p.end();
    return pngBytes(image);
}

} // namespace

QByteArray SamplePictures::png(const QString &name)
{
    static QMutex mutex;
    static QHash<QString, QByteArray> drawn;
    // Held while drawing too, so simultaneous requests for one new name draw it once.
    QMutexLocker lock(&mutex);
    auto it = drawn.find(name);
    if (it == drawn.end())
        it = drawn.insert(name, draw(name));
    return it.value();
}

// The address is served only if service and name fit the route pattern below.
QString SamplePictures::url(const QString &host, const QString &service, const QString &name)
{
    return QStringLiteral("http://%1/%2/pictures/%3.png").arg(host, service, name);
}

static SampleArea pictures(QStringLiteral("pictures"), [](LoopbackService &service) {
    service.route("GET", QStringLiteral("/(market|exam|school|readingshop)/pictures/[A-Za-z0-9_-]+\\.png"),
                  [](const LoopbackService::Request &req) {
                      LoopbackService::Reply reply;
                      // "/exam/pictures/apples5.png" gives "apples5"; the service is dropped, so
                      // all four share one cached picture per name.
                      reply.body = SamplePictures::png(req.path.section('/', -1).section('.', 0, 0));
                      reply.contentType = "image/png";
                      return reply;
                  });
});
