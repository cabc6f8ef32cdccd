#include "galleryregistry.h"

#include "mdatabaseschema.h"
#include "mnetworkhelper.h"
#include "mopenonlinetpa.h"
#include "mplatformplugin.h"
#include "mprogresswidget.h"
#include "mservicereply.h"
#include "mserviceconfig.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// Opens an online package of the market service (start tools/sample-platform and point
// TARVEL_SERVICES at its services file) behind the download overlay: the advertisement
// pictures come from "online/ads", the archive from "online/slow/abc.tpa" (a pause of three
// seconds, so the overlay stays long enough to see). Escape on the overlay aborts.
static GalleryPage onlinePackage("Online package", [](QWidget *parent) {
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    auto *status = new QLabel(QStringLiteral("Opens abc.tpa from the sample platform behind the overlay."), page);
    status->setTextFormat(Qt::PlainText);
    status->setWordWrap(true);
    auto *button = new QPushButton(QStringLiteral("Open the online package"), page);
    layout->addWidget(status);
    layout->addWidget(button);
    layout->addStretch();

    auto open = [page, status] {
        checkDatabase();
        MNetworkHelper helper;
        const QVariantMap ads = MServiceReply::parseMap(
            helper.getDataByBlock(MServiceConfig::url(MServiceConfig::Market, QStringLiteral("online/ads")), 5000));
        QStringList pictures;
        for (const QVariant &v : MServiceReply::dataList(ads))
            pictures << v.toString();
        QPointer<QWidget> alive(page);
        auto *overlay = new MProgressWidget(page);
        MOpenOnlineTPA opener(pictures, page);
        opener.donwloadTPA(MServiceConfig::url(MServiceConfig::Market, QStringLiteral("online/slow/abc.tpa")), overlay);
        if (!alive)
            return;
        overlay->hide();
        overlay->deleteLater();
        const bool ready = !opener.packageFolder().isEmpty();
        opener.openCachedTPA(5, QString());
        const auto started = MPlatformPlugin::getInstance()->startedPackages();
        status->setText(ready && !started.isEmpty()
                            ? QString::fromUtf8("已打开在线资源：%1").arg(started.last().path)
                            : QString::fromUtf8("没有打开（下载失败或已取消）"));
    };
    QObject::connect(button, &QPushButton::clicked, page, open);
    // Starts by itself when the gallery opens on this page, so a screenshot catches the overlay.
    QTimer::singleShot(800, page, [page, open] {
        if (page->isVisible())
            open();
    });
    return page;
});
