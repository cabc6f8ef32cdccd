/*
 * Lays one article out on a strip of screens, each as wide as the viewer, and slides the strip
 * sideways to turn pages. setArticle picks a page type; updateViewModel places badge and title and
 * feeds the paragraphs to addBlock, which fills columns and lets nextColumn widen the strip. Panes
 * and pictures come from pools in which a hidden widget is a free one, so clearPage must run
 * before each new layout. Drags past either end are passed on as a signal. The selection menu and
 * handles work in viewer coordinates, not strip coordinates.
 */
#include "contview.h"

#include "childmenu.h"
#include "contglobals.h"
#include "mlog.h"
#include "myimageview.h"
#include "mycursorwid.h"
#include "mytextbrowser.h"
#include "readerfont.h"
#include "textcutindex.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimeLine>
#include <QtMath>

ContView::ContView(QWidget *viewer)
    : QWidget(viewer)
{
    const QSize viewSize = viewer ? viewer->size() : QSize(1200, 720);
    resize(viewSize);
    m_pageWidth = viewSize.width();
    m_columnWidth = m_pageWidth / m_columns;

    m_badge = new TypeWidget(this);
    m_title = new TitleView(this);
    m_title->hide();
    m_empty = new QLabel(this);
    QFont emptyFont = font();
    setDefaultFont(emptyFont);
    emptyFont.setPixelSize(qMax(1, getFontSize() + 3));
    m_empty->setFont(emptyFont);
    m_empty->setWordWrap(true);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->resize(viewSize);
    m_empty->setStyleSheet(QStringLiteral("QLabel{background-color:transparent;}"));
    m_empty->hide();

    // The menu and handles are children of the viewer when there is one, so they do not slide
    // along with the strip and are not cut off at its edges.
    QWidget *owner = viewer ? viewer : this;
    m_menu = new ChildMenu(owner);
    m_menu->hide();
    // Writes into the menu, the empty label and possibly the title, so all three must exist by
    // now.
    writeTexts();
    connect(m_menu, &OperationMenu::selectIndex_signal, this, &ContView::selectMenu_slots);
    m_beginHandle = new MyCursorWid(owner);
    m_endHandle = new MyCursorWid(owner);
    m_beginHandle->hide();
    m_endHandle->hide();
    connect(m_beginHandle, &CursorHandle::mouseRelease_signals, this, &ContView::cursorRelease_slots);
    connect(m_endHandle, &CursorHandle::mouseRelease_signals, this, &ContView::cursorRelease_slots);
    connect(m_beginHandle, &CursorHandle::cursorMove_signals, this, &ContView::begCursorMove_slots);
    connect(m_endHandle, &CursorHandle::cursorMove_signals, this, &ContView::endCursorMove_slots);

    // The timeline's frames are x positions of the strip. Each page turn sets a new range and
    // restarts it.
    m_pageLine = new QTimeLine(400, this);
    connect(m_pageLine, &QTimeLine::frameChanged, this, &ContView::switchPageRebound_slots);
}

// The page's own texts; the article's texts stay as they came, its time is written again
// with the same number.
void ContView::writeTexts()
{
    m_menu->setItems(tr("Copy@Search@Translation@Wikipedia@Forwarding"));
    m_empty->setText(tr("Content is empty"));
    if (!m_title->isHidden())
        m_title->setTime(m_article.getTime());
}

void ContView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        writeTexts();
}

int ContView::pageHeight() const
{
    return parentWidget() ? parentWidget()->height() : height();
}

void ContView::setArticle(const ContArticleData &article)
{
    // Must come before the assignment, since reset also empties m_article. It frees all pool
    // widgets as well.
    reset();
    m_article = article;
    // Type 6 is the empty page. An article without a title keeps it, even if it has paragraphs.
    int type = 6;
    if (!m_article.getTitle().isEmpty()) {
        m_columns = 2;
        if (m_layoutMode == 1) {
            type = 4;
        } else if (m_layoutMode == 2) {
            type = 5;
        } else {
            // Layout mode 1 or 2 fixes the type; otherwise 0 to 3 are equally likely. The second
            // draw happens only for type 3 on a page at least 1300 wide, and gives three columns
            // one time in three.
            type = int(contRandom().bounded(4));
            if (type == 3 && m_pageWidth >= 1300 && contRandom().bounded(3) == 0)
                m_columns = 3;
        }
        m_screenIndex = 0;
        // Follows every change of m_columns: a 1200 wide page has columns of 600, a 1500 wide one
        // with three columns has 500.
        m_columnWidth = m_pageWidth / m_columns;
    }
    updateViewModel(type, false);
}

void ContView::updateViewModel(int type, bool relayout)
{
    // An earlier empty page may have hidden the badge and title, so both are shown again before
    // the type decides.
    m_badge->show();
    m_title->show();
    m_empty->hide();
    m_type = type;
    MLOG_DEBUG() << "------updateViewModel--------" << type << "  size:" << size();

    const int pw = m_pageWidth;
    const int H = pageHeight();
    const QStringList paragraphs = m_article.getParagraphs();
    const bool pictureFirst = !paragraphs.isEmpty()
        && paragraphs.constFirst().startsWith(QLatin1String("img:"));
    // The title is placed from the badge's height in types 0 to 2, so the badge has to be placed
    // first.
    auto placeBadge = [&](int w) {
        m_badge->resize(w, 10);
        m_badge->setType(m_article.getCatName(), !relayout);
        m_badge->move(0, 0);
    };
    auto placeTitle = [&](int x, int y, int w, int mode) {
        m_title->resize(w, 10);
        m_title->setMode(mode);
        m_title->move(x, y);
        m_title->setTexts(m_article.getTitle(), m_article.getComeFrom(), m_article.getTime());
    };
    switch (type) {
    case 0:
    case 1:
        placeBadge(pw);
        placeTitle(0, m_badge->height(), pw, 0);
        break;
    case 2:
        placeBadge(m_columnWidth);
        placeTitle(0, m_badge->height(), m_columnWidth, 0);
        break;
    case 3:
        placeBadge(pw);
        // The badge's side decides the panel form, and the flag is handed over before placeTitle
        // sets the texts.
        m_title->setTallPanel(m_badge->isRightAligned());
        placeTitle(0, H / 6, pw / 3, 1);
        // The panel stands in for the first column, so the article's blocks begin in column 1.
        m_columnIndex = 1;
        break;
    case 4:
    case 5:
        placeBadge(pw);
        // Types 4 and 5 always have the badge at the left, whichever side it had after placeBadge.
        // In type 5 a leading picture takes the left half, so the title moves to the right half.
        m_badge->setRightAligned(0);
        if (type == 5 && pictureFirst)
            placeTitle(pw / 2, 0, pw / 2, 2);
        else
            placeTitle(0, 0, pw, 2);
        break;
    default:
        m_badge->hide();
        m_title->hide();
        m_empty->resize(pw, H);
        m_empty->show();
        break;
    }
    // Reads the title and badge geometry and the column index, so it belongs after the switch has
    // settled them.
    resetColumnTop();
    if (type == 6) {
        // One screen is both first and last, so a drag either way on an empty page asks for other
        // content.
        m_screenCount = 1;
        m_laidOut = true;
        return;
    }

    const QStringList urls = m_article.getPictureUrls();
    int j = 0;
    for (int i = 0; i < paragraphs.size(); ++i) {
        const QString &paragraph = paragraphs.at(i);
        if (!paragraph.startsWith(QLatin1String("img:"))) {
            addBlock(paragraph.trimmed(), TextBlock);
            continue;
        }
        // Pictures are matched by order: the nth "img:" paragraph takes the nth address, and the
        // text after the mark is not read. Marks beyond the last address are skipped.
        if (j >= urls.size())
            continue;
        addBlock(m_article.getPicturePath(urls.at(j)), PictureBlock);
        ++j;
        if (i == 0 && type == 5) {
            // On a cleared page takePicture hands out pool entry 0 first, so this is the picture
            // just added. It is stretched to the full page height at the left edge and put beneath
            // its siblings, so the badge stays visible over it.
            MyImageView *first = m_pictures.constFirst();
            first->resize(first->width(), H);
            first->setFixedPictureHeight(H);
            first->setPicture(m_article.getPicturePath(urls.at(0)), H);
            first->move(0, 0);
            first->lower();
            // addBlock may already have left column 0 if the picture filled it; stepping again
            // would skip a column.
            if (m_columnIndex == 0)
                nextColumn();
        }
    }

    // A screen that only the last column change opened holds nothing: drop it.
    if (width() > pw) {
        // m is the x of the rightmost block, or -1 when there is none. With pages of 1200 and a
        // strip of 2400, the last screen starts at 1200; a rightmost block at 600 is below 2400 -
        // 1200 - 9 = 1191, so that screen is dropped. The column index steps back too, or the
        // count below would still include it.
        int m = -1;
        for (QWidget *w : shownPanes())
            m = qMax(m, w->x());
        for (QWidget *w : shownPictures())
            m = qMax(m, w->x());
        if (m >= 0 && m < width() - pw - 9) {
            resize(width() - pw, height());
            --m_columnIndex;
        }
    }
    // Rounds up to whole screens: column index 3 with two columns gives (3 + 1) / 2 = 2. The
    // strip's width is the second measure and the larger one counts, so m_screenCount is at least
    // 1.
    const int byColumns = (m_columnIndex + m_columns - 1) / m_columns;
    m_screenCount = qMax(1, qMax(byColumns, width() / qMax(1, pw)));
    m_laidOut = true;
    MLOG_DEBUG() << paragraphs.size() << "------updateViewModel---end-----" << type;
}

void ContView::resetColumnTop()
{
    // Title and badge stand on the first screen only, so later columns start 10 pixels from the
    // top.
    if (m_columnIndex >= m_columns) {
        m_columnY = 10;
        return;
    }
    switch (m_type) {
    case 0:
    case 1:
        m_columnY = m_title->y() + m_title->height();
        break;
    case 2:
        // In type 2 the title covers only the left column; the other one starts level with the
        // badge's lower edge.
        m_columnY = m_columnIndex == 0 ? m_title->y() + m_title->height() : m_badge->height();
        break;
    case 3:
        m_columnY = m_badge->height();
        break;
    case 4:
    case 5:
        m_columnY = m_title->height();
        break;
    default:
        break;
    }
}

void ContView::nextColumn()
{
    ++m_columnIndex;
    m_blocksInColumn = 0;
    // Index 2 with two columns opens the second screen: (2 / 2 + 1) * 1200 = 2400 wide. The strip
    // grows here, before any block is placed on that screen.
    if (m_columnIndex % m_columns == 0)
        resize((m_columnIndex / m_columns + 1) * m_pageWidth, pageHeight());
    resetColumnTop();
}

bool ContView::besidePanel() const
{
    // With three columns the panel is exactly one column wide, so the normal column grid applies.
    // With two, it takes a third of the page and the blocks share the remaining two thirds.
    return m_type == 3 && m_columnIndex < m_columns && m_columns < 3;
}

// Places one paragraph or picture at m_columnIndex and m_columnY and moves both on. Text that does
// not fit is cut, and the remainder goes through this method again, column after column. Blocks
// must therefore arrive in reading order.
void ContView::addBlock(const QString &text, int kind)
{
    const int H = pageHeight();
    int w = besidePanel() ? m_pageWidth - m_title->width() : m_columnWidth;
    QWidget *block = nullptr;
    MyTextBrowser *pane = nullptr;
    if (kind == PictureBlock) {
        MyImageView *picture = takePicture();
        picture->setBlockWidth(w);
        picture->setPicture(text, 0);
        if (picture->height() + m_columnY > H - 10) {
            // A picture that is too high is shrunk when the column is at most half used, and
            // otherwise moves on. With H 720 and m_columnY 300 it gets up to 410 pixels; at 400 it
            // goes to the next column.
            if (m_columnY <= H / 2) {
                picture->setPicture(text, H - 10 - m_columnY);
            } else {
                nextColumn();
                if (!besidePanel()) {
                    // Leaving the space beside a panel changes the width, for example from 800 to
                    // 600 on a 1200 wide page, so the picture is fitted again to the new column.
                    w = m_columnWidth;
                    picture->setBlockWidth(w);
                    picture->setPicture(text, H - 10 - m_columnY);
                }
            }
        }
        block = picture;
    } else {
        pane = takePane();
        pane->resize(w, 0);
        // Limits how much text one pane has to lay out. Whatever lies beyond the limit is picked
        // up by the last step of this method.
        pane->setText(text.left(maxPaneCharacters));
        block = pane;
    }
    block->show();
    // Read after a possible nextColumn, so the block goes to the column it was fitted for.
    const int c = m_columnIndex;
    const int n = m_columns;
    const int blockWidth = kind == PictureBlock ? static_cast<MyImageView *>(block)->blockWidth()
                                                : block->width();
    if (besidePanel())
        block->move(m_pageWidth - w, m_columnY);
    else
        block->move(m_columnWidth * (c % n) + m_pageWidth * (c / n)
                        + (m_columnWidth - blockWidth) / 2,
                    m_columnY);

    // Taken before the counter goes up. It later tells whether another column could offer more
    // room.
    const bool firstInColumn = m_blocksInColumn == 0;
    ++m_blocksInColumn;
    bool full = false;
    if (pane) {
        pane->ensurePolished();
        // The document height depends on the wrapping width, so the width is fixed before
        // measuring; w stands in while the viewport has none.
        pane->document()->setTextWidth(pane->viewport()->width() > 0 ? pane->viewport()->width()
                                                                      : w);
        const int m = qCeil(pane->document()->size().height());
        const int lineHeight = pane->lineHeight();
        // Text may reach to 10 pixels above the page's end. With H 720 and m_columnY 100 the limit
        // is 610; a higher text with 28 pixel lines gets a pane of 720 - 4 * 4 - 100 = 604.
        if (m > H - 1 - m_columnY - 9) {
            pane->resize(w, H - 4 * (lineHeight / 7) - m_columnY);
            full = true;
        } else {
            pane->resize(w, m);
        }
    }
    m_columnY += block->height();
    // Runs before the text is cut, so the calls below put the remainder into the new column. The
    // cut itself depends only on the pane's own size.
    if (full || H - m_columnY <= 10)
        nextColumn();

    if (!pane)
        return;
    // cut counts characters of the pane's plain text but is later used as an index into text, so
    // the pane has to hold the paragraph character for character.
    int cut = pane->toPlainText().size();
    if (full) {
        const int margin = int(pane->document()->documentMargin());
        cut = textCutIndex(pane->document(), pane->height() - 2 * margin,
                           QFontMetrics(pane->font()).height() + 4);
        pane->setText(pane->toPlainText().left(cut));
        pane->verticalScrollBar()->setValue(0);
        // Tried again only if blocks stood above. In an empty column a retry would find the same
        // room and could recurse without end.
        if (cut == 0 && !firstInColumn) {
            // Not one line fits under the blocks above: the paragraph starts in the next
            // column instead of leaving an empty pane behind.
            pane->hide();
            addBlock(text, TextBlock);
            return;
        }
    }
    // The rest of the whole paragraph, beyond what the pane shows, flows on.
    if (cut < text.size() && cut > 0)
        addBlock(text.mid(cut), TextBlock);
}

MyTextBrowser *ContView::takePane()
{
    for (MyTextBrowser *pane : qAsConst(m_panes)) {
        // isHidden tests for an explicit hide, not for being on screen. With isVisible, panes
        // already in use would look free while the viewer itself is hidden, and one pane would be
        // handed out twice.
        if (pane->isHidden())
            return pane;
    }
    auto *pane = new MyTextBrowser(this);
    m_panes.append(pane);
    connect(pane, &ReaderTextPane::showMenu_signal, this, &ContView::showMenu_slots);
    connect(pane, &ReaderTextPane::updateCursorAnchor_signals, this,
            &ContView::updateCursorLocal_slots);
    return pane;
}

MyImageView *ContView::takePicture()
{
    for (MyImageView *picture : qAsConst(m_pictures)) {
        if (picture->isHidden())
            return picture;
    }
    // New pictures join the end of the pool and are connected once; reuse keeps the connections.
    auto *picture = new MyImageView(m_columnWidth, this);
    m_pictures.append(picture);
    connect(picture, &MyImageView::imageResize_signal, this, &ContView::resizeChanged_slots);
    connect(picture, &MyImageView::pressImg_signal, this, &ContView::clickImg_slots);
    return picture;
}

QList<MyTextBrowser *> ContView::shownPanes() const
{
    QList<MyTextBrowser *> shown;
    for (MyTextBrowser *pane : m_panes)
        if (!pane->isHidden())
            shown.append(pane);
    return shown;
}

QList<MyImageView *> ContView::shownPictures() const
{
    QList<MyImageView *> shown;
    for (MyImageView *picture : m_pictures)
        if (!picture->isHidden())
            shown.append(picture);
    return shown;
}

// Frees all pool widgets and shrinks the strip to one screen. The article, page type and column
// count stay, which is what lets resizeChanged_slots lay out the same page again.
void ContView::clearPage()
{
    m_title->setTexts(QString(), QString(), QString());
    for (MyTextBrowser *pane : qAsConst(m_panes)) {
        pane->setText(QString());
        pane->resize(pane->width(), 0);
        pane->hide();
    }
    for (MyImageView *picture : qAsConst(m_pictures)) {
        picture->setPicture(QString(), 0);
        picture->hide();
    }
    m_columnIndex = 0;
    m_blocksInColumn = 0;
    m_screenIndex = 0;
    m_switchRefused = false;
    if (parentWidget())
        resize(parentWidget()->size());
}

void ContView::reset()
{
    clearPage();
    m_article.reset();
    m_laidOut = false;
    // Trims from the end after clearPage has hidden everything, so no widget in use is deleted and
    // the first poolKeep entries remain for the next article.
    while (m_panes.size() > poolKeep)
        delete m_panes.takeLast();
    while (m_pictures.size() > poolKeep)
        delete m_pictures.takeLast();
    // Forgets the selection's pane if the trimming deleted it. contains only compares pointers, so
    // the deleted pane is not touched.
    if (m_currentPane && !m_panes.contains(m_currentPane))
        m_currentPane = nullptr;
}

void ContView::resizeChanged_slots()
{
    MLOG_DEBUG() << "resizeChanged_slots";
    // A picture that arrives while a later screen is read lays the page out again under the
    // pupil: the strip stays where it stands and keeps its screen index, so the next drag goes
    // on from there. Only when fewer screens are left does it go to the last one. (The strip
    // is not moved otherwise: the viewer places the page it holds ready beside this one.)
    const int screen = m_screenIndex;
    // clearPage sets m_screenIndex to 0, hence the copy taken above.
    clearPage();
    updateViewModel(m_type, true);
    m_screenIndex = qBound(0, screen, m_screenCount - 1);
    if (m_screenIndex != screen) {
        m_pageLine->stop();
        // Starts from the strip's present x, so a turn that was still running continues without a
        // jump.
        m_pageLine->setFrameRange(x(), -(m_pageWidth * m_screenIndex));
        m_pageLine->start();
    }
}

// The index is the picture's place in the pool. It equals its order in the article, since a
// cleared pool is filled from the front.
void ContView::setPictureAt(int index, const QString &path)
{
    if (index >= 0 && index < m_pictures.size())
        m_pictures.at(index)->setPictureAndNotify(path);
}

// Gives one "path@x@y" entry for each address, with x relative to its screen: a block at 1850 with
// offset 20 on 1200 wide pages gives 650 + 20 = 670. An address beyond the pool repeats the
// previous position, or 0 and 0 at the start.
QStringList ContView::imageInfoList() const
{
    QStringList entries;
    int x = 0;
    int y = 0;
    const QStringList urls = m_article.getPictureUrls();
    for (int c = 0; c < urls.size(); ++c) {
        if (c < m_pictures.size()) {
            const MyImageView *block = m_pictures.at(c);
            x = block->x() % qMax(1, m_pageWidth) + block->pictureOffset().x();
            y = block->y() + block->pictureOffset().y();
        }
        entries.append(m_article.getPicturePath(urls.at(c)) + QLatin1Char('@') + QString::number(x)
                       + QLatin1Char('@') + QString::number(y));
    }
    return entries;
}

void ContView::clickImg_slots(int, int, QString)
{
    auto *picture = qobject_cast<MyImageView *>(sender());
    const int index = m_pictures.indexOf(picture);
    // At rest the strip's x is a multiple of the page width; anything else means a page turn is
    // running, and the click is dropped.
    if (index < 0 || x() % qMax(1, m_pageWidth) != 0)
        return;
    // Also drops a click within 70 ms of a recognised drag. The timer is invalid until the first
    // drag, so earlier clicks pass.
    if (m_gestureTime.isValid() && m_gestureTime.elapsed() <= 70)
        return;
    emit clickImage_signals(index);
}

void ContView::mousePressEvent(QMouseEvent *event)
{
    if (!m_touchEnabled)
        return;
    hideSelection();
    m_pressX = event->x() + x();
    m_pressed = true;
    m_mayMove = true;
    event->accept();
}

void ContView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_touchEnabled)
        return;
    event->accept();
    if (!m_pressed || !m_mayMove)
        return;
    // Measured in the viewer, so the strip's own moves do not count.
    const int dx = event->x() + x() - m_pressX;
    if (qAbs(dx) >= dragThreshold) {
        // Cleared at the first crossing of the threshold, so one press turns at most one page
        // however far it goes.
        m_mayMove = false;
        m_gestureTime.restart();
        dragPage(dx);
    }
}

void ContView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_touchEnabled)
        return;
    m_pressed = false;
    event->accept();
}

// A positive dx is a drag to the right, towards earlier content. Inside the strip it moves one
// screen; on the first or last screen the matching outward drag goes out as a signal with the sign
// reversed, so a positive value means forward.
void ContView::dragPage(int dx)
{
    if (dx > 0 && m_screenIndex == 0) {
        emit switchContent_sinals(-dx);
        if (!m_switchRefused)
            m_screenIndex = 0;
        return;
    }
    if (dx < 0 && m_screenIndex >= m_screenCount - 1) {
        emit switchContent_sinals(-dx);
        // Read directly after the emit, so a refusal counts only if a receiver has set it by then.
        // When refused, the strip keeps its screen.
        if (!m_switchRefused)
            m_screenIndex = 0;
        return;
    }
    m_screenIndex = qBound(0, m_screenIndex + (dx < 0 ? 1 : -1), m_screenCount - 1);
    m_pageLine->stop();
    // Screen 2 on 1200 wide pages ends at x = -2400. Starting from the current x lets a new drag
    // take over a running turn.
    m_pageLine->setFrameRange(x(), -(m_pageWidth * m_screenIndex));
    m_pageLine->start();
}

void ContView::switchPageRebound_slots(int value)
{
    move(value, 0);
}

bool ContView::isMenuShown() const
{
    return m_menu->isVisible() || m_beginHandle->isVisible() || m_endHandle->isVisible()
        || !m_menu->isHidden() || !m_beginHandle->isHidden() || !m_endHandle->isHidden();
}

void ContView::hideSelection()
{
    m_menu->hide();
    if (m_currentPane)
        m_currentPane->clearSelection();
    m_beginHandle->hide();
    m_endHandle->hide();
}

int ContView::paneScreenX(const QWidget *pane) const
{
    // Turns a strip position into one on the visible screen: a pane at 1800 with pages of 1200
    // stands at 600.
    return pane->x() % qMax(1, m_pageWidth);
}

void ContView::showMenu_slots(int y)
{
    // A y of zero or less is the request to close the menu. Otherwise the pane is found through
    // sender(), so the slot only works when a pane's signal calls it.
    if (y <= 0) {
        hideSelection();
        return;
    }
    auto *pane = qobject_cast<MyTextBrowser *>(sender());
    if (!pane)
        return;
    m_currentPane = pane;
    const int s = paneScreenX(pane);
    placeMenu(pane, y - m_menu->fullSize().height());
    const QPoint begin = pane->beginAnchor();
    const QPoint end = pane->endAnchor();
    m_beginHandle->move(s + begin.x() - m_beginHandle->width() / 2, begin.y());
    m_endHandle->move(s + end.x() - m_endHandle->width() / 2, end.y());
    m_beginHandle->show();
    m_endHandle->show();
    // Raised after placeMenu has raised the menu, so the handles stay on top where they overlap.
    m_beginHandle->raise();
    m_endHandle->raise();
}

void ContView::placeMenu(MyTextBrowser *pane, int y)
{
    if (!pane)
        return;
    const int s = paneScreenX(pane);
    const int menuWidth = m_menu->fullSize().width();
    int x = 0;
    // A pane of 600 at 600 with a menu of 400 puts the menu at 700. When the menu is wider than
    // the pane, the column decides: on a 1500 wide page with three columns and a menu of 700, x is
    // 10 for the left, 400 for the middle and 790 for the right column.
    if (pane->width() >= menuWidth) {
        x = s + (pane->width() - menuWidth) / 2;
    } else {
        const int q = m_pageWidth / m_columns;
        if (s < q)
            x = 10;
        else if (s >= q * (m_columns - 1))
            x = m_pageWidth - menuWidth - 10;
        else
            x = (m_pageWidth - menuWidth) / 2;
    }
    m_menu->move(x, y);
    m_menu->show();
    m_menu->raise();
}

void ContView::moveEdge(int x, int y, int which)
{
    if (!m_currentPane)
        return;
    const int s = paneScreenX(m_currentPane);
    // Undoes the handle's placement: half its width is added back and the pane's offset on the
    // screen removed, giving a point relative to the pane. The last argument is 0 for the begin
    // handle and 1 for the end handle.
    m_currentPane->moveSelectionEdge(
        QPoint(m_beginHandle->width() / 2 + x - s - 10, y - m_currentPane->y()), which);
    // The menu stays away while a handle is dragged; cursorRelease_slots brings it back.
    m_menu->hide();
}

void ContView::begCursorMove_slots(int x, int y)
{
    moveEdge(x, y, 0);
}

void ContView::endCursorMove_slots(int x, int y)
{
    moveEdge(x, y, 1);
}

void ContView::cursorRelease_slots()
{
    // The handles can be dragged past each other, so the menu goes above whichever is higher now.
    const int upper = qMin(m_beginHandle->y(), m_endHandle->y());
    placeMenu(m_currentPane, upper - m_menu->fullSize().height() - 10);
}

void ContView::updateCursorLocal_slots(QPoint anchor)
{
    auto *pane = qobject_cast<MyTextBrowser *>(sender());
    if (!pane)
        return;
    m_currentPane = pane;
    m_beginHandle->move(anchor.x() - m_beginHandle->width() / 2 + paneScreenX(pane), anchor.y());
    // Shares the release path, so the menu is placed again from the handle's new position.
    cursorRelease_slots();
}

void ContView::selectMenu_slots(int index)
{
    if (!m_currentPane)
        return;
    // Copied before hideSelection, which clears the pane's selection; the other order would send
    // an empty text.
    const QString text = m_currentPane->selectedText();
    hideSelection();
    emit userOper_signals(index, text);
}
