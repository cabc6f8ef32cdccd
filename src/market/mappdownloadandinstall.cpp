/*
 * Runs one of two passes on a worker thread, chosen by m_downloadMode when run() begins. The
 * refresh pass builds two parallel lists, tasks and gift texts, from the pending file and the
 * service's reply. The download pass walks the lists that an earlier refresh stored, so it has
 * nothing to do until one has run. The mutex guards both lists, the current item and the mode,
 * because callers read or set them from other threads.
 */
#include "mappdownloadandinstall.h"

#include "mglobal.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "mservicereply.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "mweburl.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

constexpr int kListTimeoutMs = 60000;
const QString kGiftCategories = QStringLiteral("51,53,59");

} // namespace

MAppDownloadAndInstall::MAppDownloadAndInstall(QObject *parent)
    : QThread(parent)
{
}

MAppDownloadAndInstall::~MAppDownloadAndInstall()
{
    // Destroying a QThread that still runs aborts the program, so destruction blocks until the
    // current pass has returned.
    wait();
}

QStringList MAppDownloadAndInstall::taskList() const
{
    QMutexLocker lock(&m_mutex);
    return m_taskList;
}

QStringList MAppDownloadAndInstall::giftList() const
{
    QMutexLocker lock(&m_mutex);
    return m_giftList;
}

QString MAppDownloadAndInstall::pendingFile()
{
    return QDir::currentPath() + QStringLiteral("/urlfile");
}

QString MAppDownloadAndInstall::fileNameOf(const QString &downloadPath)
{
    // A path ending in "/" gives an empty name, and "a/b?.tpa" gives "b.tpa". Callers join the
    // result to the working directory, so it must be a plain file name; "." and ".." would name
    // folders and are turned into an empty string.
    QString name = downloadPath.section(QLatin1Char('/'), -1, -1);
    for (const QChar c : QStringLiteral("/\\:*?\"<>|"))
        name.remove(c);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name;
}

QString MAppDownloadAndInstall::currentItem() const
{
    QMutexLocker lock(&m_mutex);
    return m_currentItem;
}

void MAppDownloadAndInstall::startDownloadSlot()
{
    // A request made during a pass is dropped, and the mode stays as it was.
    if (isRunning())
        return;
    {
        QMutexLocker lock(&m_mutex);
        m_downloadMode = true;
    }
    start();
}

void MAppDownloadAndInstall::updataProgressSlot(qint64 done, qint64 total)
{
    emit appDownloadProgress(currentItem(), done, total);
}

void MAppDownloadAndInstall::run()
{
    bool download = false;
    {
        // The mode is copied so that the lock is not held during the long network work.
        QMutexLocker lock(&m_mutex);
        download = m_downloadMode;
    }
    if (download)
        downloadAll();
    else
        refresh();
}

void MAppDownloadAndInstall::refresh()
{
    const QString uid = g_tarvelUid.value();
    if (uid.isEmpty()) {
        emit newGiftArrived(QStringList());
        return;
    }
    QStringList tasks;
    QStringList gifts;
    QFile pending(pendingFile());
    if (pending.open(QIODevice::ReadOnly)) {
        // The first line is the task and the second the gift text, as downloadAll writes them.
        // Both are added or neither, so that one index means the same item in both lists.
        const QStringList lines = QString::fromUtf8(pending.readAll()).split(QLatin1Char('\n'));
        if (lines.size() >= 2 && !lines.at(0).isEmpty()) {
            tasks << lines.at(0);
            gifts << lines.at(1);
        }
    }

    MNetworkHelper helper;
    const QString path = QStringLiteral("api/application/mydownloads/%1/%2/%3/%4/0.json")
                             .arg(MNetworkHelper::encodeValue(uid), QStringLiteral("zh"),
                                  kGiftCategories, QStringLiteral("0"));
    const QByteArray reply = helper.getDataByBlock(MServiceConfig::url(MServiceConfig::Market, path),
                                                   MTimeouts::effective(kListTimeoutMs));
    const QVariantList groups = MServiceReply::parseList(reply);
    for (const QVariant &groupValue : groups) {
        const QVariantMap group = groupValue.toMap();
        // Each group carries its own status, so a failed group is skipped without losing the
        // others.
        if (!MServiceReply::isSuccess(group, MServiceReply::StatusCode))
            continue;
        const QString cid = MServiceReply::text(group, QStringLiteral("cid"));
        for (const QVariant &itemValue : MServiceReply::dataList(group)) {
            const QVariantMap item = itemValue.toMap();
            const QString id = MServiceReply::text(item, QStringLiteral("id"));
            const QString downloadPath = MServiceReply::text(item, QStringLiteral("download_path"));
            // A task looks like "51::7::files/a.tpa"; the matching gift text holds the title, the
            // picture, the last three letters "tpa" and the size.
            tasks << QStringLiteral("%1::%2::%3").arg(cid, id, downloadPath);
            gifts << QStringLiteral("%1::%2::%3::%4::%5::%6")
                         .arg(cid, id, MServiceReply::text(item, QStringLiteral("title")),
                              MServiceReply::text(item, QStringLiteral("face_path")), downloadPath.right(3),
                              MServiceReply::text(item, QStringLiteral("size")));
        }
    }
    {
        // Both lists change under one lock. The signal goes out after it is released, because the
        // mutex is not recursive and a directly connected slot may call giftList().
        QMutexLocker lock(&m_mutex);
        m_taskList = tasks;
        m_giftList = gifts;
    }
    emit newGiftArrived(gifts);
}

void MAppDownloadAndInstall::downloadAll()
{
    const QString uid = g_tarvelUid.value();
    const QStringList tasks = taskList();
    const QStringList gifts = giftList();
    int giftIndex = 0;
    for (const QString &task : tasks) {
        const QStringList fields = task.split(QStringLiteral("::"));
        const QString cid = fields.value(0);
        const QString id = fields.value(1);
        // A task with fewer than three fields gets an empty path and is refused below.
        const QString downloadPath = fields.size() >= 3 ? fields.last() : QString();
        const QString fileName = fileNameOf(downloadPath);
        // The index moves on before any refusal, so a skipped task does not shift the gift texts
        // of those after it.
        const QString gift = gifts.value(giftIndex++);
        if (fileName.isEmpty() || !isWebUrl(downloadPath) || downloadPath.size() < 4 || uid.isEmpty()) {
            MLOG_WARN() << "gift download refused:" << MNetworkHelper::logSafeUrl(downloadPath);
            continue;
        }
        const QString target = QDir::currentPath() + QLatin1Char('/') + fileName;
        // The last four characters are taken as the extension and the request fields go in before
        // them: for user u7, time 1000 and cid 51, "files/a.tpa" becomes "files/a/u7/1000/51.tpa".
        // The four values are filled in by a single arg() call, so a percent sign in an encoded
        // value is not taken for a placeholder.
        const QString url = downloadPath.left(downloadPath.size() - 4)
            + QStringLiteral("/%1/%2/%3%4")
                  .arg(MNetworkHelper::encodeValue(uid), QString::number(QDateTime::currentMSecsSinceEpoch()),
                       MNetworkHelper::encodeValue(cid), downloadPath.right(4));

        // Written before the transfer and removed after it, whether it succeeds or fails, so the
        // file remains only when the program stops in between.
        QFile pending(pendingFile());
        if (pending.open(QIODevice::WriteOnly | QIODevice::Truncate))
            pending.write((task + QLatin1Char('\n') + gift).toUtf8());
        pending.close();

        const QString item = QStringLiteral("%1:%2").arg(cid, id);
        {
            QMutexLocker lock(&m_mutex);
            m_currentItem = item;
        }
        // The helper lives for one item and its progress connection ends with it. The direct
        // connection runs the lambda in the emitting thread.
        MNetworkHelper helper;
        // The item travels with each report, so a late report never names the next download.
        connect(&helper, &MNetworkHelper::updateDataReadProgress, &helper,
                [this, item](qint64 done, qint64 total) { emit appDownloadProgress(item, done, total); },
                Qt::DirectConnection);
        const bool ok = helper.breakpointResume(url, target, 0);
        // The user comes before the colon; MAppManager::installTpa compares that part with the
        // signed-in user.
        const QString userKey = QStringLiteral("%1:%2").arg(uid, id);
        if (ok) {
            // The comparison is case-sensitive, and a file with another ending is kept without a
            // signal.
            if (target.endsWith(QLatin1String(".tpa")))
                emit tpaDownloaded(target, cid.toInt(), userKey);
            else if (target.endsWith(QLatin1String(".apk")))
                emit apkDownloaded(target, cid.toInt(), userKey);
        } else {
            MLOG_WARN() << "gift download failed:" << MNetworkHelper::logSafeUrl(url) << target;
            // The finished name and the ".tmp" name both go, so a later pass finds no partial file
            // for this item.
            QFile::remove(target);
            QFile::remove(target + QStringLiteral(".tmp"));
        }
        QFile::remove(pendingFile());
    }
    // Clearing the mode makes the next plain start() a refresh again.
    QMutexLocker lock(&m_mutex);
    m_downloadMode = false;
}
