// The settings screen with sample data, signed in as the sample pupil 1001: minutes of use of
// the learning modules, three saved websites and installed entries for the app shelves.
// TARVEL_GALLERY_SETTINGS_ITEM names the item to tap once the screen stands
// ("settings_time", "settings_statistics", "settings_website", "settings_app",
// "settings_wallpaper", "promotion"). The promotion pages come from the account service, for
// example the sample platform:
//   sample-platform --services /tmp/sample.ini &
//   TARVEL_SERVICES=/tmp/sample.ini gallery --workdir /tmp/settings-demo --page "Settings screen"

#include "demoart.h"
#include "galleryregistry.h"
#include "mappmanager.h"
#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "mglobal.h"
#include "mpackagefolders.h"
#include "mscrollitem.h"
#include "msettingswidget.h"
#include "musagecounters.h"
#include "screenscaledata.h"

#include <QFile>
#include <QPointer>
#include <QTimer>

namespace {

void fillSampleData()
{
    checkDatabase();
    if (g_tarvelUid.isEmpty() || g_tarvelUid.value() == QLatin1String("0"))
        g_tarvelUid = QStringLiteral("1001");
    const QString uid = g_tarvelUid.value();
    MDatabaseManager db;
    QStringList sites;
    db.selectRecoderFromWebsiteFavorite(sites, QStringLiteral("5573"), uid);
    if (sites.isEmpty()) {
        const QList<QPair<QString, QString>> samples{
            {QStringLiteral("儿童百科"), QStringLiteral("https://baike.example.com/kids")},
            {QStringLiteral("数学乐园"), QStringLiteral("math.example.org")},
            {QStringLiteral("英语儿歌"), QStringLiteral("songs.example.net:8080/english")}};
        for (const auto &site : samples) {
            db.insertRecoderToWebsiteFavorite(QStringLiteral("-1"), QStringLiteral("5573"), QString(),
                                              MPackageFolders::toStoredForm(site.first), site.second, uid);
        }
        const QDate today = QDate::currentDate();
        addModuleUseTime(QStringLiteral("OnlineCourse"), 30, today);
        addModuleUseTime(QStringLiteral("Navigate"), 10, today);
        addModuleUseTime(QStringLiteral("OnlineEducation"), 45, today.addDays(-1));
        addModuleUseTime(QStringLiteral("OnlineTest"), 20, today.addDays(-9));
        db.insertRecoderToAppinfo(QStringLiteral("Paint"), QStringLiteral("com.kids.paint"), QStringLiteral("Paint.apk"),
                                  QString(), QStringLiteral("apk"), 47, QStringLiteral("0"), uid);
    }
    QFile list(MAppManager::apkListFile());
    if (!list.exists() && list.open(QIODevice::WriteOnly)) {
        list.write(QStringLiteral("画图?@?com.kids.paint?@?Paint.apk\n拼图乐园?@?com.kids.puzzle?@?Puzzle.apk\n"
                                  "识字卡片?@?com.kids.words?@?Words.apk\n")
                       .toUtf8());
    }
}

class SettingsHost : public QWidget
{
public:
    using QWidget::QWidget;
    ~SettingsHost() override { delete m_window.data(); }

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        if (m_window)
            return;
        fillSampleData();
        DemoArt::speakChinese();
        m_window = new QWidget(nullptr, Qt::FramelessWindowHint);
        m_window->setGeometry(QRect(QPoint(0, 0), ScreenScaleData::desktopSize()));
        m_window->show();
        auto *screen = new MSettingsWidget(m_window);
        screen->show();
        const QString item = qEnvironmentVariable("TARVEL_GALLERY_SETTINGS_ITEM");
        QPointer<MSettingsWidget> target(screen);
        QPointer<QWidget> window(m_window);
        QTimer::singleShot(800, screen, [target, window, item] {
            // Pages of other demos that open windows of their own stay behind this one.
            if (window)
                window->raise();
            if (!target || item.isEmpty())
                return;
            // Pages that no left-bar item opens are reached through a tile of that name.
            auto *tile = target->findChild<MScrollAbstractItem *>(item);
            if (!tile) {
                tile = new MScrollItem(target);
                tile->setObjectName(item);
                tile->hide();
                QObject::connect(tile, &MScrollAbstractItem::clicked, target.data(), &MSettingsWidget::onIconClicked);
            }
            emit tile->clicked();
        });
    }

private:
    QPointer<QWidget> m_window;
};

} // namespace

static GalleryPage settingsScreen(QStringLiteral("Settings screen"),
                                  [](QWidget *parent) -> QWidget * { return new SettingsHost(parent); });
