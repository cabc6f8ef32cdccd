// Parents' controls: the parent-password prompt and the time-limit notice over the home screen.

#include "galleryregistry.h"
#include "mdialogwidget.h"
#include "mhomeduties.h"
#include "mloginwidget.h"
#include "msettingsaccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QLabel>
#include <QPalette>
#include <QTimer>

namespace {

// The grey shade the home screen gives its notices and prompts.
void shade(QWidget *widget)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(100, 100, 100, 100)));
    widget->setPalette(palette);
}

// A stand-in for the home screen under the overlays.
QWidget *homeBackdrop(QWidget *parent)
{
    auto *home = new QLabel(parent);
    home->setScaledContents(true);
    home->setPixmap(QPixmap(":/image/homebackground.jpg"));
    return home;
}

} // namespace

static GalleryPage parentPassword("Parent password", [](QWidget *parent) {
    QWidget *home = homeBackdrop(parent);
    auto *prompt = new MLoginWidget(home);
    shade(prompt);
    QObject::connect(prompt, &MLoginWidget::closeSignal, prompt, [prompt](int) { prompt->show(); });
    return home;
});

// A learning page stays open while its minutes are counted; the tick that reaches the daily
// limit (two minutes here, one every 400 ms) stops the counter and shows the notice over it.
static GalleryPage timeLimit("Time limit", [](QWidget *parent) {
    QWidget *home = homeBackdrop(parent);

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
        tile->setStyleSheet(QStringLiteral("background:%1; color:white;").arg(QLatin1String(colours[i])));
        tile->setGeometry(60 + (i % 3) * 310, 120 + (i / 3) * 290, 260, 240);
    }

    // The counter works on a settings file of its own, never on the gallery's folder.
    auto *folder = new QTemporaryDir;
    QObject::connect(home, &QObject::destroyed, [folder] { delete folder; });
    auto inFolder = [folder](const std::function<void()> &work) {
        const QString previous = QDir::currentPath();
        QDir::setCurrent(folder->path());
        work();
        QDir::setCurrent(previous);
    };
    auto *duties = new MHomeDuties(home);
    inFolder([duties] {
        {
            MSettingsAccess s;
            s.setValue("timemanager", "limittime", 0);
            s.setValue("timemanager", "totaltime", 2);
        }
        duties->readSettings();
    });
    duties->startUsageCounting("Navigate");
    duties->usageTimer()->stop();
    auto *ticker = new QTimer(home);
    ticker->setInterval(400);
    QObject::connect(ticker, &QTimer::timeout, duties, [duties, inFolder] {
        inFolder([duties] { duties->addSecond(); });
    });
    QObject::connect(duties, &MHomeDuties::limitReached, home, [home, ticker](const QString &text) {
        ticker->stop();
        auto *notice = new MDialogWidget(
            QCoreApplication::translate("MRaruduZudoziHomewidget", text.toUtf8().constData()), home);
        shade(notice);
        notice->show();
        QObject::connect(notice, &MDialogWidget::closeSignal, notice, &QObject::deleteLater);
    });
    ticker->start();
    return home;
});
