// Gallery pages of the course detail page's lists, fed by the sample platform as the sample
// pupil: the lessons of a course (with the trial lesson of a course not yet subscribed), its
// comments, the tip of a course nobody has commented on, the homework plans and the related
// courses view. Needs a services file (the sample platform); without one the page says so.

#include "demoart.h"
#include "coursecomment.h"
#include "coursedatamagager.h"
#include "courselistwid.h"
#include "galleryregistry.h"
#include "mglobal.h"
#include "mlog.h"
#include "mrelatedcoursewid.h"
#include "mserviceconfig.h"
#include "mworklistwid.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Shows one list of the course page by itself and plays the course page's part for it. The
// constructor builds the list chosen by this enum and connects its request signal; the first show
// starts a timer, and start() creates the service, loads the description and tells the list to
// load. The list then asks through its signal, and the connected lambda fetches a page from the
// service and hands the rows back. The description must come before the lessons, whose request
// uses its catId. The related list is the exception: its request is only reported as done.
enum class Shown { Lessons, Comments, Work, Related };

// A strip of the course page: a title and one list answered from the sample platform the way
// the course page answers it.
class CourseListsDemo : public QWidget
{
public:
    // Every branch of the switch must set m_list, because resizeEvent() and start() use it without
    // a check. The service does not exist yet, so the lambdas test m_service before they ask it
    // anything.
    CourseListsDemo(QWidget *parent, int course, Shown shown)
        : QWidget(parent)
        , m_course(course)
        , m_shown(shown)
    {
        setObjectName("courseLists");
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet("QWidget#courseLists{background-color:#fff6e8;}");
        m_title = new QLabel(this);
        m_title->setTextFormat(Qt::PlainText);
        m_title->setStyleSheet("color:#3d405b; font-size:26px; font-weight:bold;");
        QFont listFont = font();
        listFont.setPixelSize(20);
        switch (shown) {
        case Shown::Lessons: {
            auto *lessons = new CourseListWid(2, this);
            lessons->setFont(listFont);
            lessons->setItemHeight(64);
            connect(lessons, &CourseListWid::requestData_signals, this, [this, lessons](int, int page) {
                QList<CourseItemObj> list;
                // The demo, and with it the list, may be deleted during the request. The guard
                // must be a local variable, as the lambda's own this would be dangling by then.
                QPointer<CourseListsDemo> self(this);
                const bool ok = m_service && m_service->getCourseList(m_des.catId, QStringLiteral("15"),
                                                                      QString::number(page), QStringLiteral("0"), list);
                // A failed request adds nothing and leaves the rows already shown.
                if (self && ok)
                    lessons->appendItems(list);
            });
            connect(lessons, &CourseListWid::clicked_signals, this, [lessons] {
                MLOG_WARN() << "lesson tapped:" << lessons->getClickedItem().title;
            });
            m_list = lessons;
            break;
        }
        case Shown::Comments: {
            auto *comments = new CourseComment(1, this);
            comments->setFont(listFont);
            comments->setItemHeight(80);
            connect(comments, &CourseComment::requestData_signals, this, [this, comments](int kind, int page) {
                QList<CommentObj> list;
                // Kind 2 asks for further comments. The same flag picks the comment id sent with
                // the request and tells addComments() how to take the answer, so both must use one
                // value.
                const bool more = kind == 2;
                QPointer<CourseListsDemo> self(this);
                const bool ok = m_service && m_service->getAppsComment(list, QString::number(m_course), QString::number(page),
                                                                       QString::number(comments->getCommentId(more)), more);
                // Comes before either branch, because comments is a child of the demo and is gone
                // when self is null. A request made without a service counts as failed.
                if (!self)
                    return;
                if (ok)
                    comments->addComments(list, more);
                else
                    comments->loadFailed();
            });
            // A picture already on disk is set at once. Otherwise its download is queued, and the
            // downFileFinish_signals connection made in start() delivers it later.
            connect(comments, &CourseComment::requestFile_signals, this, [this, comments](const QString &url) {
                QString path;
                if (m_service && m_service->isFileCached(url, path))
                    comments->setUserIcon(url, path);
                else if (m_service)
                    m_service->addDownTask(url, false);
            });
            connect(comments, &CourseComment::newComment_signals, this,
                    [] { MLOG_WARN() << "the pupil wants to write a comment"; });
            // The same widget is kept twice: m_comments for the calls only a comment list has,
            // m_list for placing it like the others.
            m_comments = comments;
            m_list = comments;
            break;
        }
        case Shown::Work: {
            auto *work = new MWorkListWid(this);
            work->setFont(listFont);
            connect(work, &MWorkListWid::requestData_signals, this, [this, work](int type, int page) {
                QList<CourseItemObj> list;
                QPointer<CourseListsDemo> self(this);
                const bool ok = m_service && m_service->getHomeWorkLs(QString::number(m_course), QString::number(work->pageSize()),
                                                                      QString::number(page), QStringLiteral("0"), list);
                if (!self)
                    return;
                // Type 2 passes true to setPlans(), other types false. An empty answer that
                // succeeded still goes to setPlans(); only a failed one goes to loadFailed().
                if (ok)
                    work->setPlans(list, type == 2);
                else
                    work->loadFailed();
            });
            m_list = work;
            break;
        }
        case Shown::Related: {
            auto *related = new MRelatedCourseWid(this);
            related->setFont(listFont);
            // Asks the service for nothing: it sends the list's own done signal on its behalf and
            // then refreshes the placeholder, so the page shows the view with no courses supplied
            // from here.
            connect(related, &MRelatedCourseWid::requestData_signals, this, [related] {
                emit related->loadDone_signals();
                related->updatePlaceholder();
            });
            m_list = related;
            break;
        }
        }
    }

protected:
    // Starts once, on the first show. The delay lets the strip appear before start() makes its
    // request.
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        if (m_started)
            return;
        m_started = true;
        DemoArt::speakChinese();
        QTimer::singleShot(200, this, [this] { start(); });
    }

    // The list fills what the title leaves: in a window of 800 by 600 it is 720 by 510 at (40,
    // 70), with 20 pixels free below.
    void resizeEvent(QResizeEvent *) override
    {
        m_title->setGeometry(40, 16, width() - 80, 40);
        m_list->setGeometry(40, 70, width() - 80, height() - 90);
    }

private:
    // Without services it stops before m_service is set; the lambdas then treat later requests as
    // failed or ignore them.
    void start()
    {
        if (!MServiceConfig::isConfigured()) {
            m_title->setText("No services configured: start tools/sample-platform and pass --workdir.");
            return;
        }
        if (g_tarvelUid.isEmpty() || g_tarvelUid == "0")
            g_tarvelUid = QStringLiteral("10086");
        // Must be assigned before the list is told to load, since the request lambdas read
        // m_service.
        m_service = new CourseDataMagager(QStringLiteral("cloud/video/view/%1.json").arg(m_course), 653, false, this);
        m_service->setAppId(QString::number(m_course));
        // Connected on every page, but m_comments is null unless the comments are shown, so
        // elsewhere a finished file has no effect.
        connect(m_service.data(), &CourseDataMagager::downFileFinish_signals, this,
                [this](const QString &url, const QString &path) {
                    if (m_comments)
                        m_comments->setUserIcon(url, path);
                });
        // Guards against the demo being deleted while the description loads; the title and list
        // would be gone with it.
        QPointer<CourseListsDemo> self(this);
        const bool described = m_service->getAppsDescription(m_des);
        if (!self)
            return;
        m_title->setText(described ? m_des.title : QStringLiteral("The course did not load."));
        m_list->show();
        // The casts hold because m_shown is the value the constructor's switch built m_list from.
        // A new kind needs a branch in both switches.
        switch (m_shown) {
        case Shown::Lessons: static_cast<CourseListWid *>(m_list)->loadMore_slots(2); break;
        case Shown::Comments: m_comments->startLoad(); break;
        case Shown::Work: static_cast<MWorkListWid *>(m_list)->loadIfEmpty(); break;
        case Shown::Related: static_cast<MRelatedCourseWid *>(m_list)->startLoad(); break;
        }
    }

    int m_course;
    Shown m_shown;
    bool m_started = false;
    QLabel *m_title;
    QWidget *m_list = nullptr;
    // Null on pages that show another list.
    QPointer<CourseComment> m_comments;
    QPointer<CourseDataMagager> m_service;
    // Filled by start(); its catId goes into each lessons request.
    CourseDesObj m_des;
};

// The course number decides what the platform answers: the two comment pages differ only in asking
// for 5001 or 5002.
GalleryPage lessons("Course lessons", [](QWidget *parent) { return new CourseListsDemo(parent, 5003, Shown::Lessons); });
GalleryPage comments("Course comments", [](QWidget *parent) { return new CourseListsDemo(parent, 5001, Shown::Comments); });
GalleryPage noComments("Course comments, none yet",
                       [](QWidget *parent) { return new CourseListsDemo(parent, 5002, Shown::Comments); });
GalleryPage work("Course homework", [](QWidget *parent) { return new CourseListsDemo(parent, 5001, Shown::Work); });
GalleryPage related("Related courses", [](QWidget *parent) { return new CourseListsDemo(parent, 5001, Shown::Related); });

} // namespace
