#include "homeregistration.h"

#include "coursedetailwid.h"
#include "coursewiring.h"
#include "examwiring.h"
#include "mappmanager.h"
#include "mcityclass.h"
#include "mgiftwidget.h"
#include "mglobal.h"
#include "mhomeregistry.h"
#include "mloginwindow.h"
#include "mmarketview.h"
#include "mmodulebrowser.h"
#include "monlinewallpaper.h"
#include "mquestiondialoglistwidget.h"
#include "mquestionmanager.h"
#include "mquestionwidget.h"
#include "mreportinfowid.h"
#include "mreportwid.h"
#include "mraruduzudozihomewidget.h"
#include "msettingswidget.h"
#include "msigneduser.h"
#include "msubmoduleflatstylewidget.h"
#include "mthememanage.h"
#include "muserinfowidgetwin.h"
#include "mynoteswidget.h"
#include "packagenotice.h"
#include "rankingwidget.h"
#include "mytvifterface.h"
#include "tpadownloadmanager.h"
#include "wrongquestion.h"

namespace HomeRegistration {

void registerHomeScreen()
{
    MHomeRegistry::Services &services = MHomeRegistry::services();
    services.askForUser = [] { MLoginWindow::getInstance()->exec(); };
    services.savedUserId = [] { return getTarvelUid(); };
    services.createPackageManager = [](QObject *parent) -> QObject * { return new MAppManager(parent); };
    // A package tapped on a machine where no program opens it is told, not silently dropped.
    PackageNotice::install();
    // The content-action facade that series, course and practice screens play content through.
    MyTvIfterface::registerFactory();
    // Questions and answers: the manager lives as the home screen's child; the history that
    // the home screen fetches after start-up is stored here.
    services.questionManager = [](QObject *home) -> QObject * { return MQuestionManager::getInstance(home); };
    services.saveQuestionMessages = [](const QString &reply) {
        MQuestionManager::getInstance()->importHistory(reply);
    };
    MHomeRegistry::registerPage<MQuestionWidget>(
        QStringLiteral("questionsanswers"),
        [](QWidget *home, int, const QString &) { return new MQuestionWidget(home); });
    // A course's questions tab is the conversation with its teachers.
    CourseDetailWid::setQuestionPageFactory([](const QSize &size, QWidget *parent, const QString &courseId,
                                               const QString &title, const QString &pictureUrl,
                                               const QString &picturePath) -> QWidget * {
        auto *page = new MQuestionDialogListWidget(size, parent);
        page->setQuestionInfo(courseId, title, pictureUrl, picturePath);
        return page;
    });

    // The learning tiles' module browsers.
    MHomeRegistry::registerPage<MCityClass>(QStringLiteral("onlinecourse"), [](QWidget *home, int moduleId, const QString &key) {
        return new MCityClass(moduleId, key, home);
    });
    for (const char *key : {"subscription", "onlineeducation", "mycourse", "navigation", "onlinetest"}) {
        MHomeRegistry::registerPage<MSubmoduleFlatStyleWidget>(
            QLatin1String(key), [](QWidget *home, int moduleId, const QString &key) {
                return new MSubmoduleFlatStyleWidget(moduleId, key, home);
            });
    }
    services.storeDownloadManager = [](QObject *home) -> QObject * {
        TPADownloadManager *manager = TPADownloadManager::getInstance();
        manager->setParent(home);
        manager->setCategoryId(653);
        if (auto *screen = qobject_cast<MRaruduZudoziHomewidget *>(home))
            manager->watchPackageManager(qobject_cast<MAppManager *>(screen->packageManager()));
        return manager;
    };
    MHomeRegistry::registerPage<MMarketView>(
        QStringLiteral("store"), [](QWidget *home, int, const QString &) { return new MMarketView(home); },
        [](QWidget *page) {
            auto *view = qobject_cast<MMarketView *>(page);
            TPADownloadManager *manager = TPADownloadManager::getInstance();
            manager->setMode(0);
            view->setDownloadManager(manager);
            view->initWidget();
        });

    MHomeRegistry::registerPage<MGiftWidget>(
        QStringLiteral("gifts"), [](QWidget *home, int, const QString &) { return new MGiftWidget(home); });
    MHomeRegistry::registerPage<MUserInfoWidgetWin>(
        QStringLiteral("login"), [](QWidget *home, int, const QString &) { return new MUserInfoWidgetWin(home); });
    // The theme chooser: the home screen connects its resetBackground and addThemeItem.
    MHomeRegistry::registerPage<MOnlineWallpaper>(
        QStringLiteral("theme"), [](QWidget *home, int, const QString &) { return new MOnlineWallpaper(home); });
    // My Notes (the dispatch opens it for a signed-in pupil only).
    MHomeRegistry::registerPage<MyNotesWidget>(
        QStringLiteral("onlinenote"), [](QWidget *home, int, const QString &) { return new MyNotesWidget(home); });
    // The user page's learning report opens over the user page.
    MUserInfoWidgetWin::setReportOpener([](QWidget *userPage) -> QWidget * { return new MReportWid(userPage); });
    // A course's report pop-up shows the statistics page on its own; the pop-up sets the
    // conditions and starts the load.
    MHomeRegistry::registerPage<MReportInfoWid>(QStringLiteral("coursereport"), [](QWidget *popup, int, const QString &) {
        return new MReportInfoWid(MThemeManage::getInstance(popup)->getStatisticsPath(QString()), popup);
    });

    // The course window, from the school chooser and the module browsers.
    CourseWiring::registerOpeners();
    ExamWiring::registerOpeners();

    // Settings: the prompt and the relays of the home screen lead here.
    MHomeRegistry::registerPage<MSettingsWidget>(
        QStringLiteral("settings"), [](QWidget *home, int, const QString &) { return new MSettingsWidget(home); });
    // Its wallpaper page is the theme chooser, inside the page frame it is given.
    MSettingsWidget::setWallpaperPageFactory([](QWidget *frame) -> QWidget * { return new MOnlineWallpaper(frame); });

    // The online-test browser's ranking and wrong-question pages (found again by object name).
    MModuleBrowser::registerTopPage(QStringLiteral("toprankWid"),
                                    [](QWidget *browser) -> QWidget * { return new RankingWidget(browser); });
    MModuleBrowser::registerTopPage(QStringLiteral("wrongQsWid"),
                                    [](QWidget *browser) -> QWidget * { return new WrongQuestion(false, browser); });

    // Pages: each subsystem adds its registration here when its page is built, for example
    //   MHomeRegistry::registerPage<MGiftWidget>(QStringLiteral("gifts"),
    //       [](QWidget *home, int, const QString &) { return new MGiftWidget(home); });
}

} // namespace HomeRegistration
