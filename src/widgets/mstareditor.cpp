/*
 * Touches are turned into m_selection, the index of the last lit half star from -1 (none) to 9,
 * and the score and the painting both derive from it. paintEvent() also records m_starArea the
 * first time it has both pictures, and the mouse handlers ignore input until then.
 */
#include "mstareditor.h"

#include "mglobal.h"
#include "mscreensize.h"
#include "themepicture.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// The theme's public pictures: ":/public/" in the built-in theme.
QString publicPicture(const QString &name)
{
    return themePicture(QStringLiteral("other/public/") + name);
}
} // namespace

MStarEditor::MStarEditor(const QString &caption, bool editable, QWidget *parent)
    : QWidget(parent)
    , m_caption(caption)
    , m_editable(editable)
{
    const QSize screen = mDesktopSize();
    // Sizes are relative to a 1200 by 720 screen: at a height of 1080, m_sy is 1.5, the font 30
    // pixels and a star 57 pixels wide.
    m_sx = screen.width() / 1200.0f;
    m_sy = screen.height() / 720.0f;
    QFont f = font();
    const int pixelSize = int(m_sy * 20);
    if (pixelSize > 0)
        f.setPixelSize(pixelSize);
    setFont(f);
    // Must follow setFont(), because the widget's width is computed from the caption in that font.
    setStarPixmaps(publicPicture(QStringLiteral("stars.png")), publicPicture(QStringLiteral("starsSel.png")));
}

void MStarEditor::setStarPixmaps(const QString &normalPath, const QString &selectedPath)
{
    const int starWidth = int(m_sy * 38);
    const QPixmap normal(normalPath);
    const QPixmap selected(selectedPath);
    if (!normal.isNull())
        m_normalStar = normal.scaledToWidth(starWidth, Qt::SmoothTransformation);
    if (!selected.isNull())
        m_selectedStar = selected.scaledToWidth(starWidth, Qt::SmoothTransformation);
    const QFontMetrics fm(font());
    resize(int(fm.horizontalAdvance(m_caption) + 5 * m_normalStar.width() + m_sx * 20),
           (m_normalStar.height() / 2) * 3);
    update();
}

// Nothing selected gives 0, index 4 (two and a half stars) gives 50, and index 9 gives 100.
int MStarEditor::score() const
{
    return (m_selection + 1) * 10;
}

int MStarEditor::litHalves(int score)
{
    // Integer division drops the remainder, so 57 lights 5 halves; scores out of range are held to
    // 0 or 10.
    return qBound(0, score / 10, 10);
}

// Left of the stars clears the selection, while right of them leaves it unchanged. With the area
// starting at 100 and stars 40 wide, x 130 gives index 1, one full star.
void MStarEditor::selectAt(int x, int y)
{
    m_pressX = x;
    m_pressY = y;
    const double half = m_normalStar.width() * 0.5;
    if (x < m_starArea.left()) {
        m_selection = -1;
    } else if (x <= m_starArea.left() + m_starArea.width() && half > 0) {
        // The right edge belongs to the last half star.
        m_selection = qMin(9, int((x - m_starArea.left()) / half));
    }
    update();
}

void MStarEditor::mousePressEvent(QMouseEvent *event)
{
    if (!m_editable || m_starArea.isNull())
        return;
    selectAt(event->x(), event->y());
}

// The distance is measured from the last position selectAt() handled, so movements of less than 2
// pixels cause no repaint.
void MStarEditor::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_editable || m_starArea.isNull() || qAbs(event->x() - m_pressX) < 2)
        return;
    selectAt(event->x(), event->y());
}

void MStarEditor::paintEvent(QPaintEvent *)
{
    const int h = height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QFontMetrics fm(font());
    painter.setPen(m_textColor);
    painter.drawText(0, int(fm.height() / 4 + h * 0.5), m_caption);

    const int x0 = int(fm.horizontalAdvance(m_caption) + m_sx * 5);
    if (m_normalStar.isNull() || m_selectedStar.isNull())
        return;
    const int sw = m_normalStar.width();
    const int sh = m_normalStar.height();
    const int top = (h - sh) / 2;
    if (m_starArea.isNull())
        m_starArea = QRect(x0, 0, 5 * sw, h);
    int x = x0;
    for (int i = 0; i < 10; ++i) {
        const QPixmap &star = m_selection >= i ? m_selectedStar : m_normalStar;
        const bool right = i % 2 == 1;
        // For an odd width the right half takes the spare column: 57 splits into 28 and 29,
        // leaving no gap.
        const int halfWidth = right ? star.width() - star.width() / 2 : star.width() / 2;
        const QRect source(right ? star.width() / 2 : 0, 0, halfWidth, star.height());
        x = x0 + (i / 2) * sw + (right ? sw / 2 : 0);
        painter.drawPixmap(QPoint(x, top), star, source);
        x += halfWidth;
    }
    m_starsEnd = x;
}
