#include "mqsmorestatubtn.h"

#include "examdigits.h"
#include "keptpicture.h"
#include "mthememanage.h"
#include "shapedtext.h"

#include <QCache>
#include <QGlyphRun>
#include <QPainter>
#include <QPixmapCache>
#include <QTextLayout>

#include <cmath>
#include <deque>
#include <vector>

// The ten digits of one look of the normal board's numbers (font, colour, pixel density and
// resolution), each drawn once into a picture of its own and shared by every button of that
// look: a number is put together from these pictures, copied into place, instead of having
// its glyphs blended pixel by pixel at each paint of each button.
// The font sets its digits a fraction of a pixel apart, and a glyph is drawn a little
// differently at each fraction of a pixel it starts at: a digit has a picture for each
// fraction met, drawn when first needed (a few per digit: numbers start on whole pixels).
struct KeptDigits {
    struct Picture {
        qreal offset = 0;   // the part of a pixel the glyph starts at, on the screen
        QImage image;       // premultiplied, at the ratio; null where the glyph has no ink
        QPoint pen;         // the pixel of the picture the glyph starts in
    };

    QFont font;
    QRgb colour = 0;
    qreal ratio = 1;
    int dpi = 0;
    // False when the font sets a digit differently by what stands next to it (a kerned pair,
    // another glyph or font for a digit): numbers of this look are drawn by the font.
    bool usable = false;
    int lineHeight = 0;     // QFontMetrics(font).height()
    qreal advances[10] = {};   // as the font sets the digits, in pixels of the button
    QGlyphRun glyphs[10];   // each digit's glyph alone
    mutable std::deque<Picture> pictures[10];   // a picture stays where it is while more are added

    bool isFor(const QFont &f, QRgb c, qreal r, int d) const
    {
        return colour == c && ratio == r && dpi == d && font == f;
    }
    const Picture &picture(int digit, qreal offset) const;
};

namespace {

const int kMaxLooks = 4;

struct DigitLooksTable;

std::vector<std::shared_ptr<const KeptDigits>> &keptLooks()
{
    return tableKeptUntilQuit<DigitLooksTable, std::vector<std::shared_ptr<const KeptDigits>>>();
}

// The smallest part of a picture with ink in it, and the pen's pixel moved with it.
QImage trimmed(const QImage &canvas, QPoint *pen)
{
    const int width = canvas.width();
    const int height = canvas.height();
    int left = width;
    int right = -1;
    int top = height;
    int bottom = -1;
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return QImage();
    *pen -= QPoint(left, top);
    return canvas.copy(left, top, right - left + 1, bottom - top + 1);
}

// Every pair of digits, one after the other ("00" to "99"): laid out together they show how
// the font sets any number of digits.
QString everyPairOfDigits()
{
    QString text;
    for (int pair = 0; pair < 100; ++pair)
        text += QString::number(pair).rightJustified(2, QLatin1Char('0'));
    return text;
}

// Lays the digits out with the painter's font, as a number is laid out when drawn by the font.
std::shared_ptr<const KeptDigits> keepDigits(QPainter &painter, const QFont &font, QRgb colour, qreal ratio, int dpi)
{
    auto kept = std::make_shared<KeptDigits>();
    kept->font = font;
    kept->colour = colour;
    kept->ratio = ratio;
    kept->dpi = dpi;
    kept->lineHeight = QFontMetrics(font).height();

    const QString text = everyPairOfDigits();
    QTextLayout layout(text, painter.font(), painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(1e7);
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1)
        return kept;
    const QGlyphRun &run = runs.first();
    const QVector<quint32> glyphs = run.glyphIndexes();
    const QVector<QPointF> places = run.positions();
    if (glyphs.size() != text.size() || places.size() != text.size())
        return kept;
    quint32 glyphOf[10] = {};
    bool seen[10] = {};
    // Each digit is the same glyph and moves the next one by the same advance wherever it
    // stands ("9" ends the text: its advance is the one it has in "90").
    for (int i = 0; i < text.size(); ++i) {
        const int digit = text.at(i).digitValue();
        const qreal advance = i + 1 < text.size() ? places.at(i + 1).x() - places.at(i).x() : -1;
        if (places.at(i).y() != places.first().y())
            return kept;
        if (!seen[digit]) {
            seen[digit] = true;
            glyphOf[digit] = glyphs.at(i);
            kept->advances[digit] = advance;
        } else if (glyphOf[digit] != glyphs.at(i) || (advance >= 0 && kept->advances[digit] != advance)) {
            return kept;
        }
    }
    for (int digit = 0; digit < 10; ++digit) {
        kept->glyphs[digit] = run;
        kept->glyphs[digit].setGlyphIndexes({glyphOf[digit]});
        kept->glyphs[digit].setPositions({QPointF(0, 0)});
    }
    kept->usable = true;
    return kept;
}

std::shared_ptr<const KeptDigits> digitsFor(QPainter &painter, const QFont &font, QRgb colour, qreal ratio, int dpi)
{
    auto &looks = keptLooks();
    for (const auto &look : looks) {
        if (look->isFor(font, colour, ratio, dpi))
            return look;
    }
    if (int(looks.size()) >= kMaxLooks)
        looks.clear();   // the buttons keep the ones they draw with
    looks.push_back(keepDigits(painter, font, colour, ratio, dpi));
    return looks.back();
}

} // namespace

// The glyph drawn alone at the ratio, starting at the given part of a pixel, as it is drawn
// in a number.
const KeptDigits::Picture &KeptDigits::picture(int digit, qreal offset) const
{
    std::deque<Picture> &kept = pictures[digit];
    for (const Picture &picture : kept) {
        if (picture.offset == offset)
            return picture;
    }
    // Room enough round the glyph for any ink; the picture keeps only the inked part.
    const int room = std::max(lineHeight, 1);
    QImage canvas(int(std::ceil((advances[digit] + 2 * room) * ratio)), int(std::ceil(3 * room * ratio)),
                  QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    canvas.setDevicePixelRatio(ratio);
    QPoint pen(int(std::ceil(room * ratio)), int(std::ceil(2 * room * ratio)));
    {
        QPainter painter(&canvas);
        painter.setPen(QPen(QColor::fromRgba(colour), 1));
        painter.drawGlyphRun(QPointF((pen.x() + offset) / ratio, pen.y() / ratio), glyphs[digit]);
    }
    Picture picture;
    picture.offset = offset;
    picture.image = trimmed(canvas, &pen);
    picture.image.setDevicePixelRatio(ratio);
    picture.pen = pen;
    kept.push_back(picture);
    return kept.back();
}

MQsMoreStatuBtn::MQsMoreStatuBtn(int style, QWidget *parent)
    : QPushButton(parent)
    , m_style(style)
{
    MThemeManage *theme = MThemeManage::getInstance(this);
    m_imageFolder = theme->getOnlineTestPath(QStringLiteral("qs"), QString());
    m_digitFolder = theme->getOnlineTestPath(QStringLiteral("chrIcon"), QString());
}

MQsMoreStatuBtn::MQsMoreStatuBtn(int style, const QString &imageFolder, const QString &digitFolder, QWidget *parent)
    : QPushButton(parent)
    , m_style(style)
    , m_imageFolder(imageFolder)
    , m_digitFolder(digitFolder)
{
}

void MQsMoreStatuBtn::setNumber(const QString &text)
{
    m_number = text;
    m_startFace = QSize();
    m_status = 3;
    m_shownStatus = 3;
    update();
}

void MQsMoreStatuBtn::setStatus(int status)
{
    if (status == m_status)
        return;
    m_status = status;
    if (status >= 0 && status < 4) {
        m_shownStatus = status;
        update();
    }
}

QPixmap MQsMoreStatuBtn::currentPicture() const
{
    if (width() <= 0 || height() <= 0)
        return QPixmap();
    // A button goes through the statuses again and again (a page turn renumbers it): each
    // status's picture is looked up once per width.
    if (m_facesWidth != width()) {
        m_facesWidth = width();
        m_facesLooked = 0;
    }
    const int status = m_shownStatus;
    if (!(m_facesLooked & (1 << status))) {
        m_facesLooked |= 1 << status;
        switch (status) {
        case 0:
            m_faces[status] = m_style == 0 ? QPixmap() : scaledPicture(QStringLiteral("qsnumbg_sel.png"));
            break;
        case 1:
            m_faces[status] = scaledPicture(QStringLiteral("good.png"));
            break;
        case 2:
            m_faces[status] = scaledPicture(QStringLiteral("bad.png"));
            break;
        default:
            m_faces[status] = m_style == 0 ? QPixmap() : scaledPicture(QStringLiteral("qsnumbg.png"));
            break;
        }
    }
    return m_faces[status];
}

QPixmap MQsMoreStatuBtn::scaledPicture(const QString &file) const
{
    // Every button of a board has the same size: the pictures are loaded and scaled once and
    // shared; the number is drawn over them when the button is painted.
    const QString path = m_imageFolder + file;
    const QString key = QStringLiteral("MQsMoreStatuBtn:%1@%2").arg(path).arg(width());
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    picture.load(path);
    if (!picture.isNull() && width() > 2)
        picture = picture.scaledToWidth(width() - 2, Qt::SmoothTransformation);
    if (!picture.isNull())
        QPixmapCache::insert(key, picture);
    return picture;
}

// The number in a face of the given size (the status picture's, or the button's where the
// children's board has none): digit pictures on the children's board, the font on the other.
void MQsMoreStatuBtn::drawNumber(QPainter &painter, const QSize &face) const
{
    if (m_number.isEmpty())
        return;
    if (m_style == 0) {
        const QSize cell = examDigitCellForWidth(width() / 2 - 5 * m_scale);
        const int x = (face.width() - m_number.size() * cell.width()) / 2 - 1;
        drawExamDigits(painter, m_digitFolder, m_number, m_shownStatus == 0 ? QStringLiteral("b") : QStringLiteral("o"),
                       QPoint(x, (face.height() - cell.height()) / 2), cell);
        return;
    }
    const QFont &f = font();
    painter.setFont(f);
    // Centred across the face, its baseline a third of a line below the middle (measured once
    // for the number, the font and the face).
    if (m_startFace != face) {
        m_startFace = face;
        m_start = QPointF((face.width() - ShapedText::advance(f, m_number)) / 2,
                          face.height() / 2 + QFontMetrics(f).height() / 3);
    }
    if (!drawKeptDigits(painter, m_start))
        ShapedText::draw(painter, m_start, m_number);
}

void MQsMoreStatuBtn::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        m_startFace = QSize();   // measured anew in the new font
}

// The number from the kept pictures of its digits, each glyph where the font sets it from
// start (the baseline's start, as for the font's own drawing). Only
// where each picture then lies on whole pixels of the screen: a pressed (shrunk) face, a
// number with other characters or of more than sixteen digits and a pen that is not one
// plain colour are drawn by the font. False when nothing was drawn.
bool MQsMoreStatuBtn::drawKeptDigits(QPainter &painter, const QPointF &start) const
{
    const int length = m_number.size();
    if (length > 16)
        return false;
    for (const QChar c : m_number) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    const QPen &pen = painter.pen();
    if (painter.worldTransform().type() > QTransform::TxTranslate || pen.style() == Qt::NoPen
        || pen.brush().style() != Qt::SolidPattern || painter.opacity() != 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver
        || painter.layoutDirection() == Qt::RightToLeft)
        return false;
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() != device.m22() || device.m11() <= 0)
        return false;
    const qreal ratio = device.m11();
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 0;
    const QRgb colour = pen.color().rgba();
    if (!m_digits || !m_digits->isFor(font(), colour, ratio, dpi))
        m_digits = digitsFor(painter, font(), colour, ratio, dpi);
    const KeptDigits &digits = *m_digits;
    if (!digits.usable)
        return false;

    // Each glyph after the number's start; the pictures are placed on the screen's pixels.
    const KeptDigits::Picture *pictures[16];
    QPointF places[16];
    qreal x = start.x();
    for (int i = 0; i < length; ++i) {
        const int digit = m_number.at(i).digitValue();
        const QPointF glyph = device.map(QPointF(x, start.y()));
        const qreal column = std::floor(glyph.x());
        // The font draws a glyph that starts right on the left edge of what it is painted on
        // a hair apart from the same glyph a whole number of pixels from that edge.
        if (glyph.y() != std::floor(glyph.y()) || glyph.x() == 0)
            return false;
        pictures[i] = &digits.picture(digit, glyph.x() - column);
        const QPointF corner(column - pictures[i]->pen.x(), glyph.y() - pictures[i]->pen.y());
        places[i] = QPointF((corner.x() - device.dx()) / ratio, (corner.y() - device.dy()) / ratio);
        if (device.map(places[i]) != corner)
            return false;
        x += digits.advances[digit];
    }
    for (int i = 0; i < length; ++i) {
        if (!pictures[i]->image.isNull())
            painter.drawImage(places[i], pictures[i]->image);
    }
    return true;
}

void MQsMoreStatuBtn::setBackdrop(const QPixmap &backdrop, const QRect &area)
{
    if (backdrop.isNull() && m_backdrop.isNull())
        return;
    // The part of a larger picture is drawn from that picture: no piece is copied out of it.
    m_backdropArea = backdropPart(backdrop, area, size());
    m_backdrop = m_backdropArea.isNull() ? QPixmap() : backdrop;
    m_backdropPlace = pos();
    setAttribute(Qt::WA_OpaquePaintEvent, !m_backdrop.isNull());
    update();
}

QRect MQsMoreStatuBtn::backdropPart(const QPixmap &backdrop, const QRect &area, const QSize &size)
{
    const QRect part = area.isNull() ? backdrop.rect() : area;
    const bool fits = !backdrop.isNull() && part.size() == size && backdrop.rect().contains(part);
    return fits ? part : QRect();
}

void MQsMoreStatuBtn::moveEvent(QMoveEvent *event)
{
    QPushButton::moveEvent(event);
    if (!m_backdrop.isNull() && pos() != m_backdropPlace)
        setBackdrop(QPixmap());   // another part of the board lies under it now
}

void MQsMoreStatuBtn::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    m_facesWidth = -1;
    if (!m_backdrop.isNull() && m_backdropArea.size() != size())
        setBackdrop(QPixmap());
}

// The status picture, centred (shrunk while pressed), the number over it where the status
// shows one, and the children's board's line between the buttons of a row.
void MQsMoreStatuBtn::drawLook(QPainter &painter, bool withFace) const
{
    const QPixmap picture = currentPicture();
    const bool numbered = m_shownStatus == 0 || m_shownStatus == 3;
    if (picture.isNull() && (!numbered || m_style != 0 || m_number.isEmpty()))
        return;
    // The face: the status picture, centred; the children's board draws its digits straight
    // on the button.
    const QSize face = picture.isNull() ? size() : picture.size();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.save();
    if (isDown()) {
        // Smoothed only when shrunk: a picture on whole pixels looks the same without it, and
        // takes the painter's quick path instead of being filtered pixel by pixel.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Pressed: the face shrinks to five sixths of the button's width, centred.
        const int w = width() / 6 * 5;
        const int h = width() > 0 ? w * height() / width() : 0;
        painter.translate((width() - w) / 2, (height() - h) / 2);
        painter.scale(face.width() > 0 ? qreal(w) / face.width() : 1, face.height() > 0 ? qreal(h) / face.height() : 1);
    } else {
        painter.translate((width() - face.width()) / 2, (height() - face.height()) / 2);
    }
    if (!picture.isNull() && withFace)
        painter.drawPixmap(0, 0, picture);
    if (numbered)
        drawNumber(painter, face);
    painter.restore();
    if (m_style == 0 && !m_lastInRow) {
        painter.setPen(QColor(210, 210, 210));
        painter.drawLine(width() - 1, height() / 5, width() - 1, height());
    }
}

namespace {
// What a look is made of: the panel picture, the piece of it under the button, the status picture.
struct LookKey {
    qint64 backdrop = 0;
    QRect area;
    qint64 face = 0;
    bool operator==(const LookKey &other) const
    {
        return backdrop == other.backdrop && area == other.area && face == other.face;
    }
};

uint qHash(const LookKey &key, uint seed = 0)
{
    return ::qHash(key.backdrop, seed) ^ ::qHash(key.face, seed + 1) ^ ::qHash(key.area.x(), seed + 2)
        ^ ::qHash(key.area.y(), seed + 3) ^ ::qHash(key.area.width() * 65536 + key.area.height(), seed + 4);
}

// Looks of the normal board's buttons: a place's piece of the panel with a status picture on
// it, shared by every window of that size (a thousand-question board shows the same few).
struct StatusLooksTable;

QCache<LookKey, QPixmap> &statusLooks()
{
    return tableKeptUntilQuit<StatusLooksTable, QCache<LookKey, QPixmap>>(4096);   // kilobytes
}
} // namespace

QPixmap MQsMoreStatuBtn::keptLook(const QPainter &painter) const
{
    // Only where the picture is drawn unscaled, onto whole pixels of a screen of ratio 1, and
    // no line is drawn after the number (the children's board draws one between buttons).
    const QTransform device = painter.deviceTransform();
    if (m_style != 1 || isDown() || m_backdrop.devicePixelRatio() != 1.0 || device.type() > QTransform::TxTranslate)
        return QPixmap();
    const QPixmap picture = currentPicture();
    if (picture.isNull())
        return QPixmap();
    // Found once for what it stands on and shows, then taken from the button itself.
    Look &memo = m_looks[m_shownStatus];
    if (!memo.picture.isNull() && memo.backdrop == m_backdrop.cacheKey() && memo.area == m_backdropArea
        && memo.face == picture.cacheKey())
        return memo.picture;
    memo.backdrop = m_backdrop.cacheKey();
    memo.area = m_backdropArea;
    memo.face = picture.cacheKey();
    const LookKey key{memo.backdrop, memo.area, memo.face};
    if (const QPixmap *kept = statusLooks().object(key)) {
        memo.picture = *kept;
        return memo.picture;
    }
    QPixmap look(m_backdropArea.size());
    {
        QPainter composer(&look);
        composer.setCompositionMode(QPainter::CompositionMode_Source);
        composer.drawPixmap(QPointF(0, 0), m_backdrop, QRectF(m_backdropArea));
        composer.setCompositionMode(QPainter::CompositionMode_SourceOver);
        composer.drawPixmap((width() - picture.width()) / 2, (height() - picture.height()) / 2, picture);
    }
    statusLooks().insert(key, new QPixmap(look), qMax(1, look.width() * look.height() * 4 / 1024));
    memo.picture = look;
    return look;
}

void MQsMoreStatuBtn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_backdrop.isNull()) {
        const QPixmap look = keptLook(painter);
        if (!look.isNull()) {
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawPixmap(0, 0, look);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            drawLook(painter, false);
            return;
        }
        // Opaque: the button's piece of the backdrop under every pixel, its look over it.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawPixmap(QPointF(0, 0), m_backdrop, QRectF(m_backdropArea));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    drawLook(painter);
}
