// The web store window over the services of the installation (services.ini or TARVEL_SERVICES),
// for example the sample platform, signed in as the sample pupil 1001:
//   sample-platform --services /tmp/sample.ini &
//   TARVEL_SERVICES=/tmp/sample.ini gallery --workdir /tmp/store-demo --page "Web store"
// The window opens when the page is first shown; "Take a package" downloads and installs it,
// the downloads button lists the downloads, and a package opens through the platform plug-in.

#include "galleryregistry.h"
#include "mappmanager.h"
#include "mdatabaseschema.h"
#include "mglobal.h"
#include "mmarketview.h"
#include "mplatformplugin.h"
#include "tpadownloadmanager.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

class StoreDemo : public QWidget
{
public:
    explicit StoreDemo(QWidget *parent)
        : QWidget(parent)
        , m_status(new QLabel(this))
    {
        auto *layout = new QVBoxLayout(this);
        auto *open = new QPushButton(QStringLiteral("Open the web store"), this);
        layout->addWidget(open);
        layout->addWidget(m_status);
        layout->addStretch();
        m_status->setTextFormat(Qt::PlainText);
        connect(open, &QPushButton::clicked, this, [this] { openStore(); });
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        if (!m_opened) {
            m_opened = true;
            QTimer::singleShot(0, this, [this] { openStore(); });
        }
    }

private:
    TPADownloadManager *manager()
    {
        if (m_manager)
            return m_manager;
        checkDatabase();
        if (g_tarvelUid.isEmpty())
            g_tarvelUid = QStringLiteral("1001");
        if (g_userName.isEmpty())
            g_userName = QStringLiteral("小明");
        if (g_tarvelOpenid.isEmpty())
            g_tarvelOpenid = QStringLiteral("gallery");
        auto *packages = new MAppManager(this);
        m_manager = TPADownloadManager::getInstance();
        m_manager->setParent(this);
        m_manager->setCategoryId(653);
        m_manager->setPackageManager(packages);
        m_manager->initDownloaHistoryList();
        connect(m_manager, &TPADownloadManager::openTPASignal, this, [this](const QString &folder) {
            m_status->setText(QStringLiteral("openTPASignal(%1)").arg(folder));
            MPlatformPlugin *platform = MPlatformPlugin::getInstance();
            platform->startTpaActivity(platform->getDeviceId(), folder, 5);
        });
        return m_manager;
    }

    void openStore()
    {
        if (m_view)
            return;
        TPADownloadManager *store = manager();
        m_view = new MMarketView;
        m_view->setAttribute(Qt::WA_DeleteOnClose);
        m_view->resize(1200, 720);
        m_view->setObjectName(QStringLiteral("store"));
        m_view->show();
        store->setMode(0);
        m_view->setDownloadManager(store);
        m_view->initWidget();
    }

    QLabel *m_status;
    QPointer<TPADownloadManager> m_manager;
    QPointer<MMarketView> m_view;
    bool m_opened = false;
};

} // namespace

static GalleryPage storePage(QStringLiteral("Web store"), [](QWidget *parent) { return new StoreDemo(parent); });
