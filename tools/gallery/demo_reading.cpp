// Gallery pages of the reading shelf and of the channel reader on the reading shop configured
// for the installation (services.ini or TARVEL_SERVICES), for example the sample platform:
//   sample-platform --services /tmp/sample.ini &
//   TARVEL_SERVICES=/tmp/sample.ini gallery --workdir /tmp/reading-demo --page "Channel reader"
// The reader covers the whole desktop as it does in the client; Escape closes it. The channel
// is 94011 unless TARVEL_READER_CHANNEL names another (the sample platform's 90001 has no
// articles, 90013 has thirteen, 90500 has a failing, a slow and a pictureless article).

#include "galleryregistry.h"
#include "mcloudreader.h"
#include "mdatabaseschema.h"
#include "mqaprotocol.h"
#include "mscreensize.h"
#include "mserviceconfig.h"
#include "msubscriptionread.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QEvent>
#include <QVBoxLayout>

#include <functional>

namespace {
// Runs a function once, on the next turn after the watched page is first shown (a page that is
// never chosen in the gallery never runs it).
class OnFirstShow : public QObject
{
public:
    OnFirstShow(QWidget *page, std::function<void()> run)
        : QObject(page)
        , m_run(std::move(run))
    {
        page->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_run) {
            QTimer::singleShot(0, parent(), std::move(m_run));
            m_run = nullptr;
        }
        return false;
    }

private:
    std::function<void()> m_run;
};

// A gallery page whose screen covers the desktop as it does in the client: make() builds it
// (null when it closed while it loaded) once the page is first shown; it goes with the page or when
// it sends closeSignal.
template<typename Screen>
QWidget *overDesktop(QWidget *parent, const QString &text, std::function<Screen *()> make)
{
    auto *page = new QWidget(parent);
    auto *box = new QVBoxLayout(page);
    auto *status = new QLabel(page);
    status->setWordWrap(true);
    box->addWidget(status);
    if (!MServiceConfig::isConfigured()) {
        status->setText(QStringLiteral("No services configured: start sample-platform and set TARVEL_SERVICES."));
        return page;
    }
    status->setText(text);
    new OnFirstShow(page, [page, make] {
        Screen *screen = make();
        if (!screen)
            return;
        QPointer<Screen> guard(screen);
        QObject::connect(page, &QObject::destroyed, screen, [guard] {
            if (guard)
                guard->deleteLater();
        });
        QObject::connect(screen, &Screen::closeSignal, screen, &QObject::deleteLater);
        screen->setWindowFlag(Qt::FramelessWindowHint);
        screen->move(0, 0);
        screen->show();
        // Over the gallery's own window, which may be shown after this page is made.
        QTimer::singleShot(300, screen, [screen] {
            screen->raise();
            screen->activateWindow();
            screen->setFocus(Qt::ActiveWindowFocusReason);
        });
    });
    return page;
}
} // namespace

static GalleryPage channelReader("Channel reader", [](QWidget *parent) {
    const QString channel = qEnvironmentVariableIsSet("TARVEL_READER_CHANNEL")
                                ? qEnvironmentVariable("TARVEL_READER_CHANNEL")
                                : QStringLiteral("94011");
    return overDesktop<MSubscriptionRead>(
        parent, QStringLiteral("The reader of channel %1 covers the desktop; Escape closes it.").arg(channel),
        [channel]() -> MSubscriptionRead * {
            auto *reader = new MSubscriptionRead(channel, nullptr);
            QPointer<MSubscriptionRead> guard(reader);
            reader->setWindowFlag(Qt::FramelessWindowHint);
            reader->setTitle(MQaProtocol::widen(QString::fromUtf8("睡前故事")));
            reader->move(0, 0);
            reader->init();
            return guard.data();
        });
});

// The reading shelf as a pupil meets it: empty at first, "+" opens the channel picker, the
// chosen channels stay on the shelf (they are saved in the working directory's database), a
// channel grows into its reader, and a long press switches delete mode. Escape or the back
// button closes it:
//   TARVEL_SERVICES=/tmp/sample.ini gallery --workdir /tmp/reading-demo --page "Reading shelf"
static GalleryPage readingShelf("Reading shelf", [](QWidget *parent) {
    // The shelf keeps its channels in the installation's database.
    checkDatabase();
    return overDesktop<MCloudReader>(
        parent, QStringLiteral("The reading shelf covers the desktop; Escape or the back button closes it."),
        [] { return MCloudReader::open(nullptr); });
});
