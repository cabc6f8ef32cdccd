// The gifts page's download queue: at most two gift archives download at once, the others wait
// in tap order; each card follows its transfer and becomes the gift's start button once the
// package manager reports it installed.
#include "mgiftwidget.h"

#include "mglobal.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "mnetworktool.h"
#include "mscrollitem.h"

#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QProgressBar>

#include <limits>

namespace {
const int kMaxRunning = 2;

QString section(const QString &key, int index)
{
    return key.section(QStringLiteral("::"), index, index);
}
} // namespace

void MGiftWidget::onInstallBtnClicked()
{
    auto *button = qobject_cast<MScrollItem *>(sender());
    if (!button)
        return;
    disconnect(button, &MScrollItem::clicked, this, &MGiftWidget::onInstallBtnClicked);
    const QString key = button->objectName();
    const QString giftId = section(key, 1);
    button->setObjectName(QStringLiteral("button%1").arg(giftId));
    if (auto *status = cardWidget<QLabel>(QStringLiteral("install%1").arg(giftId))) {
        setStatus(status, QT_TR_NOOP("Awaitting"));
    }
    if (m_runningDownloads >= kMaxRunning) {
        m_downloadQueue.append(key);
        return;
    }
    ++m_runningDownloads;
    startDownload(key);
}

void MGiftWidget::goToDownloadQueue()
{
    if (m_downloadQueue.isEmpty())
        return;
    ++m_runningDownloads;
    startDownload(m_downloadQueue.takeFirst());
}

void MGiftWidget::startDownload(const QString &downloadKey)
{
    const QString path = archivePath(section(downloadKey, 3));
    const QString address = downloadAddress(downloadKey, g_tarvelUid.value(),
                                            QDateTime::currentMSecsSinceEpoch());
    // An earlier archive of that name, finished or not, is replaced.
    QFile::remove(path);
    QFile::remove(TarvelTools::MNetworkTool::partialPath(path));

    auto *downloader = new TarvelTools::MNetworkTool(this);
    downloader->setObjectName(downloadKey);
    connect(downloader, &TarvelTools::MNetworkTool::updateDataReadProgress, this,
            &MGiftWidget::updataProgressSlot);
    connect(downloader, &TarvelTools::MNetworkTool::downloadFinished, this, &MGiftWidget::onDownloadFinished);
    connect(downloader, &TarvelTools::MNetworkTool::downloadPaused, this, &MGiftWidget::onDownloadFailed);
    MLOG_DEBUG() << "gift download" << MNetworkHelper::logSafeUrl(address);
    // A transfer that cannot start (no address, no file) reports its failure from its thread.
    downloader->breakpointResume(address, path);
}

void MGiftWidget::updataProgressSlot(qint64 getByte, qint64 totalByte)
{
    if (!sender())
        return;
    const QString giftId = section(sender()->objectName(), 1);
    if (auto *status = cardWidget<QLabel>(QStringLiteral("install%1").arg(giftId)))
        status->hide();
    auto *bar = cardWidget<QProgressBar>(QStringLiteral("progress%1").arg(giftId));
    if (!bar)
        return;
    // Archives past 2 GiB are shown in coarser units, so the bar never wraps round.
    const qint64 largest = qMax(getByte, totalByte);
    const qint64 unit = largest > std::numeric_limits<int>::max()
            ? largest / std::numeric_limits<int>::max() + 1 : 1;
    bar->show();
    bar->setValue(int(getByte / unit));
    bar->setMaximum(int(qMax<qint64>(totalByte, 0) / unit));
}

QString MGiftWidget::endTransfer()
{
    QObject *downloader = sender();
    if (!downloader)
        return QString();
    --m_runningDownloads;
    const QString key = downloader->objectName();
    downloader->disconnect(this);
    downloader->deleteLater();
    if (auto *bar = cardWidget<QProgressBar>(QStringLiteral("progress%1").arg(section(key, 1))))
        bar->hide();
    return key;
}

void MGiftWidget::onDownloadFinished()
{
    const QString key = endTransfer();
    if (key.isEmpty())
        return;
    const QString giftId = section(key, 1);
    const QString path = archivePath(section(key, 3));
    if (path.endsWith(QLatin1String(".tpa"))) {
        emit tpaDownloaded(path, section(key, 0).toInt(),
                           g_tarvelUid.value() + QStringLiteral(":") + giftId);
    }
    if (auto *status = cardWidget<QLabel>(QStringLiteral("install%1").arg(giftId))) {
        setStatus(status, QT_TR_NOOP("Installing..."));
    }
    goToDownloadQueue();
}

void MGiftWidget::onDownloadFailed()
{
    const QString key = endTransfer();
    if (key.isEmpty())
        return;
    const QString giftId = section(key, 1);
    const QString path = archivePath(section(key, 3));
    QFile::remove(TarvelTools::MNetworkTool::partialPath(path));
    QFile::remove(path);
    MLOG_WARN() << "gift download failed:" << mlogPrintable(giftId);
    // The card offers the gift again, so the pupil can try once more.
    if (auto *status = cardWidget<QLabel>(QStringLiteral("install%1").arg(giftId))) {
        setStatus(status, QT_TR_NOOP("Download failed"));
    }
    if (auto *button = cardWidget<MScrollItem>(QStringLiteral("button%1").arg(giftId))) {
        button->setObjectName(key);
        connect(button, &MScrollItem::clicked, this, &MGiftWidget::onInstallBtnClicked,
                Qt::UniqueConnection);
    }
    goToDownloadQueue();
}

void MGiftWidget::giftInstalledSlot(QString installed, int category)
{
    Q_UNUSED(category)
    const QString giftId = installed.section(QStringLiteral("::"), -1);
    auto *status = cardWidget<QLabel>(QStringLiteral("install%1").arg(giftId));
    if (!status)
        return;
    setStatus(status, QT_TR_NOOP("Opne"));
    if (auto *button = cardWidget<MScrollItem>(QStringLiteral("button%1").arg(giftId))) {
        button->setObjectName(installed);
        connect(button, &MScrollItem::clicked, this, &MGiftWidget::openGift, Qt::UniqueConnection);
    }
}
