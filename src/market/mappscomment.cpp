/*
 * Keeps two views of the same data in step: the comments received and the row widgets made from
 * them, which trail behind while a long page is being built. Older comments go through a queue
 * that a zero-interval timer drains in slices, while newer ones get their rows at once and push
 * the whole list down. Each row looks for its avatar among the files already given and otherwise
 * waits under its URL until setUserIcon delivers one. Requests leave as signals that the page may
 * answer before the emit returns, even by deleting this widget, so the order of steps around them
 * matters.
 */
#include "mappscomment.h"

#include "appsdatamagager.h"
#include "loadingwid.h"
#include "mappcommentitem.h"
#include "mcbutton.h"
#include "mthememanage.h"
#include "mylistview_ver.h"
#include "mymsgbox.h"
#include "seriesrowstyle.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QFontInfo>
#include <QLabel>
#include <QPointer>
#include <QStringList>

namespace {
// Both temporary widgets are found again by object name instead of through a member. One that is
// being removed loses its name first, because deleteLater keeps it alive for a while and findChild
// would still return it.
const char *const kLoadingName = "MLoadingWid";
const char *const kEmptyName = "NoDataWidget";
// Used both to work out the next page number and to recognise the last page, so it has to match
// the number of comments the page delivers per request.
const int kOlderPageSize = 10;
// Rows made at once, enough to fill the view; the rest in slices of about this many ms.
const int kFirstRows = 30;
const int kSliceMs = 8;

// Six picture paths, loading0 to loading5, joined with "@" into the single string handed to
// LoadingWid.
QString loadingFrames()
{
    QStringList frames;
    for (int i = 0; i <= 5; ++i)
        frames << QStringLiteral(":/platformplugin/image/loading%1.png").arg(i);
    return frames.join(QLatin1Char('@'));
}
} // namespace

MAppsComment::MAppsComment(int style, QWidget *parent)
    : QWidget(parent)
    , m_listView(new MyListView_ver(this))
    , m_textColours(SeriesRowStyle::defaultTextColours())
    , m_style(style)
{
    m_listView->setRefreshEnabled(true);
    m_listView->setLoadMoreEnabled(true);
    m_listView->setLoadingTextStyle(fontPixelSize() + 2, QColor());
    connect(m_listView, &MyListView_ver::startLoading_signals, this, &MAppsComment::loadData_slots);
    // Single shot with no delay: each slice runs on a later turn of the event loop, so input and
    // painting get their turn in between, and makeOlderRows starts the timer again only while
    // comments are left.
    m_nextSlice.setSingleShot(true);
    m_nextSlice.setInterval(0);
    connect(&m_nextSlice, &QTimer::timeout, this, [this] { makeOlderRows(1); });
    m_pictureFolder = MThemeManage::getInstance(this)->getAppsDesPath(QString());
}

int MAppsComment::fontPixelSize() const
{
    // A font set in points reports a pixel size of -1; QFontInfo then gives the size really used.
    return font().pixelSize() > 0 ? font().pixelSize() : QFontInfo(font()).pixelSize();
}

void MAppsComment::setScale(float x, float y)
{
    m_scaleX = x;
    m_scaleY = y;
}

void MAppsComment::setItemHeight(int height)
{
    m_itemHeight = height;
}

void MAppsComment::setTextColors(const QList<QColor> &colours)
{
    SeriesRowStyle::replaceColours(m_textColours, colours);
    // Counts only rows that are not hidden, as layoutRows does, so a row keeps the same display
    // number in both places.
    int visible = 0;
    for (MAppCommentItem *row : qAsConst(m_rows))
        if (!row->isHidden())
            SeriesRowStyle::applyTextColours(row, visible++, m_textColours);
}

QWidget *MAppsComment::emptyState() const
{
    return findChild<QWidget *>(QLatin1String(kEmptyName));
}

void MAppsComment::startLoad()
{
    // With comments at hand this only asks for newer ones; the animation and the first page are
    // for an empty list.
    if (!m_comments.isEmpty()) {
        emit requestData_signals(1, 1);
        return;
    }
    m_listView->show();
    if (!m_listView->findChild<LoadingWid *>(QLatin1String(kLoadingName))) {
        auto *loading = new LoadingWid(loadingFrames(), m_listView);
        loading->setObjectName(QLatin1String(kLoadingName));
        // Needs setScale first, since the scale starts at 0 and would give an animation of no
        // size; a scale of 1.5 gives 90 pixels.
        const int side = int(m_scaleY * 60);
        loading->resize(side, side);
        loading->move((m_listView->width() - side) / 2, (m_listView->height() - side) / 2);
        loading->start(false);
    }
    loadData_slots(2);
}

void MAppsComment::loadData_slots(int kind)
{
    // Integer division: no comments ask for page 1, 20 comments for page 3.
    if (kind == 2)
        emit requestData_signals(2, m_comments.size() / kOlderPageSize + 1);
    else if (kind == 1)
        emit requestData_signals(1, 1);
}

void MAppsComment::loadFailed()
{
    m_listView->setLoadFailed();
}

MAppCommentItem *MAppsComment::addItem(bool older)
{
    // The place in m_rows decides the place on screen; the position itself comes later from
    // layoutRows. The row takes the list's width as it is now.
    auto *row = new MAppCommentItem(this);
    row->setItemSize(QSize(m_listView->width(), m_itemHeight));
    row->setLineColor(QColor(206, 206, 206, 100));
    if (older)
        m_rows.append(row);
    else
        m_rows.prepend(row);
    m_listView->addItem(row);
    return row;
}

void MAppsComment::addComments(const QList<CommentObj> &list, bool older)
{
    if (auto *loading = m_listView->findChild<LoadingWid *>(QLatin1String(kLoadingName))) {
        loading->hide();
        loading->setObjectName(QString());
        loading->deleteLater();
    }
    m_listView->show();
    for (const CommentObj &comment : list) {
        bool ok = false;
        const int id = comment.id.toInt(&ok);
        if (ok && id > m_largestId)
            m_largestId = id;
        if (ok && id < m_smallestId)
            m_smallestId = id;
    }
    const int before = m_comments.size();
    m_comments.append(list);

    // An older page with fewer than ten comments is the last one: 7 end the list, 10 leave
    // load-more open.
    bool noMore;
    if (older)
        noMore = list.size() < kOlderPageSize;
    else
        noMore = before % kOlderPageSize != 0;
    if (older) {
        m_unbuilt.append(list);
        // Kept because the footer may only change once the last queued row stands, possibly
        // several slices later.
        m_noMoreAfterSlices = noMore;
        makeOlderRows(kFirstRows);
    } else {
        // A refresh brings a few newer comments: every row moves down at once.
        for (const CommentObj &comment : list)
            makeRow(comment, false);
        // Each newer row was put in front of the one before, so the last comment of the list ends
        // on top. Laying out from 0 also renews the end position from which pending slices go on.
        layoutRows(0);
        if (!m_unbuilt.isEmpty())
            noMore = m_noMoreAfterSlices;
    }
    // With rows still queued the footer stays as it is, and the final slice sets it.
    if (m_unbuilt.isEmpty())
        m_listView->loadFinished(noMore);
    updateEmptyState();
}

void MAppsComment::makeRow(const CommentObj &comment, bool older)
{
    MAppCommentItem *row = addItem(older);
    row->show();
    row->setIcon(QString(), 0, Qt::AlignVCenter);
    row->setText(comment.content, false);
    row->setCommentData(comment);
    m_rowsByFace.insert(comment.u_face, row);
    // A face given before goes straight to the row; only the rows still waiting for theirs
    // take it when it comes (not every row of that face again, once per row).
    const auto known = m_faceFiles.constFind(comment.u_face);
    if (known != m_faceFiles.constEnd()) {
        row->setIcon(known.value(), 0, Qt::AlignVCenter);
        return;
    }
    // Entered before the signal, because an immediate answer through setUserIcon clears the
    // waiting rows of this URL; entered afterwards, the row would stay listed as waiting.
    m_rowsAwaitingFace.insert(comment.u_face, row);
    emit requestFile_signals(comment.u_face);
}

void MAppsComment::makeOlderRows(int atLeast)
{
    QElapsedTimer clock;
    clock.start();
    QPointer<MAppsComment> self(this);
    int made = 0;
    // The minimum count guarantees progress even when one row takes longer than the time limit. Of
    // 50 queued comments the first call makes at least 30, and each later slice at least one.
    while (!m_unbuilt.isEmpty() && (made < atLeast || clock.elapsed() < kSliceMs)) {
        makeRow(m_unbuilt.takeFirst(), true);
        if (!self)
            return;   // the page answered the picture request by closing
        ++made;
    }
    // Older rows only go below: the rows above stay where they are.
    layoutRows(m_laidOut);
    if (!m_unbuilt.isEmpty()) {
        m_nextSlice.start();
        return;
    }
    if (atLeast == 1)   // the last slice of a long page: the footer says what the page said
        m_listView->loadFinished(m_noMoreAfterSlices);
}

void MAppsComment::layoutRows(int from)
{
    // Continues below the last row laid out: after ten rows 50 pixels high from y 0, the eleventh
    // goes to y 500. The start value serves as index into m_rows and as display number, which
    // agree as long as no earlier row is hidden.
    int y = from > 0 ? m_layoutEnd : m_top;
    int visible = from > 0 ? from : 0;
    const int listWidth = m_listView->width();
    for (int i = visible; i < m_rows.size(); ++i) {
        MAppCommentItem *row = m_rows.at(i);
        if (row->isHidden())
            continue;
        row->move((listWidth - row->width()) / 2, y);
        SeriesRowStyle::apply(row, visible++, m_style, m_pictureFolder, m_textColours);
        y += row->height();
    }
    m_layoutEnd = y;
    m_laidOut = visible;
    // The content height only grows here, so a layout that ends higher up leaves it unchanged.
    if (y > m_listView->contentHeight())
        m_listView->setContentSize(QSize(listWidth, y));
}

void MAppsComment::updateEmptyState()
{
    QWidget *placeholder = emptyState();
    if (!m_comments.isEmpty()) {
        if (placeholder) {
            placeholder->hide();
            placeholder->setObjectName(QString());
            placeholder->deleteLater();
        }
        return;
    }
    if (placeholder)
        return;
    placeholder = new QWidget(this);
    placeholder->setObjectName(QLatin1String(kEmptyName));
    placeholder->resize(m_listView->size());
    m_listView->addItem(placeholder);
    // An empty list has laid out nothing yet: give the rows' area the view's size so the
    // placeholder is not clipped.
    m_listView->setContentSize(m_listView->size());
    if (m_listView->holder()->height() < placeholder->height())
        m_listView->holder()->resize(m_listView->width(), placeholder->height());

    QFont f = font();
    f.setPixelSize(fontPixelSize() + 3);
    const QFontMetrics fm(f);

    auto *label = new QLabel(placeholder);
    label->setObjectName(QStringLiteral("emptyText"));
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("QLabel{color:%1;}").arg(m_textColours.value(0).name()));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(f);
    label->resize(placeholder->width() / 3 * 2, fm.height() / 3 * 4);
    // Puts the label's lower edge at mid-height: in a height of 400, a label 40 high starts at y
    // 160 and ends at 200.
    label->move((placeholder->width() - label->width()) / 2, (height() - 2 * label->height()) / 2);

    auto *button = new MCButton(placeholder);
    button->setObjectName(QStringLiteral("addComment"));
    button->setFont(f);
    button->setColors(Qt::white, QColor());
    // Comes after the font and the label's geometry are set, since the button's width is measured
    // with its font and its position is taken from the label.
    writeEmptyTexts(placeholder);
    button->setBackgroundImage(m_pictureFolder + QStringLiteral("button_bg.png"));
    connect(button, &MCButton::clicked, this, &MAppsComment::newComment_signals);
    placeholder->show();
    label->show();
    button->show();
}

void MAppsComment::writeEmptyTexts(QWidget *placeholder)
{
    auto *label = placeholder->findChild<QLabel *>(QStringLiteral("emptyText"));
    auto *button = placeholder->findChild<MCButton *>(QStringLiteral("addComment"));
    if (!label || !button)
        return;
    label->setText(tr("No comments yet") + QLatin1Char('.'));
    const QFontMetrics fm(button->font());
    button->setText(tr("Add comment"));
    // One line height of space on either side of the text. A translation changes the width, so the
    // button is centred again each time.
    button->resize(fm.horizontalAdvance(button->text()) + 2 * fm.height(), 2 * fm.height());
    button->move((placeholder->width() - button->width()) / 2, label->y() + label->height() + button->height() / 2);
}

void MAppsComment::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    if (QWidget *placeholder = emptyState())
        writeEmptyTexts(placeholder);
}

void MAppsComment::setUserIcon(const QString &url, const QString &localPath)
{
    const auto known = m_faceFiles.constFind(url);
    const bool sameFile = known != m_faceFiles.constEnd() && known.value() == localPath;
    // Several rows with one avatar may each have asked for it. The first answer reaches all of
    // them; a repeat with the same file touches only rows added since, while a different file
    // replaces the picture everywhere. The comparison has to come before the new path is stored.
    const QList<MAppCommentItem *> rows = sameFile ? m_rowsAwaitingFace.values(url) : m_rowsByFace.values(url);
    m_rowsAwaitingFace.remove(url);
    m_faceFiles.insert(url, localPath);
    for (MAppCommentItem *row : rows)
        row->setIcon(localPath, 0, Qt::AlignVCenter);
}

void MAppsComment::resizeEvent(QResizeEvent *event)
{
    m_listView->setGeometry(m_sideMargin, 0, width() - 2 * m_sideMargin, height());
    QWidget::resizeEvent(event);
}

QString MAppsComment::postRefusedText()
{
    return tr("Your comment could not be sent, please try again later");
}

bool MAppsComment::postComment(AppsDataMagager *service, const QString &text, int score, bool toastOnFailure)
{
    if (!service)
        return false;
    // The page may close while the comment is being submitted; the result is then returned without
    // touching any member.
    QPointer<MAppsComment> self(this);
    const bool sent = service->submitComment(text, QString::number(score));
    if (!self)
        return sent;
    if (sent)
        startLoad();
    else if (toastOnFailure)
        MyMsgBox::showMessage(postRefusedText(), 2000, window());
    return sent;
}
