/*
 * Carries one package through its download states and reports progress by signals. startDownload()
 * runs the transfer through a network tool that is kept for later resumes and whose signals end in
 * onDownloadFinished() or onDownloadPaused(); the row's requests are merely passed on to
 * listeners. Removal goes through leaveList() or discard(), and both end in deferred deletion.
 */
#include "mdownloaditem.h"

#include "mdatabasemanager.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "mnetworktool.h"
#include "mserviceconfig.h"
#include "mglobal.h"
#include "mtimeouts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

using TarvelTools::MNetworkTool;

namespace {
// An icon fetch waits at most this long; a silent server must not hold the list forever.
const int kIconTimeoutMs = 60000;
}

MDownloadItem::MDownloadItem(QObject *parent)
    : QObject(parent)
{
}

QString MDownloadItem::downloadFolder()
{
    const QString folder = QDir::currentPath() + QStringLiteral("/tpadownload");
    QDir().mkpath(folder);
    return folder;
}

QString MDownloadItem::iconFilePath(const QString &iconUrl)
{
    // For ".../icons/a.png" this is "a.png"; an address ending in a slash gives an empty name. The
    // dot names, backslashes and colons are refused because they could lead out of the download
    // folder.
    const QString name = iconUrl.section(QLatin1Char('/'), -1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
        return QString();
    return downloadFolder() + QLatin1Char('/') + name;
}

QString MDownloadItem::archivePath() const
{
    return downloadFolder() + QLatin1Char('/') + appId + QStringLiteral(".tpa");
}

void MDownloadItem::onStartDownload()
{
    emit gotoDownload(this);
}

void MDownloadItem::onDownloadFinished()
{
    state = Installing;
    emit downloadFinished(this);
}

void MDownloadItem::startDownload()
{
    // A running, installing or installed item ignores the call, so a second call does not restart
    // a transfer under way.
    if (state != Waiting && state != Paused)
        return;
    // Created once and reused by later resumes; connecting again on each start would run the slots
    // several times per signal.
    if (!m_tool) {
        m_tool = new MNetworkTool(this);
        connect(m_tool, &MNetworkTool::downloadFinished, this, &MDownloadItem::onDownloadFinished);
        connect(m_tool, &MNetworkTool::downloadPaused, this, &MDownloadItem::onDownloadPaused);
        connect(m_tool, &MNetworkTool::updateDataReadProgress, this, &MDownloadItem::onProgress);
    }
    filePath = archivePath();
    // One arg() call: an encoded value holds "%" signs that a second call would fill in.
    const QString path = QStringLiteral("app/download/0/1/%1/%2/%3/49.tpa")
                             .arg(MNetworkHelper::encodeValue(appId),
                                  MNetworkHelper::encodeValue(g_tarvelUid.value()),
                                  QString::number(QDateTime::currentMSecsSinceEpoch()));
    m_lastUrl = MServiceConfig::url(MServiceConfig::Market, path);
    MLOG_WARN() << "================================" << MNetworkHelper::logSafeUrl(m_lastUrl);
    // Set before the transfer starts, since onDownloadPaused() gives up the queue place only while
    // the state is Downloading.
    state = Downloading;
    m_tool->breakpointResume(m_lastUrl, filePath);
    emit signalStartDownload();
}

void MDownloadItem::onProgress(qint64 received, qint64 total)
{
    if (totalBytes <= 0 && total > 0)
        totalBytes = double(total);
    emit updateProgerss(received, total);
}

void MDownloadItem::onStopDownload()
{
    // Paused comes first: when the tool then reports downloadPaused, onDownloadPaused() stores the
    // byte count but does not emit stopDownload a second time.
    state = Paused;
    if (m_tool)
        m_tool->timeout();
    emit stopDownload(this);
}

void MDownloadItem::onInstalled()
{
    emit installed();
}

void MDownloadItem::getIcon()
{
    const QString file = iconFilePath(iconUrl);
    // An icon already on disk is not fetched again, yet getIconFinished() still tells the row to
    // load it.
    if (!file.isEmpty() && !QFile::exists(file)) {
        // The item can be destroyed while the fetch runs; then none of its members may be touched,
        // and the fetch object, its child, is gone too.
        QPointer<MDownloadItem> self(this);
        auto *fetch = new MNetworkTool(this);
        fetch->saveToFileByBlack(iconUrl, file, MTimeouts::effective(kIconTimeoutMs));
        if (!self)
            return;
        fetch->deleteLater();
        // Deleted from the list while its icon came in.
        if (m_discarded && m_discardIcon)
            QFile::remove(file);
    }
    emit getIconFinished();
}

void MDownloadItem::onDownloadPaused(qint64 bytesInFile)
{
    pausedBytes = double(bytesInFile);
    // A transfer that ended on its own (server error, cut reply) gives up its place in the
    // queue like a stop, so the downloads behind it go on; the row offers to resume it.
    if (state == Downloading) {
        state = Paused;
        emit stateChanged();
        emit stopDownload(this);
    }
}

void MDownloadItem::markInstallFailed()
{
    state = Paused;
    emit stateChanged();
}

void MDownloadItem::leaveList()
{
    emit removedFromList();
    deleteLater();
}

void MDownloadItem::discard(bool removeIcon)
{
    if (m_discarded)
        return;
    // Both values are kept in members because getIcon() and removeFilesAndGo() may read them after
    // this call has returned.
    m_discarded = true;
    m_discardIcon = removeIcon;
    emit removedFromList();
    if (m_tool && m_tool->isTransferRunning()) {
        // The transfer thread still writes the partial file: its files go once it has ended.
        m_tool->disconnect(this);
        // With the old connections gone, a transfer that still completes is cleaned up here
        // instead of going on to installation.
        connect(m_tool, &MNetworkTool::downloadFinished, this, &MDownloadItem::removeFilesAndGo);
        connect(m_tool, &MNetworkTool::downloadPaused, this, &MDownloadItem::removeFilesAndGo);
        m_tool->timeout();
        return;
    }
    removeFilesAndGo();
}

void MDownloadItem::removeFilesAndGo()
{
    const QString archive = archivePath();
    // A missing file is no error here: remove() just returns false.
    QFile::remove(MNetworkTool::partialPath(archive));
    QFile::remove(archive);
    if (m_discardIcon) {
        const QString icon = iconFilePath(iconUrl);
        if (!icon.isEmpty())
            QFile::remove(icon);
    }
    deleteLater();
}

void MDownloadItem::onOpenTPA()
{
    emit openTPA(MDatabaseManager::rowField(entry, 1));
}

void MDownloadItem::onDelete()
{
    emit deleteItem(this);
}

void MDownloadItem::onUninstall()
{
    emit uninstall(this);
}

void MDownloadItem::onUninstalled()
{
    emit uninstalled();
}
