#include "contview_hor.h"

#include "contglobals.h"
#include "conttitlebar.h"
#include "conttypewidget.h"
#include "cursormanager.h"
#include "cvimgview.h"
#include "layoutmanager_cv.h"
#include "loadingwid.h"
#include "mylistview_hor.h"
#include "mytextwid.h"
#include "textcutindex.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QRandomGenerator>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>
#include <QtMath>

bool ContView_hor::s_guessFill = true;

void ContView_hor::setGuessFill(bool on)
{
    s_guessFill = on;
}

ContView_hor::ContView_hor(QWidget *window)
    : ContViewParent(window)
{
    m_list = new MyListView_hor(this);
    m_list->resize(size());
    m_list->setFocusPolicy(Qt::NoFocus);
    m_listView = m_list;
    m_list->addItem(m_titleBar);
    m_list->addItem(m_typeWidget);
    m_titleBar->hide();
    m_typeWidget->hide();
    m_list->setBackgroundColor(Qt::white);
    connect(m_list, &MyListViewAbs::nextPage_signals, this, &ContView_hor::nextPage_signasl);
    m_hScrollBar = m_list->horizontalScrollBar();
    m_vScrollBar = m_list->verticalScrollBar();

    m_pageLabel = new QLabel(this);
    m_pageLabel->setStyleSheet(
        QStringLiteral("QLabel{background-color:transparent;font-size:%1px;border:0px;}").arg(g_contFontSize));
    QFont labelFont = m_pageLabel->font();
    labelFont.setPixelSize(qMax(1, g_contFontSize));
    const int labelHeight = QFontMetrics(labelFont).height();
    m_pageLabel->resize(width() / 2, labelHeight);
    m_pageLabel->move((width() - m_pageLabel->width()) / 2, height() - 5 - labelHeight);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    m_footerHeight = m_pageLabel->height();

    m_pageWidth = window ? window->width() : width();
    m_columnWidth = m_pageWidth / m_columns;
    m_layoutManager->setPageSize(QPoint(width(), height()));
    m_cursorManager->setScrollBar(m_list->verticalScrollBar());
    m_cursorManager->setOffset(QPoint(0, 0));

    m_loading->move((width() - m_loading->width()) / 2, (height() - m_loading->height()) / 2);
    m_loading->raise();
    m_loading->start(false);
    m_pageLabel->raise();

    m_sliceTimer = new QTimer(this);
    m_sliceTimer->setSingleShot(true);
    m_sliceTimer->setInterval(0);
    connect(m_sliceTimer, &QTimer::timeout, this, &ContView_hor::layoutSlice);
}

void ContView_hor::showItem(ContItemInfo *item)
{
    if (!item)
        return;
    // Every item starts afresh: no views of an earlier one, the first column, one page.
    m_sliceTimer->stop();
    clearViews();
    m_column = 0;
    m_currentPage = 0;
    m_list->resetList();
    m_list->content()->resize(size());
    m_list->show();
    m_layoutSize = size();
    m_layoutType = g_contLayoutType;

    if (m_layoutType == 1 || m_layoutType == 2) {
        m_pageStyle = m_layoutType == 1 ? 4 : 5;
        m_columns = 2;
    } else {
        QRandomGenerator &random = contRandom();
        m_pageStyle = int(random.generate() % 4);
        m_columns = (m_pageStyle == 3 && m_pageWidth >= 1000 && random.generate() % 3 == 0) ? 3 : 2;
    }
    m_columnWidth = m_pageWidth / m_columns;
    startLayout(*item);
}

void ContView_hor::placeHeader(const QList<LayoutItem> &items)
{
    const int H = m_layoutSize.height();
    m_typeWidget->show();
    m_titleBar->show();
    auto placeBadge = [this](int width) {
        m_typeWidget->move(0, 0);
        m_typeWidget->resize(width, 10);
        m_typeWidget->setText(m_item.catName());
        if (m_typeWidget->isRightAligned() && m_topRightInset > 0)
            m_typeWidget->resize(width - m_topRightInset, m_typeWidget->height());
    };
    auto placeTitle = [this](const QPoint &at, int width, int mode) {
        m_titleBar->move(at);
        m_titleBar->resize(width, 10);
        m_titleBar->setMode(mode);
        m_titleBar->setTexts(m_item.title(), m_item.comeFrom(), m_item.addTime());
    };
    switch (m_pageStyle) {
    case 0:
    case 1:
        placeBadge(m_pageWidth);
        placeTitle(QPoint(0, m_typeWidget->height()), m_pageWidth, 0);
        break;
    case 2:
        placeBadge(m_columnWidth);
        placeTitle(QPoint(0, m_typeWidget->height()), m_columnWidth, 0);
        break;
    case 3:
        placeBadge(m_pageWidth);
        m_titleBar->setTallPanel(m_typeWidget->isRightAligned() ? 1 : 0);
        placeTitle(QPoint(0, H / 6), m_pageWidth / 3, 1);
        m_column = 1; // the title panel takes the first column
        break;
    case 4:
        placeTitle(QPoint(0, 0), m_pageWidth, 2);
        placeBadge(m_pageWidth);
        m_typeWidget->setRightAligned(0);
        break;
    default: {
        const bool cover = !items.isEmpty() && items.constFirst().kind == 1;
        if (cover)
            placeTitle(QPoint(m_layoutSize.width() / 2, 0), m_layoutSize.width() / 2, 2);
        else
            placeTitle(QPoint(0, 0), m_pageWidth, 2);
        placeBadge(m_pageWidth);
        m_typeWidget->setRightAligned(0);
        break;
    }
    }
}

void ContView_hor::startLayout(const ContItemInfo &item)
{
    m_item = item;
    m_layoutManager->parseHtml(m_item.textContent(), 2);
    m_items = m_layoutManager->itemList();
    m_nextItem = 0;
    m_itemStarted = false;
    m_pageCount = 0; // not known until the pass ends
    m_missingPictures.clear();
    m_askedPictures.clear();
    m_loading->stop();
    placeHeader(m_items);
    resetColumnTop();
    m_layoutDone = false;
    updatePageLabel();
    // The first two pages at once: the pupil reads at once and turns once without waiting.
    layoutUpTo(1);
    if (!m_layoutDone)
        m_sliceTimer->start();
}

void ContView_hor::layoutSlice()
{
    QElapsedTimer clock;
    clock.start();
    do
        layoutStep();
    while (!m_layoutDone && clock.elapsed() < sliceMs);
    if (!m_layoutDone)
        m_sliceTimer->start();
}

void ContView_hor::layoutUpTo(int page)
{
    while (!m_layoutDone && m_column < (page + 1) * m_columns)
        layoutStep();
    requestPlacedPictures();
}

void ContView_hor::finishLayout()
{
    m_sliceTimer->stop();
    while (!m_layoutDone)
        layoutStep();
}

void ContView_hor::layoutStep()
{
    if (m_quitting) {
        // The window is going: what is left is never laid out.
        m_sliceTimer->stop();
        m_layoutDone = true;
        return;
    }
    if (m_nextItem >= m_items.size()) {
        endLayout();
        return;
    }
    const LayoutItem &item = m_items.at(m_nextItem);
    if (!m_itemStarted) {
        m_restText = item.text;
        m_itemStarted = true;
    }
    const int width = besideTitlePanel() ? m_pageWidth - m_titleBar->width() : m_columnWidth;
    if (item.kind == 1) {
        placePicture(item, width);
        if (m_nextItem == 0 && m_layoutType == 2 && !m_imageViews.isEmpty()) {
            // The cover: the first picture fills the left half of the first page.
            CvImgView *cover = m_imageViews.constFirst();
            cover->setMargin(0);
            cover->resize(cover->width(), m_layoutSize.height());
            cover->move(0, 0);
            cover->setPicture(localPicturePath(cover->url()));
            cover->lower();
            if (m_column == 0)
                nextColumn();
        }
    } else {
        placeText(width);
        if (!m_restText.isEmpty())
            return; // the text goes on in the next view
    }
    ++m_nextItem;
    m_itemStarted = false;
}

void ContView_hor::endLayout()
{
    // The page count: the content grows to cover the last view placed.
    int last = -1;
    for (CvImgView *view : qAsConst(m_imageViews))
        if (!view->isHidden())
            last = qMax(last, view->x());
    for (MyTextWid *view : qAsConst(m_textViews))
        if (!view->isHidden() && !view->document()->isEmpty())
            last = qMax(last, view->x());
    if (last >= m_list->contentWidth())
        nextColumn();
    const int pageWidth = m_layoutSize.width();
    m_pageCount = pageWidth > 0 ? m_list->contentWidth() / pageWidth : 1;
    m_sliceTimer->stop();
    m_layoutDone = true;
    updatePageLabel();
    requestPlacedPictures();
}

void ContView_hor::updatePageLabel()
{
    // Until the pass ends the count is unknown: the label tells only the page shown.
    if (m_layoutDone)
        m_pageLabel->setText(QString::number(m_currentPage + 1) + QLatin1Char('/') + QString::number(m_pageCount));
    else
        m_pageLabel->setText(tr("Page %1").arg(m_currentPage + 1));
}

void ContView_hor::changeEvent(QEvent *event)
{
    ContViewParent::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    updatePageLabel();
    if (!m_titleBar->isHidden())
        m_titleBar->setTime(m_item.addTime());
}

void ContView_hor::resizeEvent(QResizeEvent *event)
{
    ContViewParent::resizeEvent(event);
    if (!m_layoutDone && event->size() != m_layoutSize)
        finishLayout();
}

void ContView_hor::placePicture(const LayoutItem &item, int width)
{
    CvImgView *view = getFreeImageView();
    view->setMargin(5);
    QSize size(item.width, item.height);
    if (size.width() > width && size.width() > 0)
        size = QSize(width, int(qint64(size.height()) * width / size.width()));
    auto shrinkTo = [&size](int room) {
        if (room > 0 && size.height() > room) {
            size = QSize(int(qint64(size.width()) * room / size.height()), room);
        }
    };
    const int H = m_layoutSize.height();
    int room = H - m_y - m_footerHeight - 10;
    if (room < size.height()) {
        if (H - m_y < H / 3) {
            nextColumn();
            if (!besideTitlePanel()) {
                if (size.width() > m_columnWidth && size.width() > 0)
                    size = QSize(m_columnWidth, int(qint64(size.height()) * m_columnWidth / size.width()));
                shrinkTo(H - m_y - m_footerHeight - 10);
            }
        } else {
            shrinkTo(room);
        }
    }
    view->resize(size);
    view->setUrl(item.src);
    view->setPicture(localPicturePath(item.src));
    view->setLink(item.href);
    view->show();
    if (!view->hasPicture() && !item.src.isEmpty() && !m_askedPictures.contains(item.src)) {
        m_askedPictures.insert(item.src);
        m_missingPictures.append(item.src);
    }
    moveIntoColumn(view, width);
    m_y += view->height();
    if (H - m_y <= m_footerHeight + 10)
        nextColumn();
}

void ContView_hor::placeText(int width)
{
    const int H = m_layoutSize.height();
    const bool columnEmpty = [this] {
        const int y = m_y;
        resetColumnTop();
        const bool atTop = m_y == y;
        m_y = y;
        return atTop;
    }();
    MyTextWid *view = getFreeTextView();
    const int room = H - m_y - m_footerHeight - 10;
    // Width and style first: the text is then laid out once, at the width it is shown at.
    view->resize(width, 0);
    view->ensurePolished();
    view->document()->setTextWidth(view->viewport()->width() > 0 ? view->viewport()->width() : width);
    const int shownSize = fillView(view, room);
    view->show();
    moveIntoColumn(view, width);
    const int range = qCeil(view->document()->size().height());
    bool full = false;
    if (range < room) {
        view->resize(width, range);
    } else {
        view->resize(width, qMax(0, room));
        full = true;
    }
    m_y += view->height();
    if (full || H - m_y <= m_footerHeight + 10)
        nextColumn();

    int placed = shownSize;
    if (full) {
        placed = getSeparatorLen(view);
        if (placed == 0 && !columnEmpty) {
            // Not one line fits under the views above: the text starts in the next column.
            view->hide();
            return;
        }
        if (placed == 0) {
            // A column lower than one line: all the view may hold is shown cut, never stuck.
            const int limit = qMin(maxViewCharacters, m_restText.size());
            if (shownSize < limit)
                appendText(view, m_restText.mid(shownSize, limit - shownSize));
            placed = limit;
        }
        // The lines that do not fit are cut off the end: only the paragraph cut is laid out again.
        // Inside one edit block the cursor does not measure where it stands on its line (that
        // would shape the line once more).
        QTextCursor tail(view->document());
        tail.beginEditBlock();
        tail.setPosition(placed);
        tail.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        tail.removeSelectedText();
        tail.endEditBlock();
        view->verticalScrollBar()->setValue(0);
        if (view->height() > 0)
            m_charactersPerPixel = double(placed) / view->height();
    }
    // The rest flows on, also past the first 2000 characters of a text that fitted.
    m_restText = m_restText.mid(placed);
}

void ContView_hor::appendText(MyTextWid *view, const QString &text)
{
    QTextCursor end(view->document());
    end.beginEditBlock();
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    end.endEditBlock();
}

int ContView_hor::fillView(MyTextWid *view, int room)
{
    // A view shows at most the first maxViewCharacters of the text. Shaping them all when a
    // column takes a few hundred is most of the work of a long item, so the view is filled
    // from a guess and topped up until its text reaches well past the room (lines above the
    // last ones do not depend on what follows) or it holds all it may show. The cut and the
    // views are the same as with the whole text laid out.
    const int limit = qMin(maxViewCharacters, m_restText.size());
    if (!s_guessFill) {
        view->setText(m_restText.left(limit));
        return limit;
    }
    const int lineHeight = QFontMetrics(view->font()).height() + 4;
    const double enough = room + 3.0 * lineHeight;
    double perPixel = m_charactersPerPixel;
    if (perPixel <= 0) {
        // Before the first full view: every character as wide as half the font's height.
        const double perLine = view->document()->textWidth() / qMax(1.0, 0.5 * QFontMetrics(view->font()).height());
        perPixel = perLine / lineHeight;
    }
    int taken = qMin(limit, int(enough * perPixel * 1.1) + 32);
    view->setText(m_restText.left(taken));
    QTextDocument *document = view->document();
    while (taken < limit) {
        const double height = document->size().height();
        if (height >= enough)
            break;
        // Top up by what the missing height should take, at least a few lines' worth.
        const int more = qMin(limit - taken, qMax(int((enough - height) * perPixel * 1.5), 128));
        appendText(view, m_restText.mid(taken, more));
        taken += more;
    }
    return taken;
}

int ContView_hor::getSeparatorLen(ReaderTextPane *view)
{
    const int margin = int(view->document()->documentMargin());
    return textCutIndex(view->document(), view->height() - 2 * margin,
                        QFontMetrics(view->font()).height() + 4);
}

void ContView_hor::moveIntoColumn(QWidget *view, int width)
{
    // Beside the title panel the view fills the rest of the screen; elsewhere it is centred
    // in its column.
    if (besideTitlePanel())
        view->move(m_pageWidth - width, m_y);
    else
        view->move(m_columnWidth * (m_column % m_columns) + (m_column / m_columns) * m_pageWidth
                       + (m_columnWidth - view->width()) / 2,
                   m_y);
}

bool ContView_hor::besideTitlePanel() const
{
    return m_pageStyle == 3 && m_columns == 2 && m_column < m_columns;
}

void ContView_hor::resetColumnTop()
{
    if (m_column >= m_columns) {
        m_y = 10;
        return;
    }
    const int titleBottom = m_titleBar->y() + m_titleBar->height();
    switch (m_pageStyle) {
    case 0:
    case 1:
    case 4:
        m_y = titleBottom;
        break;
    case 2:
        m_y = m_column == 0 ? titleBottom : m_typeWidget->height();
        break;
    case 3:
        m_y = m_typeWidget->height();
        break;
    default:
        m_y = m_titleBar->height();
        break;
    }
}

void ContView_hor::nextColumn()
{
    ++m_column;
    // The content holds the pages of the columns before this one; the pass grows it to the
    // last view at its end, so a last column left empty adds no page.
    const int pages = m_column / m_columns + (m_column % m_columns ? 1 : 0);
    const int contentWidth = m_pageWidth * pages;
    if (contentWidth != m_list->contentWidth())
        m_list->setContentSize(QSize(contentWidth, m_layoutSize.height()));
    resetColumnTop();
}

void ContView_hor::requestPlacedPictures()
{
    if (m_missingPictures.isEmpty())
        return;
    const QStringList missing = m_missingPictures;
    m_missingPictures.clear();
    emit downImgs_signals(missing);
}

void ContView_hor::nextPage_signasl(int, int page)
{
    if (page < 0)
        return;
    m_currentPage = page;
    // The page turned to and the one after it are laid out before the turn shows them.
    if (!m_layoutDone)
        layoutUpTo(page + 1);
    updatePageLabel();
}
