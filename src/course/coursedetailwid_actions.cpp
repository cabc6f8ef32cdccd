// What the pupil's taps on the course detail page lead to: the rows of the lesson, work and
// notes lists, the header and bar buttons, the forum view of a lesson and the posting of
// comments. Most of it ends in a command to the course window or a page over the window.

#include "coursedetailwid.h"

#include "coursecolortable.h"
#include "coursecomment.h"
#include "coursedatamagager.h"
#include "coursedeswid.h"
#include "courselistwid.h"
#include "mcbutton.h"
#include "mcommenteditwid.h"
#include "mcontentactions.h"
#include "mlog.h"
#include "mnotewid.h"
#include "mreportpopbox.h"
#include "mthememanage.h"
#include "mworklistwid.h"
#include "mymsgbox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QTimer>

// Tells the three tab lists apart by the sender's object name, which addTabPage() gave each page.
// A row that may be opened ends in an operator_signals command whose argument packs its fields
// with '@' between them: work plan 12 of course 7 sends "homework" with "12@7".
void CourseDetailWid::itemClicked_slots()
{
    QObject *source = sender();
    if (!source)
        return;
    const QString name = source->objectName();
    // The page may be gone by the time checkLog_in() returns. The guard then ends the slot before
    // any member is read.
    QPointer<CourseDetailWid> self(this);
    if (!checkLog_in() || !self)
        return;
    if (name == QLatin1String("CourseListWid")) {
        if (!lessonList)
            return;
        const CourseItemObj lesson = lessonList->getClickedItem();
        // In forum mode the same list leads to the lesson's discussion instead of the lesson
        // itself. The subscription test below is skipped, because sortPageChanged_slots() made it
        // before it let the pupil onto the forum tab.
        if (lessonList->isForumMode()) {
            openForum(lesson);
            return;
        }
        // A lesson in state 3 opens without a subscription. For the other states checkSubscribe()
        // has to pass, or the tap ends in clewSubscribe() and no command goes out.
        if (lesson.state != 3 && !checkSubscribe()) {
            clewSubscribe();
            return;
        }
        // The order is fixed: address, id, lrcPath. An empty lrcPath still leaves its '@', so
        // address "u" and id 5 give "u@5@" and the number of separators stays the same.
        emit operator_signals(QStringLiteral("open"),
                              lesson.broadcastUrl + QLatin1Char('@') + lesson.id + QLatin1Char('@') + lesson.lrcPath);
    } else if (name == QLatin1String("WorkListWid")) {
        if (!checkSubscribe()) {
            clewSubscribe();
            return;
        }
        auto *work = qobject_cast<MWorkListWid *>(source);
        if (!work)
            return;
        const CourseItemObj plan = work->getCurrentPlan();
        emit operator_signals(QStringLiteral("homework"), plan.id + QLatin1Char('@') + courseDes.id);
    } else if (name == QLatin1String("NotesListWid")) {
        auto *notes = qobject_cast<MNoteWid *>(source);
        if (!notes)
            return;
        // No subscription test is needed here: the notes page is built and shown only after
        // sortPageChanged_slots() has checked login and subscription.
        const CourseNoteObj note = notes->getCurrentNote();
        emit operator_signals(QStringLiteral("open"),
                              note.playUrl + QLatin1Char('@') + note.appId + QLatin1Char('@') + note.reserved9);
    }
    // The related courses carry no description address: a tap on one does nothing.
}

// A disabled button takes no taps, so btnClicked_slots() cannot reach clewSubscribe() a second
// time while a subscription is still under way.
void CourseDetailWid::subscribingChanged(bool busy)
{
    subscribeBtn->setEnabled(!busy);
}

// Lays the discussion of one lesson over the host window as a child widget with its own title bar
// and comment list. The object names are part of the design: openCommentEditor() looks for
// "MForumWidget", and delaySubmit_slots() and loadData_slots() find the list as "ForumViewWid".
void CourseDetailWid::openForum(const CourseItemObj &lesson)
{
    // Kept beyond this call because delaySubmit_slots() needs the lesson id when the pupil posts
    // to the forum later.
    currentItem.id = lesson.id;
    QWidget *window = hostWindow();
    auto *forum = new QWidget(window);
    forum->setObjectName(QStringLiteral("MForumWidget"));
    forum->resize(size());
    forum->setAutoFillBackground(true);
    const QPixmap block(imagePath + QStringLiteral("edu_bg_block.png"));
    QPalette p = forum->palette();
    if (!block.isNull())
        p.setBrush(QPalette::Window, QBrush(block));
    else
        p.setColor(QPalette::Window, QColor(QStringLiteral("#fdf8ef")));
    forum->setPalette(p);

    auto *title = new QLabel(forum);
    title->setFont(font());
    // Without this a title that contains markup would be drawn as rich text, since a label guesses
    // the format by default.
    title->setTextFormat(Qt::PlainText);
    title->resize(forum->width(), qMax(1, int(60 * scaleY)));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("QLabel{border-image:url(%1);color:%2;}")
                             .arg(imagePath + QStringLiteral("titleBar_bg.png"),
                                  colorTable->value(QStringLiteral("ForumTitle"))));
    title->setText(lesson.title);

    const int buttonHeight = qMax(1, title->height() - int(10 * scaleY));
    QPixmap back(imagePath + QStringLiteral("return_bg.png"));
    // Both title buttons take the proportions of the return picture at the height of the bar less
    // its margin. With scaleY 1 the bar is 60 high and the buttons 50, so an 80x40 picture makes
    // them 100x50. Without the picture they are square.
    const QSize buttonSize = back.isNull()
        ? QSize(buttonHeight, buttonHeight)
        : back.scaledToHeight(buttonHeight, Qt::SmoothTransformation).size();
    auto *returnBtn = new MCButton(title);
    returnBtn->setObjectName(QStringLiteral("ReturnBtn"));
    returnBtn->resize(buttonSize);
    returnBtn->setImage(imagePath + QStringLiteral("return_bg.png"));
    returnBtn->move(returnBtn->width() / 3, (title->height() - returnBtn->height()) / 2);
    auto *newBtn = new MCButton(title);
    newBtn->setObjectName(QStringLiteral("NewForumBtn"));
    newBtn->resize(buttonSize);
    newBtn->setImage(imagePath + QStringLiteral("newForum_bg.png"));
    // The integer division comes first: a button 50 wide starts 16 * 4 = 64 before the right edge
    // and leaves a gap of 14, close to the 16 on the left of the return button.
    newBtn->move(title->width() - newBtn->width() / 3 * 4, (title->height() - newBtn->height()) / 2);
    connect(returnBtn, &MCButton::clicked, this, &CourseDetailWid::btnClicked_slots);
    connect(newBtn, &MCButton::clicked, this, &CourseDetailWid::btnClicked_slots);

    auto *list = new CourseComment(1, forum);
    list->setObjectName(QStringLiteral("ForumViewWid"));
    list->setFont(font());
    writeForumTexts(list);
    const int listWidth = contentWidget ? contentWidget->width() : forum->width();
    list->setGeometry((forum->width() - listWidth) / 2, title->height(), listWidth, forum->height() - title->height());
    list->setItemHeight(int(110 * scaleY));
    list->setCourseId(lesson.id);
    // These connections stand before startLoad() so that a request or a done signal raised during
    // that call already finds its slot.
    connect(list, &CourseComment::loadDone_signals, this, &CourseDetailWid::stopLoading_slots);
    connect(list, &CourseComment::requestData_signals, this, &CourseDetailWid::loadData_slots);
    connect(list, &CourseComment::requestFile_signals, this, &CourseDetailWid::downUserIcon_slots);
    // Routed through the button so that btnClicked_slots() sees "NewForumBtn" as the sender. With
    // the list itself as sender no branch there would match and no editor would open.
    connect(list, &CourseComment::newComment_signals, newBtn, &MCButton::click);

    forum->show();
    forum->raise();
    QPointer<CourseDetailWid> self(this);
    if (tvIfterface)
        tvIfterface->showLoading(QString());
    list->startLoad();
    // The window may have closed the forum, or itself, while the first page was on its way.
    if (self && tvIfterface)
        tvIfterface->hideLoading();
}

void CourseDetailWid::writeForumTexts(CourseComment *list)
{
    list->setNoDataText(tr("No discussion yet") + QLatin1Char('.'), tr("Discuss now"));
}

// Buttons held as members are recognised by pointer. Those of the forum view are created anew with
// each forum and not kept, so they are recognised by object name.
void CourseDetailWid::btnClicked_slots()
{
    QObject *source = sender();
    // A null sender has to leave here: reportBtn and wrongBtn are null for a course without an
    // exam category and would compare equal to it.
    if (!source)
        return;
    const QString name = source->objectName();
    if (source == subscribeBtn) {
        clewSubscribe();
    } else if (source == downloadAllBtn) {
        bool isNumber = false;
        const long long aid = courseDes.aid.toLongLong(&isNumber);
        // The id has to be a number other than 0: "", "abc" and "0" send nothing, while "1234" is
        // passed on as the text it came in.
        if (isNumber && aid != 0)
            emit operator_signals(QStringLiteral("market"), courseDes.aid);
    } else if (source == wrongBtn) {
        openWrongQuestions();
    } else if (source == reportBtn) {
        // Only the last entry carries a value: for examCatId 8 the box receives "@", "@" and "@8".
        auto *box = new MReportPopBox({QStringLiteral("@"), QStringLiteral("@"), QStringLiteral("@") + courseDes.examCatId},
                                      hostWindow());
        box->show();
        box->raise();
    } else if (source == newCommentBtn || name == QLatin1String("NewForumBtn")) {
        openCommentEditor();
    } else if (name == QLatin1String("ReturnBtn")) {
        checkClose();
    }
}

// The page comes from the factory registered with CourseDesWid. An unregistered factory and one
// that returns null end the same way, in a log entry and no page.
void CourseDetailWid::openWrongQuestions()
{
    const CourseDesWid::WrongQuestionFactory factory = CourseDesWid::wrongQuestionFactory();
    QWidget *page = factory ? factory(hostWindow(), courseDes.id) : nullptr;
    if (!page) {
        MLOG_WARN() << "wrong questions of course" << courseDes.id << "asked for; that page is not part of this build";
        return;
    }
    page->setObjectName(QStringLiteral("WrongQuestionWid"));
    page->resize(size());
    page->show();
    page->raise();
    // The button is a child of the page and goes away with it. It needs its own show() because the
    // page is already visible, and Qt does not show children added after that.
    auto *close = new MCButton(page);
    const int side = qMax(1, int(50 * scaleY));
    close->resize(side, side);
    close->setImage(MThemeManage::getInstance(qApp)->getPublicPath(QStringLiteral("close.png")));
    close->move(page->width() - side, 0);
    connect(close, &MCButton::clicked, this, &CourseDetailWid::closeWrongWid_sltos);
    close->show();
    close->raise();
}

void CourseDetailWid::openCommentEditor()
{
    QWidget *window = hostWindow();
    // One post at a time: while one waits its editor comes back instead of a second one.
    if (MCommentEditWid *waiting = MCommentEditWid::waitingOn(window)) {
        waiting->show();
        waiting->raise();
        return;
    }
    auto *editor = new MCommentEditWid(window);
    // The editor keeps the text until the service took the post.
    editor->setWaitsForAnswer(true);
    editor->resize(size());
    // An open forum is recognised by its object name in the window. Only the star input is hidden:
    // submitComment_slots() still receives a star value, and it is sent along with the forum post.
    if (window->findChild<QWidget *>(QStringLiteral("MForumWidget")))
        editor->hideStarEditor();
    editor->show();
    editor->raise();
    connect(editor, &MCommentEditWid::submitComment_signals, this, &CourseDetailWid::submitComment_slots,
            Qt::UniqueConnection);
}

// Parks the post in members and sends it on the next pass of the event loop, so the editor's
// signal has returned before the service is called. The timer is bound to this page and does not
// fire once the page is destroyed.
void CourseDetailWid::submitComment_slots(const QString &text, int star)
{
    pendingText = text;
    pendingStar = QString::number(star);
    QTimer::singleShot(0, this, &CourseDetailWid::delaySubmit_slots);
}

void CourseDetailWid::showPostFailure()
{
    // The series page's words for the same failure.
    MyMsgBox::showMessage(postFailureText(), 2000, hostWindow());
}

QString CourseDetailWid::postFailureText()
{
    // The text is looked up in the context "MAppsComment"; tr() would search this class's own
    // context and miss that translation.
    return QCoreApplication::translate("MAppsComment", "Your comment could not be sent, please try again later");
}

void CourseDetailWid::postEnded(QWidget *host, bool ok)
{
    // A waiting editor keeps a refused post's text and tells the pupil why; without one the
    // failure is told in a toast.
    if (MCommentEditWid *editor = MCommentEditWid::waitingOn(host))
        editor->postAnswered(ok, postFailureText());
    else if (!ok)
        showPostFailure();
}

// Sends the parked post to where the pupil stands: view 1 is the course's comments, view 0 the
// forum of currentItem, and other views count as a failure. As long as the page lives, each path
// reports once through postEnded(), because the editor was told to wait for an answer.
void CourseDetailWid::delaySubmit_slots()
{
    const QPointer<QWidget> host = hostWindow();
    if (!dataManager) {
        postEnded(host, false);
        return;
    }
    QPointer<CourseDetailWid> self(this);
    if (m_viewIndex == 1) {
        const bool ok = dataManager->submitComment(pendingText, pendingStar);
        if (!self)
            return;
        postEnded(host, ok);
        // The list is fetched again only after the service took the post; a refusal leaves it as
        // it was.
        if (ok && commentList)
            commentList->startLoad();
    } else if (m_viewIndex == 0) {
        // The page keeps no pointer to the forum list, so it is looked up by name. The pupil may
        // close the forum while the post is being sent: the result is still reported, only the
        // reload is dropped.
        QPointer<CourseComment> forum = qobject_cast<CourseComment *>(windowChild(QStringLiteral("ForumViewWid")));
        if (!forum) {
            postEnded(host, false);
            return;
        }
        const bool ok = dataManager->submitItemComment(currentItem.id, pendingText, pendingStar);
        if (!self)
            return;
        postEnded(host, ok);
        if (ok && forum)
            forum->startLoad();
    } else {
        postEnded(host, false);
    }
}
