/*
 * Shows comments as rows in a scrolling list and turns the list's loading gestures into page
 * requests for the owner. startLoad() and loadData_slots() only emit requestData_signals; the
 * answer comes back through addComments() or loadFailed(), which end the loading state and settle
 * whether the empty-list tip shows. Each added comment also asks for its picture, which
 * setUserIcon() later puts on the rows noted under that URL. Rows, comments, the URL map and the
 * anchors describe the same set, so clear() empties them together.
 */
#include "coursecomment.h"

#include "courserowstyle.h"
#include "mappcommentitem.h"
#include "mcbutton.h"
#include "mylistview_ver.h"

#include <QEvent>
#include <QFontInfo>
#include <QLabel>

namespace {
const char *const kNoDataName = "NoDataWidget";
}

CourseComment::CourseComment(int kind, QWidget *parent)
    : QWidget(parent)
    , m_listView(new MyListView_ver(this))
    , m_colours(CourseRowStyle::tableColours(this))
    , m_kind(kind)
    , m_folder(CourseRowStyle::pictureFolder(this))
{
    readOwnNoDataTexts();
    m_listView->setLoadMoreEnabled(true);
    m_listView->setRefreshEnabled(true);
    m_listView->setLoadingTextStyle(fontPixelSize() + 2, QColor());
    connect(m_listView, &MyListView_ver::startLoading_signals, this, &CourseComment::loadData_slots);
}

int CourseComment::fontPixelSize() const
{
    // A font set in points reports a pixel size of -1; QFontInfo then gives the size really used.
    return font().pixelSize() > 0 ? font().pixelSize() : QFontInfo(font()).pixelSize();
}

QWidget *CourseComment::noDataWidget() const
{
    return findChild<QWidget *>(QLatin1String(kNoDataName));
}

void CourseComment::setNoDataText(const QString &text, const QString &buttonText)
{
    m_noDataText = text;
    m_noDataButtonText = buttonText;
    m_ownNoDataText = false;
    writeNoDataTexts();
}

// The language changed: the empty-list tip reads in the new language; the comments stay as
// they came.
void CourseComment::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    // Texts given through setNoDataText() cannot be looked up again with tr(), so they stay until
    // the owner replaces them.
    if (m_ownNoDataText)
        readOwnNoDataTexts();
    writeNoDataTexts();
}

void CourseComment::readOwnNoDataTexts()
{
    m_noDataText = tr("No comments yet") + QLatin1Char('.');
    m_noDataButtonText = tr("Add comment");
}

// The tip's text, and its button fitted to its text and centred below it.
void CourseComment::writeNoDataTexts()
{
    QWidget *placeholder = noDataWidget();
    if (!placeholder)
        return;
    auto *label = placeholder->findChild<QLabel *>(QStringLiteral("noDataText"));
    auto *button = placeholder->findChild<MCButton *>(QStringLiteral("noDataButton"));
    if (!label || !button)
        return;
    label->setText(m_noDataText);
    button->setText(m_noDataButtonText);
    const QFontMetrics fm(button->font());
    // With a font height of 20 and a text 90 wide the button becomes 130 by 40, and the next line
    // leaves a gap of 20 below the label.
    button->resize(fm.horizontalAdvance(button->text()) + 2 * fm.height(), 2 * fm.height());
    button->move((placeholder->width() - button->width()) / 2, label->y() + label->height() + button->height() / 2);
}

void CourseComment::loadData_slots(int kind)
{
    // The page follows from the number of whole pages held: 10 comments ask for page 2, while 20
    // and 23 both ask for page 3.
    if (kind == 2)
        emit requestData_signals(2, m_comments.size() / kPageSize + 1);
    else if (kind == 1)
        emit requestData_signals(1, 1);
}

// True means the list was empty and its first page was requested; false means comments are already
// there and only a refresh was requested.
bool CourseComment::startLoad()
{
    if (m_comments.isEmpty()) {
        emit requestData_signals(2, 1);
        return true;
    }
    emit requestData_signals(1, 1);
    return false;
}

// Rows added at the front reverse their batch: a refresh bringing ids 7, 8, 9 in that order ends
// with 9 on top.
MAppCommentItem *CourseComment::addItem(bool append)
{
    auto *row = new MAppCommentItem(this);
    row->setItemSize(QSize(m_listView->width(), m_itemHeight));
    row->setLineColor(QColor(206, 206, 206, 100));
    if (append)
        m_rows.append(row);
    else
        m_rows.prepend(row);
    m_listView->addItem(row);
    return row;
}

void CourseComment::addComments(const QList<CommentObj> &list, bool append)
{
    m_listView->show();
    bool held = !m_comments.isEmpty();
    for (const CommentObj &comment : list) {
        MAppCommentItem *row = addItem(append);
        row->show();
        row->setIcon(QString(), 0, Qt::AlignVCenter);
        row->setText(comment.content, false);
        row->setCommentData(comment);
        // An id that is not a number still gets its row but leaves the anchors alone.
        bool ok = false;
        const int id = comment.id.toInt(&ok);
        if (ok) {
            // Both anchors are ids actually held: the first comment sets them.
            if (!held || id > m_highestId)
                m_highestId = id;
            // Without the held test the starting 0 would stay the lowest for good; ids 42 and 40
            // have to give 42 and 40 as anchors.
            if (!held || id < m_lowestId)
                m_lowestId = id;
            held = true;
        }
        // Noted before the request goes out, so an owner that answers within the signal already
        // finds the row. Several comments by one person share a URL, hence the multi-hash.
        m_rowsByFace.insert(comment.u_face, row);
        emit requestFile_signals(comment.u_face);
    }
    const int before = m_comments.size();
    // Appended for a refresh too, so this list does not follow the order on screen; it serves for
    // counting, while m_rows holds the order.
    m_comments.append(list);

    // All rows are placed anew because a refresh pushes the older ones down. The counter skips
    // hidden rows, so the row styles follow the visible order.
    int y = m_top;
    int shown = 0;
    const int listWidth = m_listView->width();
    for (MAppCommentItem *row : qAsConst(m_rows)) {
        if (row->isHidden())
            continue;
        row->move((listWidth - row->width()) / 2, y);
        CourseRowStyle::apply(row, shown++, m_folder, m_colours);
        y += row->height();
    }
    if (m_listView->contentHeight() < y)
        m_listView->setContentSize(QSize(listWidth, y));

    // An older page with fewer than ten entries is the last one. A refresh says nothing about
    // older pages, so the count held before it decides: 14 means a short page had already come, 10
    // leaves the footer open.
    const bool noMore = append ? list.size() < kPageSize : before % kPageSize != 0;
    m_listView->loadFinished(noMore);
    emit loadDone_signals();
    showNoDataWidget();
}

void CourseComment::loadFailed()
{
    m_listView->setLoadFailed();
    showNoDataWidget();
}

void CourseComment::showNoDataWidget()
{
    QWidget *placeholder = noDataWidget();
    if (!m_comments.isEmpty()) {
        if (placeholder) {
            placeholder->hide();
            // The deletion waits for the event loop. Without its name the dying tip is no longer
            // found, so a new one can be built if the list empties again before then.
            placeholder->setObjectName(QString());
            placeholder->deleteLater();
        }
        return;
    }
    if (placeholder)
        return;
    placeholder = new QWidget(this);
    placeholder->setObjectName(QLatin1String(kNoDataName));
    placeholder->resize(m_listView->size());
    m_listView->addItem(placeholder);
    placeholder->move(0, 0);

    QFont f = font();
    f.setPixelSize(fontPixelSize() + 3);
    const QFontMetrics fm(f);

    auto *label = new QLabel(placeholder);
    label->setObjectName(QStringLiteral("noDataText"));
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("QLabel{color:%1;}").arg(CourseRowStyle::tableColour(this, QStringLiteral("TipsInfo")).name()));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(f);
    label->resize(placeholder->width() / 3 * 2, fm.height() / 3 * 4);
    label->move((placeholder->width() - label->width()) / 2, (height() - 2 * label->height()) / 2);

    auto *button = new MCButton(placeholder);
    button->setObjectName(QStringLiteral("noDataButton"));
    button->setFont(f);
    button->setColors(CourseRowStyle::tableColour(this, QStringLiteral("Button")),
                      CourseRowStyle::tableColour(this, QStringLiteral("ButtonActive")));
    // Has to follow the label's placement and the button's font, since it measures the button's
    // text and sets the button below the label.
    writeNoDataTexts();
    button->setBackgroundImage(m_folder + QStringLiteral("pagebutton_bg.png"));
    connect(button, &MCButton::clicked, this, &CourseComment::newComment_signals);
    placeholder->show();
}

void CourseComment::setUserIcon(const QString &url, const QString &path)
{
    const QList<MAppCommentItem *> rows = m_rowsByFace.values(url);
    for (MAppCommentItem *row : rows)
        row->setIcon(path, 0, Qt::AlignVCenter);
}

void CourseComment::clear()
{
    m_comments.clear();
    for (MAppCommentItem *row : qAsConst(m_rows)) {
        // Hidden at once because the row itself lives on until the event loop deletes it.
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    m_rowsByFace.clear();
    m_listView->resetList();
    m_highestId = 0;
    m_lowestId = 0;
}

void CourseComment::resizeEvent(QResizeEvent *event)
{
    m_listView->resize(width() - 2 * m_sideMargin, height());
    m_listView->move(m_sideMargin, 0);
    QWidget::resizeEvent(event);
}
