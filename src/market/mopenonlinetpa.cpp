/*
 * Brings an online package into a cache folder, unpacks it and starts it. donwloadTPA() and
 * loadLocalTPA() both use prepare(), which settles the names and looks into the cache, and then
 * unpack(); openCachedTPA() comes after them and works from the folder and the flag they leave.
 * Failure shows as an empty m_packageFolder, not as a return value. Events are handled during the
 * waits, so QPointers tell whether the opener or the overlay was deleted meanwhile, and s_opening
 * keeps a second opening out.
 */
#include "mopenonlinetpa.h"

#include "installthread.h"
#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "mnotifier.h"
#include "monlinecache.h"
#include "mpackagefolders.h"
#include "mplatformplugin.h"
#include "mprogresswidget.h"
#include "mtpaarchive.h"
#include "tpalibrary.h"
#include "mweburl.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

namespace {

const QString kOnlineRoot = QStringLiteral("data/tarvel/onlinetpa");

// One opening at a time: a second one started from an event handled during a wait is refused.
bool s_opening = false;

// Clears the flag only if this guard set it, so a refused opening cannot release the one still
// running. The flag is a plain bool, which is enough as long as openers stay on one thread.
struct OpeningGuard {
    bool acquired = false;
    OpeningGuard()
    {
        if (!s_opening)
            acquired = s_opening = true;
    }
    ~OpeningGuard()
    {
        if (acquired)
            s_opening = false;
    }
};

// The slash is not listed because archiveNameOf() has already cut the text at the last one.
const QString kUnsafeChars = QStringLiteral("\\:*?\"<>|");

} // namespace

MOpenOnlineTPA::MOpenOnlineTPA(const QStringList &pictureUrls, QObject *parent)
    : QObject(parent)
    , m_db(new MDatabaseManager(this))
    , m_basePath(QDir::currentPath())
    , m_pictureUrls(pictureUrls)
{
    // m_basePath keeps the working directory of this moment, while the static folder functions ask
    // for it on each call. The two agree only while the working directory stays the same.
    QDir().mkpath(downloadFolder());
    QDir().mkpath(MPackageFolders::onlineCacheRoot());
    QDir().mkpath(onlineLibraryFolder());
}

MOpenOnlineTPA::~MOpenOnlineTPA()
{
    m_db->closeDatabase();
    // Taken out of the child list so that the QObject destructor does not delete it right away;
    // deleteLater() leaves that to the event loop.
    m_db->setParent(nullptr);
    m_db->deleteLater();
}

QString MOpenOnlineTPA::archiveNameOf(const QString &source)
{
    // Only the text after the last slash counts: "a/b.tpa" gives "b.tpa", "a/" gives nothing, and
    // "a/b.tpa?v=1" is refused for its question mark.
    const QString name = source.section(QLatin1Char('/'), -1, -1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    for (const QChar c : name) {
        if (kUnsafeChars.contains(c) || c.unicode() < 0x20)
            return QString();
    }
    return name;
}

QString MOpenOnlineTPA::pictureNameOf(const QString &url)
{
    // The query is dropped and the rest joined: "img/1/a.png?w=9" becomes "img1a.png". Keeping the
    // folder pieces prevents "img/2/a.png" from getting the same local name.
    QStringList pieces = url.section(QLatin1Char('?'), 0, 0).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (QString &piece : pieces) {
        for (const QChar c : QStringLiteral("\\:*\"<>|"))
            piece.remove(c);
    }
    const QString name = pieces.join(QString());
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name;
}

QString MOpenOnlineTPA::onlineLibraryFolder()
{
    return QDir::currentPath() + QStringLiteral("/data/tarvel/onlinetpalibs");
}

QString MOpenOnlineTPA::downloadFolder()
{
    return QDir::currentPath() + QLatin1Char('/') + kOnlineRoot + QStringLiteral("/download");
}

bool MOpenOnlineTPA::prepare(const QString &source, bool requireWebAddress)
{
    m_source = source;
    m_packageFolder.clear();
    m_cacheFolder.clear();
    m_alreadyCached = false;
    m_aborted = false;
    const QString name = archiveNameOf(source);
    if (name.isEmpty() || (requireWebAddress && !isWebUrl(source))) {
        MLOG_WARN() << "online package refused:" << MNetworkHelper::logSafeUrl(source);
        return false;
    }
    // For now this is just the archive name, which donwloadTPA() uses for the download path. A
    // cache hit below or unpack() replaces it with the full folder path.
    m_packageFolder = name;
    m_cacheFolder = QStringLiteral("%1/%2/cache/%3").arg(m_basePath, kOnlineRoot, name);
    // The folder the installer chose on the first opening: listed and ordered the same way.
    const QStringList folders = MTpaArchive::packageFolders(m_cacheFolder);
    if (!folders.isEmpty()) {
        m_packageFolder = m_cacheFolder + QLatin1Char('/') + folders.first();
        m_alreadyCached = true;
    }
    return true;
}

void MOpenOnlineTPA::donwloadTPA(const QString &url, MProgressWidget *overlay)
{
    QPointer<MOpenOnlineTPA> self(this);
    QPointer<MProgressWidget> shown(overlay);
    OpeningGuard guard;
    if (!guard.acquired) {
        MLOG_WARN() << "an online package is opening already";
        // An empty folder makes a following openCachedTPA() do nothing.
        m_packageFolder.clear();
        return;
    }
    if (!prepare(url, true) || m_alreadyCached) {
        finishDownload(shown);
        return;
    }

    if (shown) {
        // Connected before the first picture is fetched, because no downloader exists yet that
        // could be stopped; the flag carries the abort forward to the checks below.
        connect(shown, &MProgressWidget::finished, this, [this] { m_aborted = true; });
        shown->show();
        shown->raise();
        fetchPictures(shown);
        if (!self)
            return;
    }

    const QString archive = QStringLiteral("%1/%2/download/%3").arg(m_basePath, kOnlineRoot, m_packageFolder);
    bool ok = false;
    if (!m_aborted) {
        auto *downloader = new MNetworkHelper(this);
        downloader->setObjectName(url);
        connect(downloader, &MNetworkHelper::updateDataReadProgress, this, &MOpenOnlineTPA::downloadPregressSignal);
        // Asked again because the overlay can be deleted while the pictures are fetched; progress
        // and abort then go through the platform's dialog.
        if (shown) {
            connect(shown, &MProgressWidget::finished, downloader, &MNetworkHelper::timeout);
            connect(downloader, &MNetworkHelper::updateDataReadProgress, shown, &MProgressWidget::updateProgress);
        } else {
            connect(downloader, &MNetworkHelper::updateDataReadProgress, this, &MOpenOnlineTPA::downloadPregress);
            connect(MPlatformPlugin::getInstance()->getNotifier(), &MNotifier::progressDialogDismissed, downloader,
                    &MNetworkHelper::timeout);
        }
        ok = downloader->saveToFileByBlack(url, archive, 0);
        // The downloader is a child of the opener and has gone with it, so neither may be touched
        // any more.
        if (!self)
            return;
        delete downloader;
    }
    if (ok && !m_aborted) {
        // False means that the opener no longer exists. A failed installation also returns true
        // and shows only in the empty m_packageFolder.
        if (!unpack(archive))
            return;
    } else {
        m_packageFolder.clear();
    }
    // Reached after success, failure and abort alike, so no partial archive is left in the
    // download folder.
    QFile::remove(archive);
    finishDownload(shown);
}

void MOpenOnlineTPA::fetchPictures(MProgressWidget *overlay)
{
    QPointer<MOpenOnlineTPA> self(this);
    QPointer<MProgressWidget> shown(overlay);
    bool first = true;
    for (const QString &pictureUrl : qAsConst(m_pictureUrls)) {
        if (m_aborted || !shown)
            return;
        const QString name = pictureNameOf(pictureUrl);
        if (!name.isEmpty()) {
            const QString local = QStringLiteral("%1/%2/download/%3").arg(m_basePath, kOnlineRoot, name);
            // Pictures are not removed after an opening, so one fetched earlier is shown without a
            // request.
            if (QFileInfo::exists(local)) {
                shown->pictureList.append(local);
            } else if (isWebUrl(pictureUrl)) {
                MNetworkHelper helper;
                connect(shown, &MProgressWidget::finished, &helper, &MNetworkHelper::timeout);
                const bool fetched = helper.downloadFileByBlock(pictureUrl, local, 0);
                // The list being looped over belongs to the opener, so the loop must end at once
                // if it is gone.
                if (!self)
                    return;
                if (fetched && shown)
                    shown->pictureList.append(local);
            }
        }
        // Queued once, after the first URL has been dealt with, even if that picture failed; later
        // pictures just join the list.
        if (first && shown)
            QTimer::singleShot(0, shown, &MProgressWidget::changeBackground);
        first = false;
    }
}

bool MOpenOnlineTPA::unpack(const QString &archive)
{
    QPointer<MOpenOnlineTPA> self(this);
    const QStringList profiles{QDir::currentPath() + QStringLiteral("/data/tpaprofile/kids")};
    // Reset for each unpacking. If the thread's end is handled before the loop starts, quit() has
    // no effect on it and exec() would wait for ever; the flag lets the wait be skipped.
    m_installFinished = false;
    auto *thread = new InstallThread(archive, -1, QStringLiteral("%1:%2").arg(g_tarvelUid.value(), QStringLiteral("0")),
                                     this);
    QEventLoop loop;
    connect(thread, &QThread::finished, this, &MOpenOnlineTPA::installFinished);
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->setParams(profiles, archive, QStringLiteral("%1/%2/cache").arg(m_basePath, kOnlineRoot));
    // Told by the thread's queued finished(): the GUI keeps handling events meanwhile.
    if (!m_installFinished)
        loop.exec();
    if (!self)
        return false;

    const bool ok = thread->succeeded();
    m_packageFolder = ok ? thread->installedPath() : QString();
    if (!ok) {
        // A half-made cache folder would count as cached for ever.
        if (QFileInfo::exists(m_cacheFolder))
            MPackageFolders::removePackageTree(m_cacheFolder);
    } else {
        const QString libraries = onlineLibraryFolder();
        QDir().mkpath(libraries);
        if (isLibTpa(m_packageFolder)) {
            const QString library = getTpaLibPath(m_packageFolder);
            const QString copy = libraries + QLatin1Char('/') + QFileInfo(library).fileName();
            // A library of that name already in the folder is kept and not overwritten.
            if (!library.isEmpty() && !QFileInfo::exists(copy) && QFile::copy(library, copy)) {
                // Everyone may read and execute the copy, but the group and others get no right to
                // write it.
                QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                | QFileDevice::ReadUser | QFileDevice::WriteUser
                                                | QFileDevice::ExeUser | QFileDevice::ReadGroup
                                                | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                | QFileDevice::ExeOther);
            }
        }
    }
    // Tells openCachedTPA() to insert a new cache record instead of refreshing the time of an old
    // one.
    m_alreadyCached = false;
    thread->deleteLater();
    return true;
}

void MOpenOnlineTPA::finishDownload(MProgressWidget *overlay)
{
    // Also takes the second branch if an overlay was passed but deleted during the wait, since the
    // caller's QPointer is then null.
    if (overlay) {
        overlay->hide();
        if (auto *owner = qobject_cast<QWidget *>(parent()))
            owner->setFocus(Qt::ActiveWindowFocusReason);
    } else {
        MPlatformPlugin::getInstance()->dismissProgressDialog();
    }
}

void MOpenOnlineTPA::loadLocalTPA(const QString &path)
{
    // On leaving, the guard touches only a static flag, so it works even if the opener was deleted
    // during unpack().
    OpeningGuard guard;
    if (!guard.acquired) {
        MLOG_WARN() << "an online package is opening already";
        m_packageFolder.clear();
        return;
    }
    if (!prepare(path, false) || m_alreadyCached)
        return;
    unpack(path);
}

void MOpenOnlineTPA::openCachedTPA(int mode, const QString &appId)
{
    // Besides the empty folder of a failure, this refuses the bare archive name that stands there
    // while an opening is still under way.
    if (m_packageFolder.isEmpty() || !QFileInfo(m_packageFolder).isAbsolute())
        return;
    double size = MOnlineCache::getDirSizeMB(m_cacheFolder);
    double now = double(QDateTime::currentMSecsSinceEpoch());
    const QString stored = MPackageFolders::toStoredForm(m_cacheFolder);
    if (m_alreadyCached)
        m_db->updateRecoderToOnlineTPAcache(stored, now);
    else
        m_db->insertRecoderToOnlineTPAcache(stored, m_source, size, now, appId);

    MPlatformPlugin *platform = MPlatformPlugin::getInstance();
    const QString deviceId = platform->getDeviceId();
    if (isLibTpa(m_packageFolder)) {
        // Builds the same file name that unpack() gave the copy, so the platform gets the library
        // from the shared folder and not the one inside the package.
        const QString library = onlineLibraryFolder() + QLatin1Char('/') + QFileInfo(getTpaLibPath(m_packageFolder)).fileName();
        platform->startTpaActivity(deviceId, m_packageFolder, library, mode);
    } else {
        platform->startTpaActivity(deviceId, m_packageFolder, mode);
    }

    // A package folder that measures 0 is deleted and the cache is not trimmed. openTPAFinished()
    // is sent in both cases.
    if (MOnlineCache::getDirSizeMB(m_packageFolder) != 0)
        MOnlineCache::cleanOnlineCache(m_db, QStringLiteral("%1/%2/cache/").arg(m_basePath, kOnlineRoot), m_cacheFolder);
    else
        MOnlineCache::deleteDir(m_packageFolder);
    emit openTPAFinished();
}

// finished() is emitted from the worker thread and this object lives in another, so Qt queues the
// call and the flag needs no lock.
void MOpenOnlineTPA::installFinished()
{
    m_installFinished = true;
}

void MOpenOnlineTPA::downloadPregress(qint64, qint64)
{
}
