// The school pages over a stand-in module browser: the school and class chooser in join and
// course mode and the district selector. They talk to the services of the installation
// (services.ini or TARVEL_SERVICES), for example the sample platform:
//   sample-platform --services /tmp/sample.ini &
//   TARVEL_SERVICES=/tmp/sample.ini gallery --page "School chooser"

#include "galleryregistry.h"
#include "mchooseschoolwidget.h"
#include "mdistrictselecter.h"
#include "mglobal.h"
#include "mplatformplugin.h"
#include "mserviceconfig.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// What the module browser does around the page: it owns it, aborts a load before deleting
// it, asks it before its own back action, and drops it after a join or a saved city.
class BrowserStandIn : public QWidget
{
public:
    BrowserStandIn(int kind, QLabel *status) : m_status(status)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Module browser"));
        const QScreen *screen = QGuiApplication::primaryScreen();
        setGeometry(screen ? screen->geometry() : QRect(0, 0, 1200, 720));
        auto *backdrop = new QLabel(this);
        backdrop->setScaledContents(true);
        backdrop->setPixmap(QPixmap(QStringLiteral(":/image/homebackground.jpg")));
        backdrop->setGeometry(rect());

        MRegionPage *page = nullptr;
        if (kind == 2) {
            auto *selector = new MDistrictSelecter(2, this);
            page = selector;
        } else {
            auto *chooser = new MChooseSchoolWidget(kind == 1 ? 1 : 0, this);
            QPalette pal = chooser->palette();
            pal.setBrush(QPalette::Window, Qt::transparent);
            chooser->setPalette(pal);
            chooser->setAutoFillBackground(true);
            page = chooser;
        }
        m_page = page;
        page->setObjectName(QStringLiteral("shoolwidget"));
        connect(page, &MRegionPage::registClassSuccess, this, [this] {
            m_status->setText(QStringLiteral("registClassSuccess(): the browser reloads its class list"));
            close();
        });
        connect(page, &MRegionPage::closeSignal, this, &BrowserStandIn::onClose);
        page->resize(size());
        page->move(0, 0);
        QMetaObject::invokeMethod(page, "initVScroolWidget");
        page->show();
        if (kind == 3)   // the module browser's find-class help
            QMetaObject::invokeMethod(page, "onFindClass", Qt::QueuedConnection);
    }

protected:
    void keyPressEvent(QKeyEvent *) override { onClose(); }   // any key: the back action

private:
    void onClose()
    {
        if (!m_page) {
            close();
            return;
        }
        if (m_page->isLoading()) {
            emit m_page->timeout();
            return;
        }
        if (auto *chooser = qobject_cast<MChooseSchoolWidget *>(m_page.data())) {
            if (!chooser->onExit())
                return;
        }
        close();
    }

    QPointer<MRegionPage> m_page;
    QLabel *m_status;
};

QWidget *schoolDemo(QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    auto *note = new QLabel(page);
    note->setWordWrap(true);
    note->setTextFormat(Qt::PlainText);
    note->setText(MServiceConfig::isConfigured()
                      ? QStringLiteral("School service: %1").arg(MServiceConfig::baseUrl(MServiceConfig::School))
                      : QStringLiteral("No services configured: start sample-platform and set TARVEL_SERVICES."));
    auto *status = new QLabel(page);
    const struct {
        const char *text;
        int kind;
    } pages[] = {{"School chooser, join mode", 0},
                 {"School chooser, course mode", 1},
                 {"District selector", 2},
                 {"Find-class help page", 3}};
    for (const auto &p : pages) {
        auto *button = new QPushButton(QString::fromLatin1(p.text), page);
        button->setObjectName(QStringLiteral("open%1").arg(p.kind));
        button->setMinimumHeight(48);
        const int kind = p.kind;
        QObject::connect(button, &QPushButton::clicked, page, [kind, status] {
            // A pupil must be signed in to join a class or save a city.
            if (g_tarvelUid.isEmpty() || g_tarvelUid == "0")
                g_tarvelUid = QStringLiteral("10086");
            if (g_tarvelOpenid.isEmpty())
                g_tarvelOpenid = MPlatformPlugin::getInstance()->getSerialKey();
            status->clear();
            (new BrowserStandIn(kind, status))->show();
        });
        layout->addWidget(button);
    }
    layout->addWidget(note);
    layout->addWidget(status);
    layout->addStretch();
    return page;
}

} // namespace

static GalleryPage schoolChooser(QStringLiteral("School chooser"), schoolDemo);
