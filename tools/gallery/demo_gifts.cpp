// The gifts page, the user page, the theme chooser and the purchase dialog over the services of the installation (services.ini or
// TARVEL_SERVICES), for example the sample platform, signed in as the sample pupil 1001:
//   sample-platform --services /tmp/sample.ini &
//   TARVEL_SERVICES=/tmp/sample.ini TARVEL_ASSUME_ONLINE=1 gallery --workdir /tmp/gifts-demo --page "Gifts page"
// The gifts page taps four gifts by itself a moment after its cards stand (two install and
// turn into "open" buttons, the one whose archive is missing shows the failed download, the one
// whose archive is no package the failed installation).

#include "demoart.h"
#include "galleryregistry.h"
#include "mappmanager.h"
#include "mdatabaseschema.h"
#include "mgiftwidget.h"
#include "monlinewallpaper.h"
#include "mpurchasewidget.h"
#include "mscrollanimitem.h"
#include "mglobal.h"
#include "mscrollitem.h"
#include "muserinfowidgetwin.h"
#include "screenscaledata.h"

#include <QPointer>
#include <QTimer>

namespace {

void signInSamplePupil()
{
    checkDatabase();
    if (g_tarvelUid.isEmpty() || g_tarvelUid.value() == QLatin1String("0"))
        g_tarvelUid = QStringLiteral("1001");
}

// Shows a full-screen page in a frameless window of the desktop's size, as the home screen
// shows it, created when the gallery page is first shown and closed with it.
class PageHost : public QWidget
{
public:
    PageHost(std::function<QWidget *(QWidget *)> create, QWidget *parent)
        : QWidget(parent)
        , m_create(std::move(create))
    {
    }
    ~PageHost() override { delete m_window.data(); }

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        if (!m_window) {
            signInSamplePupil();
            DemoArt::speakChinese();
            m_window = new QWidget(nullptr, Qt::FramelessWindowHint);
            m_window->setGeometry(QRect(QPoint(0, 0), ScreenScaleData::desktopSize()));
            m_window->show();
            m_create(m_window)->show();
        }
    }

private:
    std::function<QWidget *(QWidget *)> m_create;
    QPointer<QWidget> m_window;
};

void tapGiftsWhenBuilt(QPointer<MGiftWidget> page, int tries)
{
    if (!page || tries <= 0)
        return;
    if (page->isLoading()) {
        QTimer::singleShot(300, page, [page, tries] { tapGiftsWhenBuilt(page, tries - 1); });
        return;
    }
    for (MScrollItem *button : page->findChildren<MScrollItem *>()) {
        const QString id = button->objectName().section(QStringLiteral("::"), 1, 1);
        if (id == QLatin1String("301") || id == QLatin1String("302") || id == QLatin1String("304")
            || id == QLatin1String("305"))
            emit button->clicked();
    }
}

} // namespace

static GalleryPage giftsPage("Gifts page", [](QWidget *parent) {
    return new PageHost([](QWidget *host) {
        auto *page = new MGiftWidget(host);
        auto *manager = new MAppManager(page);
        QObject::connect(page, &MGiftWidget::tpaDownloaded, manager,
                         QOverload<QString, int, const QString &>::of(&MAppManager::installTpa));
        QObject::connect(manager, &MAppManager::tpaInstalled, page, &MGiftWidget::giftInstalledSlot);
        QObject::connect(manager, &MAppManager::tpaInstallEnded, page, &MGiftWidget::giftInstallEnded);
        QTimer::singleShot(1500, page, [page = QPointer<MGiftWidget>(page)] { tapGiftsWhenBuilt(page, 20); });
        return page;
    }, parent);
});

static GalleryPage userPage("User page", [](QWidget *parent) {
    return new PageHost([](QWidget *host) { return new MUserInfoWidgetWin(host); }, parent);
});

static GalleryPage userPageSubscriptions("User page: subscriptions", [](QWidget *parent) {
    return new PageHost([](QWidget *host) {
        auto *page = new MUserInfoWidgetWin(host);
        QTimer::singleShot(800, page, [page = QPointer<MUserInfoWidgetWin>(page)] {
            if (auto *tab = page ? page->findChild<MScrollItem *>(QStringLiteral("subscription")) : nullptr)
                emit tab->clicked();
        });
        return page;
    }, parent);
});

// The theme chooser lists the theme packages the sample pupil installed (see the README); a
// tap applies the theme to the chooser itself, as the home screen does.
static GalleryPage themePage("Theme chooser", [](QWidget *parent) {
    return new PageHost([](QWidget *host) {
        auto *page = new MOnlineWallpaper(host);
        QObject::connect(page, &MOnlineWallpaper::resetBackground, page, [](const QString &root) { g_themePath = root; });
        return page;
    }, parent);
});

namespace {
QWidget *purchaseDialog(QWidget *host, bool details)
{
    const QString info = QStringLiteral("会员@?@@?@@?@m:一个月:15:元:试一试@?@q:三个月:40:元:最划算"
                                        "@?@y:一年:128:元:全年畅学");
    auto *dialog = new MPurchaseWidget(4057, info, host);
    dialog->setObjectName(QStringLiteral("purchasewidget"));
    dialog->setStyleSheet(QStringLiteral("#purchasewidget{background:rgba(49, 49, 49, 200);}"));
    if (details) {
        QTimer::singleShot(500, dialog, [dialog] {
            if (auto *back = dialog->findChild<MScrollAnimItem *>(QStringLiteral("back")))
                emit back->clicked();
        });
    }
    return dialog;
}
} // namespace

static GalleryPage purchasePage("Purchase dialog", [](QWidget *parent) {
    return new PageHost([](QWidget *host) { return purchaseDialog(host, false); }, parent);
});

static GalleryPage purchaseDetails("Purchase dialog: details", [](QWidget *parent) {
    return new PageHost([](QWidget *host) { return purchaseDialog(host, true); }, parent);
});
