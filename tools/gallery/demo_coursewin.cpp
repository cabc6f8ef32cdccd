// Gallery pages of the course window on the sample platform's courses, as the sample pupil:
// the window itself, its Type pop-up over the lessons, the forum of a lesson, the learning
// report pop-up and the download-failure dialog. The content viewer is not part of the
// gallery: a facade that logs what the window asks it to play stands in. Needs a services
// file (the sample platform).

#include "coursedeswid.h"
#include "coursedetailwid.h"
#include "courselistwid.h"
#include "demoart.h"
#include "galleryregistry.h"
#include "mcontentactions.h"
#include "mcourselinkitem.h"
#include "mglobal.h"
#include "mlog.h"
#include "mserviceconfig.h"
#include "mslidepage.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace {

// Opens a course window inside a host widget and brings it to the state one gallery page wants to
// show. The first show starts a timer, start() creates the window and opens the course, and next()
// waits until the tab strip exists before it acts. From there the steps imitate the pupil's taps,
// with pauses so that a tab can fill before something in it is used. The facade class takes the
// window's requests to play, read or buy and writes them to the log, which is where the effect of
// a tap can be checked.
class LoggingActions : public MContentActions
{
public:
    explicit LoggingActions(QObject *parent)
        : MContentActions(parent)
    {
    }
    bool isReady() const override { return true; }
    void showLoading(const QString &) override {}
    void hideLoading() override {}
    bool stopMedia(bool, bool) override { return true; }
    bool checkLogin() override { return true; }
    // Only the log shows that a lesson was started; nothing opens on screen.
    void playMedia(const QString &url, int moduleId, const QString &id) override
    {
        MLOG_WARN() << "course window plays" << url << moduleId << id;
    }
    void openContView(const QString &type, const QString &url, int moduleId, const QString &, int, QWidget *) override
    {
        MLOG_WARN() << "course window opens the reader" << type << url << moduleId;
    }
    void openMarket(const QString &moduleId, const QString &marketId) override
    {
        MLOG_WARN() << "course window opens the store" << moduleId << marketId;
    }
    void playAvdio(const QString &, bool) override {}
};

// Window and Failure need no tap after opening; the other three are carried out by next().
enum class Step { Window, Types, Forum, Report, Failure };

class CourseWindowHost : public QWidget
{
public:
    // The facade is installed here, before start() creates the window, and only if none is
    // current. The application is its parent, so it serves later pages too.
    CourseWindowHost(QWidget *parent, Step step)
        : QWidget(parent)
        , m_step(step)
    {
        if (g_tarvelUid.isEmpty() || g_tarvelUid == "0")
            g_tarvelUid = QStringLiteral("10086");
        if (!MContentActions::current())
            new LoggingActions(qApp);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        if (m_started)
            return;
        m_started = true;
        DemoArt::speakChinese();
        QTimer::singleShot(300, this, [this] { start(); });
    }

private:
    void start()
    {
        if (!MServiceConfig::isConfigured()) {
            MLOG_WARN() << "No services configured: start tools/sample-platform and pass --workdir.";
            return;
        }
        // Created only after the check for services, so m_window stays null on a page without
        // them.
        m_window = new CourseDesWid(653, 0, 1, this);
        m_window->show();
        m_window->resize(size());
        // A description link the window refuses to follow fails to load.
        if (m_step == Step::Failure)
            m_window->openCourse(QStringLiteral("file:///nowhere/5001.json"), QStringLiteral("5001"));
        else
            m_window->openCourse(QStringLiteral("cloud/video/view/5001.json"), QStringLiteral("5001"));
        QTimer::singleShot(1200, this, [this] { next(); });
    }

    // May run many times: it calls itself again until the page is ready.
    void next()
    {
        // The window can be gone by the time the timer fires; the QPointer is then null and the
        // waiting ends.
        if (!m_window)
            return;
        CourseDetailWid *page = m_window->detailPage();
        // A missing strip means there are no tabs to choose from yet. It looks again every 300 ms
        // instead of trusting one fixed delay, so a slow answer only postpones the step.
        if (!page->tabStrip()) {   // still loading
            QTimer::singleShot(300, this, [this] { next(); });
            return;
        }
        switch (m_step) {
        case Step::Types:
            page->tabStrip()->setCurrentIndex(2);
            // Called by name through Qt's meta-object, so the compiler does not check it: if the
            // slot is renamed, the call fails at run time and no pop-up appears. With page as
            // context, the timer is dropped if the page is deleted.
            QTimer::singleShot(900, page, [page] { QMetaObject::invokeMethod(page, "optionsClicked_slots"); });
            break;
        case Step::Forum:
            page->tabStrip()->setCurrentIndex(5);
            QTimer::singleShot(900, page, [page] {
                // Sends the first lesson's own signal as if it had been tapped. An empty lesson
                // list has no first row, and first() must not be called on it.
                if (page->lessons() && !page->lessons()->rows().isEmpty())
                    emit page->lessons()->rows().first()->clicked_signals();
            });
            break;
        case Step::Report:
            // The header is looked up by name and may be null, in which case the page stays as it
            // opened.
            if (QWidget *report = page->header(QStringLiteral("report")))
                QMetaObject::invokeMethod(report, "click");
            break;
        default:
            break;
        }
    }

    Step m_step;
    // Becomes null by itself when the window is deleted, which next() relies on.
    QPointer<CourseDesWid> m_window;
    bool m_started = false;
};

GalleryPage window("Course window", [](QWidget *parent) { return new CourseWindowHost(parent, Step::Window); });
GalleryPage types("Course window, type pop-up", [](QWidget *parent) { return new CourseWindowHost(parent, Step::Types); });
GalleryPage forum("Course window, forum", [](QWidget *parent) { return new CourseWindowHost(parent, Step::Forum); });
GalleryPage report("Course window, report", [](QWidget *parent) { return new CourseWindowHost(parent, Step::Report); });
GalleryPage failure("Course window, failure", [](QWidget *parent) { return new CourseWindowHost(parent, Step::Failure); });

} // namespace
