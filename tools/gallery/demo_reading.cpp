// Gallery page of the channel reader on a sample channel of the reading shop configured for
// the installation (services.ini or TARVEL_SERVICES), for example the sample platform:
//   sample-platform --services /tmp/sample.ini &
//   TARVEL_SERVICES=/tmp/sample.ini gallery --workdir /tmp/reading-demo --page "Channel reader"
// The reader covers the whole desktop as it does in the client; Escape closes it. The channel
// is 94011 unless TARVEL_READER_CHANNEL names another (the sample platform's 90001 has no
// articles, 90013 has thirteen, 90500 has a failing, a slow and a pictureless article).

#include "galleryregistry.h"
#include "mqaprotocol.h"
#include "mscreensize.h"
#include "mserviceconfig.h"
#include "msubscriptionread.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

static GalleryPage channelReader("Channel reader", [](QWidget *parent) {
    auto *page = new QWidget(parent);
    auto *box = new QVBoxLayout(page);
    auto *status = new QLabel(page);
    status->setWordWrap(true);
    box->addWidget(status);
    if (!MServiceConfig::isConfigured()) {
        status->setText(QStringLiteral("No services configured: start sample-platform and set TARVEL_SERVICES."));
        return page;
    }
    const QString channel = qEnvironmentVariableIsSet("TARVEL_READER_CHANNEL")
                                ? qEnvironmentVariable("TARVEL_READER_CHANNEL")
                                : QStringLiteral("94011");
    status->setText(QStringLiteral("The reader of channel %1 covers the desktop; Escape closes it.").arg(channel));
    QTimer::singleShot(0, page, [page, channel] {
        auto *reader = new MSubscriptionRead(channel, nullptr);
        QPointer<MSubscriptionRead> guard(reader);
        QObject::connect(page, &QObject::destroyed, reader, [guard] {
            if (guard)
                guard->deleteLater();
        });
        QObject::connect(reader, &MSubscriptionRead::closeSignal, reader, &QObject::deleteLater);
        reader->setWindowFlag(Qt::FramelessWindowHint);
        reader->setTitle(MQaProtocol::widen(QString::fromUtf8("睡前故事")));
        reader->move(0, 0);
        reader->init();
        if (guard) {
            reader->show();
            // Over the gallery's own window, which may be shown after this page is made.
            QTimer::singleShot(300, reader, [reader] {
                reader->raise();
                reader->activateWindow();
                reader->setFocus(Qt::ActiveWindowFocusReason);
            });
        }
    });
    return page;
});
