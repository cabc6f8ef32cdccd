// Gallery pages of the series detail window, normal and children's style. Each opens the
// window full screen in a window of its own, as the module browsers will, on a sample series
// of the sample platform (series 3 costs coins and has three languages). Without a services
// file the load fails and the retry dialog shows.

#include "demoart.h"
#include "appsdeswid.h"
#include "galleryregistry.h"
#include "mglobal.h"
#include "mraruduzudozihomewidget.h"
#include "mserviceconfig.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

class SeriesDetailDemo : public QWidget
{
public:
    SeriesDetailDemo(QWidget *parent, int mode, const QString &caption)
        : QWidget(parent)
        , m_mode(mode)
    {
        auto *label = new QLabel(caption, this);
        label->setWordWrap(true);
        label->setGeometry(16, 8, 700, 60);
        auto *open = new QPushButton(QStringLiteral("Open the window"), this);
        open->setGeometry(16, 76, 200, 40);
        QObject::connect(open, &QPushButton::clicked, this, [this] { openWindow(); });
    }
    ~SeriesDetailDemo() override { delete m_window; }

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        if (!m_opened) {
            m_opened = true;
            QTimer::singleShot(0, this, [this] { openWindow(); });
        }
    }

private:
    void openWindow()
    {
        DemoArt::speakChinese();
        if (g_tarvelUid.isEmpty() || g_tarvelUid == "0")
            g_tarvelUid = QStringLiteral("10086");
        delete m_window;
        m_window = new QWidget;   // the module browser's stand-in: a full-screen window
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        m_window->setWindowTitle(QStringLiteral("Series detail"));
        m_window->setGeometry(QRect(QPoint(0, 0), MRaruduZudoziHomewidget::desktopSize()));
        m_window->show();
        auto *host = new AppsDesWid(4057, m_mode, m_window);
        QObject::connect(host, &QObject::destroyed, m_window, &QWidget::close);
        const QString link = MServiceConfig::isConfigured()
                                 ? MServiceConfig::url(MServiceConfig::Market, QStringLiteral("cloud/video/view/3.json"))
                                 : QStringLiteral("http://unconfigured.invalid/cloud/video/view/3.json");
        host->openApp(link, QStringLiteral("3"));
    }

    int m_mode;
    bool m_opened = false;
    QPointer<QWidget> m_window;
};

GalleryPage normal("Series detail window", [](QWidget *parent) {
    return new SeriesDetailDemo(parent, 1,
                                "AppsDesWid, mode 1: the normal series page (as the module browsers open it), "
                                "in a full-screen window of its own.");
});

GalleryPage children("Series detail window, children", [](QWidget *parent) {
    return new SeriesDetailDemo(parent, 0,
                                "AppsDesWid, mode 0: the children's series page, in a full-screen window of its own.");
});

} // namespace
