/*
 * Builds an article tile once, at construction: the fonts are set and the picture loaded, then one
 * layout routine creates the child widgets from the tile's size at that moment. Layouts with an
 * excerpt measure with fitText(), which gives the title its full height and cuts the excerpt to
 * what remains, and build label and pane from the result. Layouts that draw a size or side reseed
 * the shared random source themselves.
 */
#include "msubreadscrollitem.h"

#include "mreadingrandom.h"
#include "readitemdata.h"

#include <QDebug>
#include <QFontMetricsF>
#include <QLabel>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

// Lays text out in lines of width and calls take(line) for each, in order.
template<typename Take>
void forEachLine(const QString &text, const QFont &font, int width, Take take)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width has to be set before the next line is created, since it decides where that one
        // starts. A picture as wide as the tile leaves a text width of 0, hence the minimum.
        line.setLineWidth(qMax(1, width));
        if (!take(line))
            break;
    }
    layout.endLayout();
}

} // namespace

// Without an article or a picture that loads, the tile is text only, whatever layoutType says.
// Type 0 shows title and excerpt without the picture, or picture and title if the excerpt is
// empty. A type outside 0 to 3 adds no child and leaves layout() at NoLayout. The fonts come first
// because fitText() measures with them.
MSubReadScrollItem::MSubReadScrollItem(ReadItemData *article, QRect rect, int layoutType,
                                       double scaleX, double scaleY, QWidget *parent)
    : MScrollAbstractItem(parent)
    , m_scaleX(scaleX)
    , m_scaleY(scaleY)
    , m_article(article)
{
    setGeometry(rect);
    m_titleFont = font();
    m_titleFont.setWeight(75);
    m_titleFont.setPixelSize(qMax(1, px(42)));
    m_textFont = font();
    m_textFont.setPixelSize(qMax(1, px(30)));

    if (article && !article->picture.isEmpty())
        m_picture.load(article->picture);
    if (!article || m_picture.isNull()) {
        initWidget();
        return;
    }
    switch (layoutType) {
    case 0:
        if (article->excerpt.isEmpty())
            initPicTitleWidget();
        else
            initWidget();
        break;
    case 1:
        initPicSideWidget();
        break;
    case 2:
        initPicTitleWidget();
        break;
    case 3:
        initPicTopWidget();
        break;
    default:
        break;
    }
}

// The title takes all its lines, the excerpt the rest. With width 300, height 400, two title lines
// spaced at 50 and excerpt lines spaced at 40, the title needs 100, 300 stay free and the budget
// is 7 lines. The first 6 are measured: at 280 each they give 1680, and a full width for the last
// makes 1980 pixels, where the excerpt is elided.
MSubReadScrollItem::Fit MSubReadScrollItem::fitText(const QString &title, const QString &excerpt,
                                                    const QFont &titleFont, const QFont &textFont,
                                                    int width, int height)
{
    Fit fit;
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF textMetrics(textFont);
    int titleHeight = 0;
    forEachLine(title, titleFont, width, [&](const QTextLine &) {
        titleHeight = int(titleHeight + titleMetrics.lineSpacing());
        return true;
    });
    fit.titleHeight = titleHeight;
    fit.freeHeight = height - titleHeight;
    // A title taller than the area makes freeHeight negative and the budget 0 or less; then no
    // line is measured and the excerpt is still allowed one width.
    const int budget = textMetrics.lineSpacing() > 0 ? int(fit.freeHeight / textMetrics.lineSpacing()) : 0;

    // The widths of the lines before the last one that fits, measured in the title's font.
    int widths = 0;
    int lines = 0;
    if (budget > 1) {
        forEachLine(excerpt, titleFont, width, [&](const QTextLine &line) {
            if (lines >= budget - 1)
                return false;
            widths = int(widths + line.naturalTextWidth());
            ++lines;
            return true;
        });
    }
    fit.excerpt = QFontMetrics(textFont).elidedText(excerpt, Qt::ElideRight, widths + width);
    return fit;
}

QLabel *MSubReadScrollItem::newTitleLabel(QWidget *parent, const Fit &fit, const QString &styleSheet)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setMinimumHeight(fit.titleHeight);
    label->setText(m_article->title);
    label->setWordWrap(true);
    label->setStyleSheet(styleSheet.arg(px(42)));
    return label;
}

QTextBrowser *MSubReadScrollItem::newExcerptPane(QWidget *parent, const QString &text)
{
    auto *pane = new QTextBrowser(parent);
    pane->setStyleSheet(QStringLiteral("QWidget{border:0px;font-size:%1px;}").arg(px(30)));
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->setTextInteractionFlags(Qt::NoTextInteraction);
    pane->setOpenLinks(false);
    pane->setOpenExternalLinks(false);
    pane->setPlainText(text);
    // Taps go to the tile, which reports them.
    pane->setAttribute(Qt::WA_TransparentForMouseEvents);
    return pane;
}

// The panel must have its final size before this call, as the fit reads its width and height.
// Label and pane start without a parent; adding them to the panel's layout makes them its
// children.
void MSubReadScrollItem::fillTextPanel(QWidget *panel, const QString &titleStyle)
{
    const Fit fit = fitText(m_article->title, m_article->excerpt, m_titleFont, m_textFont,
                            panel->width(), panel->height());
    QLabel *label = newTitleLabel(nullptr, fit, titleStyle);
    QTextBrowser *pane = newExcerptPane(nullptr, fit.excerpt);
    auto *box = new QVBoxLayout(panel);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(label);
    box->addWidget(pane);
}

void MSubReadScrollItem::initWidget()
{
    qDebug() << "MSubReadScrollItem::initWidget()";
    m_layout = TextOnly;
    const QString title = m_article ? m_article->title : QString();
    const QString excerpt = m_article ? m_article->excerpt : QString();
    const Fit fit = fitText(title, excerpt, m_titleFont, m_textFont, width(), height());
    if (!m_article)
        return;
    QLabel *label = newTitleLabel(this, fit, QStringLiteral("QWidget{font:bold;font-size:%1px;}"));
    label->setGeometry(0, 0, width(), fit.titleHeight);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QTextBrowser *pane = newExcerptPane(this, fit.excerpt);
    // freeHeight is negative when the title alone is taller than the tile.
    pane->setGeometry(label->x(), label->height(), width(), qMax(0, fit.freeHeight));
}

void MSubReadScrollItem::initPicTitleWidget()
{
    m_layout = PictureAndTitle;
    auto *picture = new QLabel(this);
    picture->setPixmap(m_picture);
    picture->resize(m_picture.size());
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *title = new QTextBrowser(this);
    title->setGeometry(0, 0, width(), height());
    title->setStyleSheet(QStringLiteral("QWidget{font:bold;border:0px;font-size:%1px;}").arg(px(40)));
    title->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    title->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    title->setTextInteractionFlags(Qt::NoTextInteraction);
    title->setOpenLinks(false);
    title->setPlainText(m_article->title);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The title starts under the picture when there is room for it, so neither hides the other.
    if (m_picture.height() + px(40) * 2 < height()) {
        // At scale 1 a picture 300 high in a tile of 400 passes (300 + 80 < 400) and the text
        // starts at 300; one of 330 fails and the text starts at the top. frameFormat() returns a
        // copy, hence the write back.
        QTextFrameFormat frame = title->document()->rootFrame()->frameFormat();
        frame.setTopMargin(m_picture.height());
        title->document()->rootFrame()->setFrameFormat(frame);
    }
}

// Two draws follow one reseed, first the width limit, then the side, so tiles built in the same
// second agree in both. At scale 0.5 the limits are 200, 250 and 300: a picture 280 wide is cut to
// 250 under the middle one and keeps its 280 under the largest.
void MSubReadScrollItem::initPicSideWidget()
{
    m_layout = PictureBeside;
    MReadingRandom::seedFromClock();
    static const int limits[3] = {400, 500, 600};
    const int limit = px(limits[MReadingRandom::next() % 3]);
    const int pictureWidth = m_picture.width() < limit ? m_picture.width() : limit;

    // The picture keeps its size: a wider one is cut at the label's edge.
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->resize(pictureWidth, m_picture.height());
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setPixmap(m_picture);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("textPanel"));
    panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (MReadingRandom::next() % 2 == 0) {
        picture->move(0, 0);
        panel->move(picture->width(), 0);
    } else {
        picture->move(width() - picture->width(), 0);
        panel->move(0, 0);
    }
    panel->resize(width() - picture->width(), height());

    fillTextPanel(panel, QStringLiteral("QWidget{background-color:transparent;font:bold;font-size:%1px;}"));
}

// Only the height is limited, and the one draw decides between top and bottom. At a vertical scale
// of 0.5 the limit is 140: a picture 200 high shows its upper 140 pixels, and a tile 300 high
// leaves 160 for the text.
void MSubReadScrollItem::initPicTopWidget()
{
    m_layout = PictureAboveOrBelow;
    MReadingRandom::seedFromClock();
    const int limit = int(280 * m_scaleY);
    const int pictureHeight = m_picture.height() < limit ? m_picture.height() : limit;

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->resize(m_picture.width(), pictureHeight);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->setPixmap(m_picture);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("textPanel"));
    panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (MReadingRandom::next() % 2 == 0) {
        picture->move(0, 0);
        panel->move(0, picture->height());
    } else {
        picture->move(0, height() - picture->height());
        panel->move(0, 0);
    }
    panel->resize(width(), height() - picture->height());

    fillTextPanel(panel, QStringLiteral("QWidget{font:bold;font-size:%1px;}"));
}
