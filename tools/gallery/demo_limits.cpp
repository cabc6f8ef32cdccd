// Parents' controls: the parent-password prompt and the time-limit notice over the home screen,
// and the real home screen with stand-in learning pages, a two-minute daily limit and quick
// minutes (one every 400 ms): a learning tile opens its page, the limit ends it, a tile that
// needs a user asks for the sign-in.

#include "galleryregistry.h"
#include "mdialogwidget.h"
#include "mglobal.h"
#include "mhomeregistry.h"
#include "mloginwindow.h"
#include "mraruduzudozihomewidget.h"
#include "mhomeduties.h"
#include "mloginwidget.h"
#include "msettingsaccess.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QTemporaryDir>
#include <QLabel>
#include <QPalette>
#include <QTimer>

namespace {

// The grey shade the home screen gives its notices and prompts.
void shade(QWidget *widget)
{
    // A child widget fills its background from the palette only with this switched on. The alpha
    // of 100 out of 255 lets the screen underneath show through.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    // Setting the brush for all colour groups keeps the shade the same when the window becomes
    // inactive or the widget is disabled.
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(100, 100, 100, 100)));
    widget->setPalette(palette);
}

// A stand-in for the home screen under the overlays.
QWidget *homeBackdrop(QWidget *parent)
{
    auto *home = new QLabel(parent);
    // The picture is stretched to whatever size the label gets, without keeping its proportions.
    home->setScaledContents(true);
    home->setPixmap(QPixmap(":/image/homebackground.jpg"));
    return home;
}

} // namespace

static GalleryPage parentPassword("Parent password", [](QWidget *parent) {
    QWidget *home = homeBackdrop(parent);
    auto *prompt = new MLoginWidget(home);
    shade(prompt);
    // Whatever code the prompt closes with, it is shown again, so it can be tried any number of
    // times without leaving the page.
    QObject::connect(prompt, &MLoginWidget::closeSignal, prompt, [prompt](int) { prompt->show(); });
    return home;
});

// A learning page stays open while its minutes are counted; the tick that reaches the daily
// limit (two minutes here, one every 400 ms) stops the counter and shows the notice over it.
static GalleryPage timeLimit("Time limit", [](QWidget *parent) {
    QWidget *home = homeBackdrop(parent);

    // The learning page is a child of the backdrop, as the notice is later. Being created after
    // it, the notice lies on top.
    auto *page = new QWidget(home);
    page->setObjectName("navigation");
    page->setGeometry(0, 0, 1000, 720);
    page->setStyleSheet("#navigation{background:#fff8e1;} QLabel#bar{background:#4fc3f7; color:white;"
                        " font:bold 30px;} QLabel#tile{border-radius:18px; color:white; font:24px;}");
    auto *bar = new QLabel(QObject::tr("Navigation"), page);
    bar->setObjectName("bar");
    bar->setGeometry(0, 0, 1000, 70);
    bar->setAlignment(Qt::AlignCenter);
    const char *const colours[] = {"#ff8a65", "#81c784", "#ba68c8", "#ffb74d", "#4db6ac", "#7986cb"};
    const char *const names[] = {"ABC", "123", "Music", "Stories", "Science", "Art"};
    for (int i = 0; i < 6; ++i) {
        auto *tile = new QLabel(QString::fromLatin1(names[i]), page);
        tile->setObjectName("tile");
        tile->setAlignment(Qt::AlignCenter);
        // This sheet sets only the colours; the rounded corners and the font still come from the
        // QLabel#tile rule of the page.
        tile->setStyleSheet(QStringLiteral("background:%1; color:white;").arg(QLatin1String(colours[i])));
        // Three columns and two rows with gaps of 50 pixels. For i = 4 that is column 1, row 1, so
        // the tile stands at (370, 410).
        tile->setGeometry(60 + (i % 3) * 310, 120 + (i / 3) * 290, 260, 240);
    }

    // The counter works on a settings file of its own, never on the gallery's folder.
    auto *folder = new QTemporaryDir;
    // QTemporaryDir is no QObject and cannot have the backdrop as its parent, so its deletion,
    // which also removes the folder from disk, is tied to the backdrop's end.
    QObject::connect(home, &QObject::destroyed, [folder] { delete folder; });
    // The current folder belongs to the whole process, so it is switched only while work() runs
    // and put back right after. Work must be finished when it returns: anything it puts off would
    // run in the gallery's folder.
    auto inFolder = [folder](const std::function<void()> &work) {
        const QString previous = QDir::currentPath();
        QDir::setCurrent(folder->path());
        work();
        QDir::setCurrent(previous);
    };
    auto *duties = new MHomeDuties(home);
    inFolder([duties] {
        {
            // The inner block ends the life of this settings object before readSettings() looks at
            // the values.
            MSettingsAccess s;
            s.setValue("timemanager", "limittime", 0);
            s.setValue("timemanager", "totaltime", 2);
        }
        duties->readSettings();
    });
    duties->startUsageCounting("Navigate");
    // The duties' own timer is stopped so that the faster ticker below sets the pace instead.
    duties->usageTimer()->stop();
    auto *ticker = new QTimer(home);
    ticker->setInterval(400);
    // The folder has to be switched again for each tick, because inFolder() restored the old one
    // after the settings were read.
    QObject::connect(ticker, &QTimer::timeout, duties, [duties, inFolder] {
        inFolder([duties] { duties->addSecond(); });
    });
    // Stopping the ticker first prevents further ticks from raising a second notice. Nothing here
    // starts it again, so the page shows its notice once.
    QObject::connect(duties, &MHomeDuties::limitReached, home, [home, ticker](const QString &text) {
        ticker->stop();
        // The signal carries the untranslated source text. It is looked up in the home screen's
        // translation context, given here by name; a different context would find no translation.
        auto *notice = new MDialogWidget(
            QCoreApplication::translate("MRaruduZudoziHomewidget", text.toUtf8().constData()), home);
        shade(notice);
        notice->show();
        // The notice is still inside its own signal at this point, so it may only be deleted once
        // control is back in the event loop.
        QObject::connect(notice, &MDialogWidget::closeSignal, notice, &QObject::deleteLater);
    });
    // Counting begins when the page is built, not when it is shown, so the notice may already be
    // up at the first look.
    ticker->start();
    return home;
});

namespace {

// Stands in for a learning page of a later subsystem: drawn tiles, a title, a back button.
class LearningPageStandIn : public QWidget
{
    Q_OBJECT
public:
    LearningPageStandIn(const QString &key, QWidget *home) : QWidget(home)
    {
        // A QWidget subclass without a paint event of its own does not draw its style sheet
        // background unless this attribute is set.
        setAttribute(Qt::WA_StyledBackground);
        setGeometry(home->rect());
        setStyleSheet(QStringLiteral("LearningPageStandIn{background:#fff8e1;}"
                                     " QLabel#bar{background:#4fc3f7; color:white; font:bold 30px;}"
                                     " QPushButton{background:#1d5f95; color:white; border-radius:8px; font:20px;}"));
        auto *bar = new QLabel(key, this);
        bar->setObjectName(QStringLiteral("bar"));
        bar->setAlignment(Qt::AlignCenter);
        bar->setGeometry(0, 0, width(), 70);
        auto *back = new QPushButton(QStringLiteral("<"), this);
        back->setGeometry(12, 10, 50, 50);
        // The button only reports the wish to close; hiding or deleting the page is left to
        // whoever receives the signal.
        connect(back, &QPushButton::clicked, this, [this] { emit closeSignal(0); });
        const char *const colours[] = {"#ff8a65", "#81c784", "#ba68c8", "#ffb74d", "#4db6ac", "#7986cb"};
        const char *const names[] = {"ABC", "123", "Music", "Stories", "Science", "Art"};
        // Three tiles of a quarter and four gaps of a sixteenth fill the width exactly. On 1200 by
        // 720 a tile is 300 by 250, the columns start at 75, 450 and 825, and the rows at 110 and
        // 390.
        const int w = width() / 4, h = (height() - 160) / 2 - 30;
        for (int i = 0; i < 6; ++i) {
            auto *tile = new QLabel(QString::fromLatin1(names[i]), this);
            tile->setAlignment(Qt::AlignCenter);
            tile->setStyleSheet(QStringLiteral("background:%1; color:white; border-radius:18px; font:24px;")
                                    .arg(QLatin1String(colours[i])));
            tile->setGeometry(width() / 16 + (i % 3) * (w + width() / 16), 110 + (i / 3) * (h + 30), w, h);
        }
    }

signals:
    void closeSignal(int code);
    void removeCachePath(const QStringList &paths);

public slots:
    // Accepts the call and ignores it, since this page keeps no list of apps.
    void addAppItem(const QString &, int) {}
};

// The home screen as a full-screen window of its own, in a folder of its own.
void openHomeScreen(QLabel *status)
{
    auto *folder = new QTemporaryDir;
    // Unlike the time limit page, this one leaves the process in the temporary folder for as long
    // as the home screen exists. The old path is kept for the cleanup at the end.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder->path());
    {
        MSettingsAccess s;
        s.setValue("timemanager", "limittime", 0);
        s.setValue("timemanager", "totaltime", 2);
        // Today's date with nothing used yet makes each opening start with the full two minutes.
        s.setValue("timemanager", "date", QDate::currentDate());
        s.setValue("timemanager", "usesecond", 0);
    }
    for (const char *key : {"onlineeducation", "onlinecourse", "mycourse", "navigation", "onlinetest"}) {
        MHomeRegistry::registerPage<LearningPageStandIn>(
            QLatin1String(key), [](QWidget *home, int, const QString &key) { return new LearningPageStandIn(key, home); });
    }
    MHomeRegistry::services().askForUser = [] { MLoginWindow::getInstance()->exec(); };
    g_tarvelUid.clear();

    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen a size of 1200 by 720 is assumed.
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1200, 720);
    // The size is overridden before the home screen is constructed, so it already holds while the
    // constructor runs.
    MRaruduZudoziHomewidget::setDesktopSizeOverride(area.size());
    auto *home = new MRaruduZudoziHomewidget(nullptr);
    home->setObjectName(QStringLiteral("homescreendemo"));
    home->setWindowFlags(Qt::FramelessWindowHint);
    // The cleanup below hangs on the destroyed signal, so closing has to delete the window. If it
    // were merely hidden, the folder, the current path and the registered pages would stay as they
    // are.
    home->setAttribute(Qt::WA_DeleteOnClose);
    home->setGeometry(area);

    auto *leave = new QPushButton(QObject::tr("Back to the gallery"), home);
    leave->setStyleSheet(QStringLiteral("QPushButton{background:rgba(29, 95, 149, 200); color:white; border:none;"
                                        " border-top-right-radius:10px; font:16px; padding:6px 14px;}"));
    // The button needs its final size before it is moved, because its height decides the position:
    // 32 pixels high on a 720 pixel screen, it goes to y = 688.
    leave->adjustSize();
    leave->move(0, area.height() - leave->height());
    QObject::connect(leave, &QPushButton::clicked, home, &QWidget::close);

    // Learning minutes pass quickly here: one every 400 ms while a learning page is open.
    auto *minutes = new QTimer(home);
    minutes->setInterval(400);
    QObject::connect(minutes, &QTimer::timeout, home, [home] {
        // Ticks count only while a learning page is being timed; on the bare home screen they pass
        // without effect.
        if (home->duties()->isCounting())
            home->addSecond();
    });
    minutes->start();
    // By the time this signal comes the home screen is no more than a QObject, so the handler
    // captures the values it needs and not the window.
    QObject::connect(home, &QObject::destroyed, [folder, previous, status] {
        // The process must leave the folder before it is deleted, or it would be left in a
        // directory that no longer exists.
        QDir::setCurrent(previous);
        delete folder;
        g_sdcardPath.clear();   // the data folders followed the home screen's folder
        g_dataRootPath.clear();
        MHomeRegistry::clear();
        MRaruduZudoziHomewidget::setDesktopSizeOverride(QSize());
        if (status)
            status->setText(QStringLiteral("The home screen was closed."));
    });
    home->show();
    // Raised after show(), to lie above the widgets the home screen has by then. Pages opened
    // later can still cover it.
    leave->raise();
}

} // namespace

static GalleryPage homeScreen("Home screen", [](QWidget *parent) {
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    auto *text = new QLabel(QStringLiteral(
        "The home screen with stand-in learning pages. Nobody is signed in; the parents allow two\n"
        "minutes a day, and here a minute passes every 400 ms.\n"
        " - \"Navigation\", \"My courses\" and the other learning tiles open their page; when the two\n"
        "   minutes are used up, \"Your time is out!\" shows over it, and closing the notice ends the page.\n"
        " - \"Notes\", \"Online courses\" and the other tiles that need a user open the sign-in window\n"
        "   (a learning tile only while time is left: the limit comes first).\n"
        "Each start begins a new day."), page);
    auto *status = new QLabel(page);
    auto *open = new QPushButton(QStringLiteral("Open the home screen"), page);
    open->setObjectName(QStringLiteral("openhome"));
    open->setMinimumHeight(48);
    QObject::connect(open, &QPushButton::clicked, page, [status] {
        // The open window is recognised by its object name. A second one would take the first
        // one's temporary folder as the path to return to, and closing either would clear the page
        // registry that both use.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("homescreendemo"))
                return;   // one at a time
        }
        openHomeScreen(status);
    });
    layout->addWidget(text);
    layout->addWidget(open);
    layout->addWidget(status);
    layout->addStretch();
    return page;
});

#include "demo_limits.moc"
