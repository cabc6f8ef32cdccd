// Gallery pages of the course detail base: a small course card (banner, picture, stars,
// price) on the base, and the subscription flow for the sample platform's courses: the
// question, the success dialog of a course the pupil can afford and the recharge box of one
// too dear. Then the course page itself for a sample course as the sample pupil, opened on
// each of its tabs and views, logging the commands it gives; "Course page, new note" writes a
// note in the Notes tab, which "Course page, notes" lists again from the store. Needs a
// services file (the sample platform); without one the card says so.

#include "demoart.h"
#include "coursedatamagager.h"
#include "coursedetailabs.h"
#include "coursedetailwid.h"
#include "mcbutton.h"
#include "mlog.h"
#include "mnotewid.h"
#include "mslidepage.h"
#include "newnoteedit.h"
#include "galleryregistry.h"
#include "mcontentactions.h"
#include "mglobal.h"
#include "mserviceconfig.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

namespace {

// The content viewer's facade is not part of the gallery: this one says the sample pupil is
// signed in and plays nothing.
class DemoActions : public MContentActions
{
public:
    // The callers keep no pointer to this object, so the parent given here decides how long it
    // lives; both pass the application, which outlives a single gallery page.
    explicit DemoActions(QObject *parent)
        : MContentActions(parent)
    {
    }
    // The state questions are answered with yes and the actions do nothing, so a page runs through
    // its own code without a viewer behind it.
    bool isReady() const override { return true; }
    void showLoading(const QString &) override {}
    void hideLoading() override {}
    bool stopMedia(bool, bool) override { return true; }
    bool checkLogin() override { return true; }
    void playMedia(const QString &, int, const QString &) override {}
    void openContView(const QString &, const QString &, int, const QString &, int, QWidget *) override {}
    void openMarket(const QString &, const QString &) override {}
    void playAvdio(const QString &, bool) override {}
};

// A course card on the detail base: what the course page shows above its tabs.
class CourseCard : public CourseDetailAbs
{
public:
    // Only stores the course number and step and builds the status line. Loading waits for the
    // first showEvent(), so a card that is built but never shown asks the platform for nothing.
    CourseCard(QWidget *parent, int course, int step)
        : CourseDetailAbs(parent)
        , m_course(course)
        , m_step(step)
    {
        setObjectName("courseCard");
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet("QWidget#courseCard{background-color:#fff6e8;}");
        m_status = new QLabel(this);
        m_status->setTextFormat(Qt::PlainText);
        m_status->setStyleSheet("color:#7b8cde; font-size:14px;");
        // Stands in for the course window, which would load the course again. initData() writes to
        // the status line only when it fails, so after a good reload this message stays readable.
        connect(this, &CourseDetailAbs::reUpdate_signals, this, [this] {
            m_status->setText(QStringLiteral("reUpdate_signals(): the window loads the course again"));
            initData();
        });
    }

    // Runs once from start() and again for every reUpdate_signals(), so it must bear repeated
    // calls: the service is made once, while description, banner and stars are replaced each time.
    void initData() override
    {
        if (!MServiceConfig::isConfigured()) {
            m_status->setText("No services configured: start tools/sample-platform and pass --workdir.");
            return;
        }
        // The service is created on the first call and kept for reloads. The sample pupil's id
        // goes in before it exists, and only where no real id is set (empty or "0"), so a pupil
        // who is already signed in is kept.
        if (!dataManager) {
            if (g_tarvelUid.isEmpty() || g_tarvelUid == "0")
                g_tarvelUid = QStringLiteral("10086");
            if (g_userName.isEmpty())
                g_userName = QStringLiteral("小明");
            // The course number gives both the path and the app id: 5003 asks for
            // cloud/video/view/5003.json with id "5003". The card is passed as parent of the
            // service.
            auto *service = new CourseDataMagager(QStringLiteral("cloud/video/view/%1.json").arg(m_course), 653, false, this);
            service->setAppId(QString::number(m_course));
            setDataManager(service);
        }
        // Starts from an empty description, so a field the new answer lacks does not keep its
        // value from the load before.
        courseDes = CourseDesObj();
        if (!dataManager->getAppsDescription(courseDes)) {
            m_status->setText("The course did not load.");
            return;
        }
        // The banner may still be null here. paintEvent() then leaves it out, and
        // downPictureFinish_slots() asks for it again once its file has arrived.
        m_banner = getBannerPixmap(courseDes.bannerPath);
        m_stars = QPixmap(150, 28);
        // toInt() gives 0 for text that is not a whole number, so an empty rating or "4.5" counts
        // as 0 stars.
        drawStars(&m_stars, courseDes.star.toInt());
        update();
    }

    // Called with the address of a finished download. Only the banner's address matters to the
    // card; other files are ignored without a repaint.
    void downPictureFinish_slots(const QString &url, const QString &) override
    {
        if (url == courseDes.bannerPath) {
            m_banner = getBannerPixmap(url);
            update();
        }
    }

    // Loads the course first, then opens the dialog over the card: step 0 goes through the
    // question of clewSubscribe(), another value straight to checkAndSubscribe().
    void start()
    {
        initData();
        if (m_step == 0)
            clewSubscribe();
        else
            checkAndSubscribe();
    }

protected:
    // A widget gets a show event every time it becomes visible again, so m_started keeps the flow
    // from starting twice. The 300 ms let the card be laid out and painted before a dialog covers
    // it; with this as the timer's context, a card deleted earlier is not called.
    void showEvent(QShowEvent *event) override
    {
        CourseDetailAbs::showEvent(event);
        if (m_started)
            return;
        m_started = true;
        DemoArt::speakChinese();
        QTimer::singleShot(300, this, [this] { start(); });
    }

    void resizeEvent(QResizeEvent *) override { m_status->setGeometry(24, height() - 32, width() - 48, 24); }

    void paintEvent(QPaintEvent *event) override
    {
        QWidget::paintEvent(event);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The banner keeps the proportion 1198 to 194 at every width: 599 pixels wide gives 97
        // high. The multiplication has to come first, since 194 / 1198 alone is 0 in whole
        // numbers.
        if (!m_banner.isNull())
            p.drawPixmap(QRect(0, 0, width(), width() * 194 / 1198), m_banner);
        // The text starts 24 pixels below the banner's place, at 121 for a width of 599. The place
        // is kept while the banner is missing, so the text does not jump when it arrives.
        const int top = width() * 194 / 1198 + 24;
        QFont f = font();
        f.setPixelSize(28);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor("#3d405b"));
        p.drawText(QRect(32, top, width() - 64, 40), Qt::AlignLeft | Qt::AlignVCenter, courseDes.title);
        f.setPixelSize(20);
        f.setBold(false);
        p.setFont(f);
        p.setPen(QColor(colorTable ? "#1a4241" : "#000000"));
        // One arg() call with six values fills the places in a single pass, so a "%1" inside a
        // teacher's name is not taken for a place. The price is compared as text: "0" reads as
        // free, "30" becomes "30 金币/月".
        const QString facts = QStringLiteral("%1：%2    %3：%4    %5：%6")
                                  .arg(QStringLiteral("老师"), courseDes.developerName, QStringLiteral("开课"),
                                       courseDes.beginTime, QStringLiteral("价格"),
                                       courseDes.price == "0" ? QStringLiteral("免费") : courseDes.price + QStringLiteral(" 金币/月"));
        p.drawText(QRect(32, top + 48, width() - 64, 32), Qt::AlignLeft | Qt::AlignVCenter, facts);
        if (!m_stars.isNull())
            p.drawPixmap(32, top + 92, m_stars);
        // Asked anew on every paint, so a repaint is enough to show a changed subscription.
        p.drawText(QRect(200, top + 90, 400, 32), Qt::AlignLeft | Qt::AlignVCenter,
                   checkSubscribe() ? QStringLiteral("已订阅") : QStringLiteral("未订阅"));
    }

private:
    int m_course;
    // Set by the first showEvent() and never cleared.
    bool m_started = false;
    int m_step;   // 0: ask first; 1: subscribe at once (as after "Yes")
    QLabel *m_status;
    QPixmap m_banner;
    QPixmap m_stars;
};

// Puts the silent facade in place only when none is current, so pages opened later share the first
// one and a real viewer's facade is not replaced.
QWidget *coursePage(QWidget *parent, int course, int step)
{
    if (!MContentActions::current())
        new DemoActions(qApp);
    return new CourseCard(parent, course, step);
}

// The course window's place: the page for one sample course, loaded once shown, then moved to
// a view (1 comments, 2 related) or a tab of the course view.
class CoursePageHost : public QWidget
{
public:
    // Builds the page and its log connections but loads nothing. The facade is put in place before
    // the page is created, so the page finds one from its first line on.
    CoursePageHost(QWidget *parent, int view, int tab, bool writeNote)
        : QWidget(parent)
        , m_view(view)
        , m_tab(tab)
        , m_writeNote(writeNote)
    {
        if (g_tarvelUid.isEmpty() || g_tarvelUid == "0")
            g_tarvelUid = QStringLiteral("10086");
        if (!MContentActions::current())
            new DemoActions(qApp);
        m_page = new CourseDetailWid(this);
        connect(m_page, &CourseDetailAbs::operator_signals, this, [](const QString &command, const QString &data) {
            MLOG_WARN() << "course page command:" << command << data;
        });
        connect(m_page, &CourseDetailAbs::downDataFail_signals, this,
                [] { MLOG_WARN() << "course page: the course did not load"; });
    }

protected:
    void resizeEvent(QResizeEvent *) override { m_page->setGeometry(rect()); }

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
    // Order matters: the service must be set before initData() can use it, and moveTo() comes last
    // because the buttons and tabs it looks for belong to the loaded page.
    void start()
    {
        if (!MServiceConfig::isConfigured()) {
            MLOG_WARN() << "No services configured: start tools/sample-platform and pass --workdir.";
            return;
        }
        auto *service = new CourseDataMagager(QStringLiteral("cloud/video/view/5001.json"), 653, false, this);
        m_page->setDataManager(service);
        // The host may be deleted while initData() is running. self is then null, and going on to
        // use this would crash.
        QPointer<CoursePageHost> self(this);
        m_page->initData();
        if (!self)
            return;
        QTimer::singleShot(400, this, [this] { moveTo(); });
    }

    // A view and a tab exclude each other: with a view above 0 the tab and the note are not looked
    // at.
    void moveTo()
    {
        // Indexed by the view number, so the order must match it and m_view must stay below 3:
        // view 2 clicks "pageRelatedcourseButton". The first entry only fills place 0, as view 0
        // needs no click.
        static const char *const buttons[] = {"pageCourseButton", "pageCommentButton", "pageRelatedcourseButton"};
        if (m_view > 0) {
            if (auto *button = m_page->findChild<QPushButton *>(QLatin1String(buttons[m_view])))
                button->click();
            return;
        }
        // Tab 0 needs no move. Without a tab strip, as after a failed load, the page is left as it
        // is.
        if (m_tab > 0 && m_page->tabStrip())
            m_page->tabStrip()->setCurrentIndex(m_tab);
        // The wait gives the Notes tab, chosen just above, time to settle before writeNote() looks
        // for it.
        if (m_writeNote)
            QTimer::singleShot(900, this, [this] { writeNote(); });
    }

    // Finds the list by its page name and does nothing if it is absent or of another type, since
    // qobject_cast gives null for both. Then it works the editor as a pupil would: new note, text,
    // save button.
    void writeNote()
    {
        auto *notes = qobject_cast<MNoteWid *>(m_page->tabPage(QStringLiteral("NotesListWid")));
        if (!notes)
            return;
        notes->newNote();
        notes->editor()->textEdit()->setPlainText(
            QStringLiteral("《静夜思》：床前明月光，疑是地上霜。\n明天早读前再背一遍。"));
        // The pause leaves the text visible before it is saved. The editor is the timer's context,
        // so if it is deleted within the 800 ms the click is dropped.
        QTimer::singleShot(800, notes->editor(), [notes] { notes->editor()->saveButton()->click(); });
    }

    CourseDetailWid *m_page;
    int m_view;
    int m_tab;
    bool m_writeNote;
    bool m_started = false;
};

QWidget *coursePageHost(QWidget *parent, int view, int tab, bool writeNote = false)
{
    return new CoursePageHost(parent, view, tab, writeNote);
}

// These objects are built before main() runs. Their lambdas only describe how to make a page; a
// CoursePageHost exists once one is called.
GalleryPage introduction("Course page", [](QWidget *parent) { return coursePageHost(parent, 0, 0); });
GalleryPage workTab("Course page, work", [](QWidget *parent) { return coursePageHost(parent, 0, 1); });
GalleryPage lessonTab("Course page, lessons", [](QWidget *parent) { return coursePageHost(parent, 0, 2); });
GalleryPage questionTab("Course page, questions", [](QWidget *parent) { return coursePageHost(parent, 0, 3); });
GalleryPage notesTab("Course page, notes", [](QWidget *parent) { return coursePageHost(parent, 0, 4); });
// Same tab 4 as the page above, but with the note written. Each visit that gets that far saves one
// more note.
GalleryPage newNote("Course page, new note", [](QWidget *parent) { return coursePageHost(parent, 0, 4, true); });
GalleryPage forumTab("Course page, forum", [](QWidget *parent) { return coursePageHost(parent, 0, 5); });
GalleryPage commentView("Course page, comments", [](QWidget *parent) { return coursePageHost(parent, 1, 0); });
GalleryPage relatedView("Course page, related courses", [](QWidget *parent) { return coursePageHost(parent, 2, 0); });

// Step 0 stops at the question, while the two pages below subscribe at once. Which box they end in
// depends on the price and balance the platform gives for the course, not on this code.
GalleryPage question("Course subscription question", [](QWidget *parent) { return coursePage(parent, 5003, 0); });
GalleryPage success("Course subscription done", [](QWidget *parent) { return coursePage(parent, 5002, 1); });
GalleryPage recharge("Course recharge box", [](QWidget *parent) { return coursePage(parent, 5004, 1); });

} // namespace
