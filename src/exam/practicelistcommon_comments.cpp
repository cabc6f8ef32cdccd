// The "Comment" tab of the practice plan lists: newer comments by pull-down refresh, older
// ones by load-more, the authors' pictures, the empty-page hint and the comment editor.

#include "practicelistcommon.h"

#include "mappcommentitem.h"
#include "mcbutton.h"
#include "mcommenteditwid.h"
#include "mcontentactions.h"
#include "mlog.h"
#include "mylistview_ver.h"
#include "mymsgbox.h"
#include "practicedatamag.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace {
// The hint has no member; this name is how the code finds out whether one exists.
const char *const kNoData = "NoDataWidget";
// The data service asks for this many older comments at a time.
const int kOlderPageSize = 10;
const int kFailureToastMs = 2000;
} // namespace

// An empty tab asks for a page of older comments, which with no id known yet starts from 0. A
// filled one asks only for what is newer than its newest comment.
void PracticeListCommon::checkCommentUpdate_slots()
{
    commentLoad_slots(m_commentRows.isEmpty() ? 2 : 1);
}

// Kind 1 fetches comments newer than m_newestId, kind 2 those older than m_oldestId. Another kind,
// or no data service, leaves ok false and is treated as a failed request.
void PracticeListCommon::commentLoad_slots(int kind)
{
    if (!m_commentView)
        return;
    QPointer<PracticeListCommon> self(this);
    QList<CommentObj> comments;
    bool ok = false;
    if (m_dataService && kind == 1)
        ok = m_dataService->getAppsComment(comments, 1, QString::number(m_newestId), false);
    else if (m_dataService && kind == 2)
        ok = m_dataService->getAppsComment(comments, 1, QString::number(m_oldestId), true);
    // The request may have outlived the list; nothing below may run then.
    if (!self || !m_commentView)
        return;
    // Only an older page can report the end: 7 comments, fewer than 10, end the loading of more,
    // while 10 do not. A refresh for newer ones passes false whatever their number.
    if (ok) {
        addComments(comments, kind == 2);
        // A page shorter than asked for is the last one.
        m_commentView->loadFinished(kind == 2 && comments.size() < kOlderPageSize);
    } else {
        commentLoadFailed();
    }
    updateNoDataHint();
}

// Turns comments into rows, older ones at the end and newer ones at the start. Since each newer
// one goes to the very top, the last in the given list ends up first: 11 then 12 puts 12 above 11.
void PracticeListCommon::addComments(const QList<CommentObj> &comments, bool older)
{
    QFont f = font();
    const int rowHeight = int(110 * m_scaleY);
    const int margin = int(15 * m_scaleY);
    // The index of the first added row for older comments. It is taken before the loop because the
    // list grows there.
    const int firstNew = older ? m_commentRows.size() : 0;
    for (const CommentObj &comment : comments) {
        auto *row = new MAppCommentItem(this);
        row->setItemSize(QSize(m_commentView->width(), rowHeight));
        row->setMargins(margin);
        styleNewCommentRow(row);
        if (older)
            m_commentRows.append(row);
        else
            m_commentRows.prepend(row);
        // The order of adding to the view does not decide the place; layoutCommentRows() positions
        // rows by their order in m_commentRows.
        m_commentView->addItem(row);
        row->show();
        row->setText(comment.content, false);
        row->setCommentData(comment);

        // A picture that is not stored yet is queued, and downPicDone_slots() sets the icon once
        // it arrives.
        QString file;
        if (m_dataService) {
            const bool cached = m_dataService->pictureFile(comment.u_face, file);
            // Rows sharing an author ask for the picture once.
            if (!cached && !comment.u_face.isEmpty() && !m_facesAsked.contains(comment.u_face)) {
                m_facesAsked.insert(comment.u_face);
                m_dataService->addDownPicture(comment.u_face, true);
            }
        }
        row->setIcon(file, 0, Qt::AlignVCenter);

        bool isNumber = false;
        // An id that is not a number leaves both bounds alone. An oldest id of 0 means none is
        // known: ids 42, 40 and 45 on an empty tab give newest 45 and oldest 40.
        const int id = comment.id.toInt(&isNumber);
        if (isNumber) {
            if (id > m_newestId)
                m_newestId = id;
            if (m_oldestId == 0 || id < m_oldestId)
                m_oldestId = id;
        }
    }
    // Older comments only add rows at the bottom; newer ones move every row down.
    layoutCommentRows(older ? firstNew : 0);
}

// From 0, every row is placed anew. From a higher index, the saved end and count are continued, so
// all rows before it must already be laid out: with a saved end of 1100 the next row goes to y
// 1100.
void PracticeListCommon::layoutCommentRows(int from)
{
    int y = from > 0 ? m_commentsEnd : 0;
    int visible = from > 0 ? m_commentsVisible : 0;
    const int width = m_commentView->width();
    for (int i = from; i < m_commentRows.size(); ++i) {
        MAppCommentItem *row = m_commentRows.at(i);
        // A hidden row takes no height and no visible index, so the index passed to
        // styleCommentRow() has no gaps.
        if (row->isHidden())
            continue;
        row->move((width - row->width()) / 2, y);
        styleCommentRow(row, visible++);
        y += row->height();
    }
    m_commentsEnd = y;
    m_commentsVisible = visible;
    if (m_commentView->contentHeight() < y)
        m_commentView->setContentSize(QSize(width, y));
}

// Keeps at most one hint, present only while there are no comment rows. It runs after failed
// requests too, so an empty tab offers the button for a first comment even then.
void PracticeListCommon::updateNoDataHint()
{
    QWidget *hint = findChild<QWidget *>(QLatin1String(kNoData));
    if (!m_commentRows.isEmpty()) {
        if (hint) {
            hint->hide();
            // deleteLater() leaves the hint alive until the event loop runs. Without its name, a
            // lookup before that cannot take it for a usable one.
            hint->setObjectName(QString());
            hint->deleteLater();
        }
        return;
    }
    if (hint)
        return;
    hint = new QWidget(this);
    hint->setObjectName(QLatin1String(kNoData));
    hint->resize(m_commentView->size());
    hint->show();
    m_commentView->addItem(hint);
    hint->show();

    QFont f = font();
    f.setPixelSize(basePixelSize() + 3);
    const QFontMetrics fm(f);
    auto *label = new QLabel(hint);
    label->setTextFormat(Qt::PlainText);
    label->setFont(f);
    label->setObjectName(QStringLiteral("noCommentsCaption"));
    label->setText(tr("No comments yet"));
    label->setStyleSheet(QStringLiteral("QLabel{color:black;}"));
    label->setAlignment(Qt::AlignCenter);
    label->resize(hint->width() / 3 * 2, fm.height() / 3 * 4);
    label->move((hint->width() - label->width()) / 2, (m_commentView->height() - 2 * label->height()) / 2);
    label->show();

    auto *button = new MCButton(hint);
    button->setObjectName(QStringLiteral("addComment"));
    button->setFont(f);
    button->setText(tr("Add comment"));
    button->setColors(Qt::white, Qt::white);
    // One font height of space on each side of the text: a text 100 wide in a font 20 high gives a
    // button of 140 by 40.
    button->resize(fm.horizontalAdvance(button->text()) + 2 * fm.height(), 2 * fm.height());
    button->move((hint->width() - button->width()) / 2, label->y() + label->height() + button->height() / 2);
    button->setBackgroundImage(image(addCommentBackground()));
    button->show();
    // Opens the editor exactly as the header's comment button does.
    connect(button, &MCButton::clicked, m_commentButton, &MCButton::clicked);
}

// Several rows can share an author, so every match gets the picture, not just the first.
void PracticeListCommon::downPicDone_slots(const QString &url, const QString &file)
{
    for (MAppCommentItem *row : qAsConst(m_commentRows))
        if (row->getCommentData().u_face == url)
            row->setIcon(file, 0, Qt::AlignVCenter);
    // Once answered, the address may be queued again if a later comment needs it and the file is
    // not stored.
    m_facesAsked.remove(url);
}

// The editor belongs to the list's parent where there is one. delayCommit_slots() picks its host
// in the same way, and the two must agree or waitingOn() would not find the editor.
void PracticeListCommon::openCommentEditor()
{
    QWidget *parent = parentWidget() ? parentWidget() : this;
    // One post at a time: while one waits its editor comes back instead of a second one.
    if (MCommentEditWid *waiting = MCommentEditWid::waitingOn(parent)) {
        waiting->show();
        waiting->raise();
        return;
    }
    auto *editor = new MCommentEditWid(parent);
    editor->setObjectName(QStringLiteral("MCommentEditWid"));
    editor->setWaitsForAnswer(true);
    editor->resize(width(), height());
    editor->show();
    editor->raise();
    connect(editor, &MCommentEditWid::submitComment_signals, this, &PracticeListCommon::commit_slots);
}

// The text and the stars wait in members because the request runs on a later turn, after the
// signal's arguments are gone.
void PracticeListCommon::commit_slots(const QString &text, int star)
{
    m_pendingText = text;
    m_pendingStar = QString::number(star);
    // The editor's Submit is locked before the blocking request starts.
    QTimer::singleShot(0, this, &PracticeListCommon::delayCommit_slots);
}

void PracticeListCommon::delayCommit_slots()
{
    QWidget *host = parentWidget() ? parentWidget() : this;
    // The editor can be closed while the request runs; the answer then goes to a toast, and only
    // if the post failed.
    const QPointer<MCommentEditWid> editor = MCommentEditWid::waitingOn(host);
    const QString refused = tr("Your comment could not be sent, please try again later");
    if (!m_dataService) {
        if (editor)
            editor->postAnswered(false, refused);
        return;
    }
    QPointer<PracticeListCommon> self(this);
    const bool sent = m_dataService->commitComment(m_pendingText, m_pendingStar.toInt());
    if (!self)
        return;
    // A refused post leaves its text in the editor, which tells the pupil (the toast waits in
    // a loop of its own).
    if (editor)
        editor->postAnswered(sent, refused);
    else if (!sent)
        MyMsgBox::showMessage(refused, kFailureToastMs, window());
    // A second test, because the list may also go away while the answer is shown.
    if (!self)
        return;
    // Fetches everything newer than the newest known comment, which brings in a post just
    // accepted. This runs after a refused post as well.
    commentLoad_slots(1);
}

// Changes the texts of an existing hint in place; without one there is nothing to do, as
// updateNoDataHint() uses the current language when it builds one.
void PracticeListCommon::retranslateNoDataHint()
{
    QWidget *hint = findChild<QWidget *>(QLatin1String(kNoData));
    if (!hint)
        return;
    if (auto *label = hint->findChild<QLabel *>(QStringLiteral("noCommentsCaption")))
        label->setText(tr("No comments yet"));
    if (auto *button = hint->findChild<MCButton *>(QStringLiteral("addComment"))) {
        button->setText(tr("Add comment"));
        // Kept as wide as its text and centred, as when the hint was built.
        const QFontMetrics fm(button->font());
        // Only the width follows the new text. The height stays, so y can stay too and just x is
        // computed again.
        button->resize(fm.horizontalAdvance(button->text()) + 2 * fm.height(), button->height());
        button->move((hint->width() - button->width()) / 2, button->y());
    }
}
