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
const char *const kArchivePath = "archivePath";   // where a downloader saves its gift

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
        setStatus(status, QT_TR_NOOP("Waiting"));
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
    const QString path = freeArchivePath(section(downloadKey, 3));
    m_archives.insert(path, downloadKey);
    const QString address = downloadAddress(downloadKey, g_tarvelUid.value(),
                                            QDateTime::currentMSecsSinceEpoch());
    // An earlier archive of that name, finished or not, is replaced.
    QFile::remove(path);
    QFile::remove(TarvelTools::MNetworkTool::partialPath(path));

    auto *downloader = new TarvelTools::MNetworkTool(this);
    downloader->setObjectName(downloadKey);
    downloader->setProperty(kArchivePath, path);
    connect(downloader, &TarvelTools::MNetworkTool::updateDataReadProgress, this,
            &MGiftWidget::updataProgressSlot);
    connect(downloader, &TarvelTools::MNetworkTool::downloadFinished, this, &MGiftWidget::onDownloadFinished);
    connect(downloader, &TarvelTools::MNetworkTool::downloadPaused, this, &MGiftWidget::onDownloadFailed);
    MLOG_DEBUG() << "gift download" << MNetworkHelper::logSafeUrl(address);
    // A transfer that cannot start (no address, no file) reports its failure from its thread.
    downloader->breakpointResume(address, path);
}

QString MGiftWidget::freeArchivePath(const QString &versionKey) const
{
    // Two gifts may carry one version key: the later one gets a number of its own.
    const QString first = archivePath(versionKey);
    QString path = first;
    for (int n = 2; m_archives.contains(path); ++n)
        path = first.left(first.size() - 4) + QStringLiteral("-%1.tpa").arg(n);
    return path;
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

QString MGiftWidget::endTransfer(QString *path)
{
    QObject *downloader = sender();
    if (!downloader)
        return QString();
    --m_runningDownloads;
    const QString key = downloader->objectName();
    *path = downloader->property(kArchivePath).toString();
    downloader->disconnect(this);
    downloader->deleteLater();
    if (auto *bar = cardWidget<QProgressBar>(QStringLiteral("progress%1").arg(section(key, 1))))
        bar->hide();
    return key;
}

void MGiftWidget::onDownloadFinished()
{
    QString path;
    const QString key = endTransfer(&path);
    if (key.isEmpty())
        return;
    const QString giftId = section(key, 1);
    // The card shows the installation before the hand-over: a package manager that refuses
    // the archive at once reports its end during the hand-over.
    if (auto *status = cardWidget<QLabel>(QStringLiteral("install%1").arg(giftId))) {
        setStatus(status, QT_TR_NOOP("Installing..."));
    }
    if (path.endsWith(QLatin1String(".tpa"))) {
        emit tpaDownloaded(path, section(key, 0).toInt(),
                           g_tarvelUid.value() + QStringLiteral(":") + giftId);
    }
    goToDownloadQueue();
}

void MGiftWidget::onDownloadFailed()
{
    QString path;
    const QString key = endTransfer(&path);
    if (key.isEmpty())
        return;
    m_archives.remove(path);
    QFile::remove(TarvelTools::MNetworkTool::partialPath(path));
    QFile::remove(path);
    MLOG_WARN() << "gift download failed:" << mlogPrintable(section(key, 1));
    offerAgain(key, QT_TR_NOOP("Download failed"));
    goToDownloadQueue();
}

void MGiftWidget::offerAgain(const QString &downloadKey, const char *text)
{
    // The card offers the gift again, so the pupil can try once more.
    const QString giftId = section(downloadKey, 1);
    showCardState(cardWidget<MScrollItem>(QStringLiteral("button%1").arg(giftId)),
                  cardWidget<QLabel>(QStringLiteral("install%1").arg(giftId)), downloadKey, false, text);
}

void MGiftWidget::showCardState(MScrollItem *button, QLabel *status, const QString &buttonName, bool installed,
                                const char *text)
{
    if (status)
        setStatus(status, text);
    if (!button)
        return;
    button->setObjectName(buttonName);
    setButtonPicture(button, installed ? QStringLiteral("image/special_button_open.png")
                                       : QStringLiteral("image/special_button.png"));
    // The button starts the installed gift, or asks for one that is not installed.
    using Slot = void (MGiftWidget::*)();
    const Slot now = installed ? &MGiftWidget::openGift : &MGiftWidget::onInstallBtnClicked;
    const Slot before = installed ? &MGiftWidget::onInstallBtnClicked : &MGiftWidget::openGift;
    disconnect(button, &MScrollItem::clicked, this, before);
    connect(button, &MScrollItem::clicked, this, now, Qt::UniqueConnection);
}

void MGiftWidget::giftInstallEnded(QString archivePath, QString userId)
{
    Q_UNUSED(userId)
    // Still listed: no installed report came for it.
    const QString key = m_archives.take(archivePath);
    if (key.isEmpty())
        return;
    MLOG_WARN() << "gift not installed:" << mlogPrintable(section(key, 1));
    QFile::remove(archivePath);
    offerAgain(key, QT_TR_NOOP("Install failed"));
}

void MGiftWidget::giftInstalledSlot(QString installed, int category)
{
    Q_UNUSED(category)
    const QString giftId = installed.section(QStringLiteral("::"), -1);
    for (auto it = m_archives.begin(); it != m_archives.end();) {
        if (section(it.value(), 1) == giftId)
            it = m_archives.erase(it);
        else
            ++it;
    }
    auto *status = cardWidget<QLabel>(QStringLiteral("install%1").arg(giftId));
    if (!status)
        return;
    auto *button = cardWidget<MScrollItem>(QStringLiteral("button%1").arg(giftId));
    if (button)
        showCardState(button, status, installed, true, QT_TR_NOOP("Open"));
    else
        setStatus(status, QT_TR_NOOP("Open"));
}
