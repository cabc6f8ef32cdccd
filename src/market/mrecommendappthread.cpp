/*
 * Refreshes the stored recommendation lists on a worker thread. run() reads the stored version of
 * each list, asks the service for the current ones and, channel by channel, lets applications()
 * gather entries and pictures, which insertEntries() then writes to the database. The requests
 * block until answered, which is why they are made from run(). A channel whose stored and remote
 * versions agree causes no further request and keeps its rows and files.
 */
#include "mrecommendappthread.h"

#include "mdatabasemanager.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "mpackagefolders.h"
#include "mservicereply.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "mweburl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kListTimeoutMs = 10000;
constexpr int kPictureTimeoutMs = 60000;

// Dropping the separators keeps the id and the picture name within one path component, so the file
// lies directly in the working directory, the only place where run() deletes pictures.
QString cleaned(QString text)
{
    for (const QChar c : QStringLiteral("/\\:*?\"<>|"))
        text.remove(c);
    return text;
}

// The last field of both request paths is a text nothing in the client sets: always empty.
const QString kListSuffix;

void insertEntries(MDatabaseManager &db, const QStringList &entries, int channel, const QString &language)
{
    for (const QString &entry : entries) {
        const QStringList fields = MDatabaseManager::splitRow(entry);
        // An entry holds id, title and picture in that order, while the insert takes title,
        // picture and id, hence the indices 1, 2, 0. An entry with fewer fields is skipped.
        if (fields.size() < 3)
            continue;
        db.insertRecoderToRecommandAppInfo(MPackageFolders::toStoredForm(fields.at(1)),
                                           MPackageFolders::toStoredForm(fields.at(2)),
                                           MPackageFolders::toStoredForm(fields.at(0)), language, channel);
    }
}

} // namespace

MRecommendApp::MRecommendApp(QObject *parent)
    : QObject(parent)
{
}

QString MRecommendApp::picturePath(const QString &id, const QString &faceUrl)
{
    // Id 7 with a URL ending in img/a.png?v=2 gives 7_a.pngv=2: the last piece is cut out first,
    // then the question mark goes. A URL that ends in a slash has an empty last piece and so
    // yields no path.
    const QString cleanId = cleaned(id);
    const QString cleanName = cleaned(faceUrl.section(QLatin1Char('/'), -1, -1));
    if (cleanId.isEmpty() || cleanName.isEmpty())
        return QString();
    // Both texts go in through a single arg() call, so a "%1" inside a name is not taken for a
    // placeholder.
    return QStringLiteral("%1/%2_%3").arg(QDir::currentPath(), cleanId, cleanName);
}

QMap<int, QString> MRecommendApp::categoryVersions(const QString &language)
{
    QMap<int, QString> versions;
    MNetworkHelper helper;
    const QString path = QStringLiteral("api/category/reserved/list/%1/%2.json")
                             .arg(MNetworkHelper::encodeValue(language), kListSuffix);
    const QByteArray reply = helper.getDataByBlock(MServiceConfig::url(MServiceConfig::Market, path),
                                                   MTimeouts::effective(kListTimeoutMs));
    // A failed request and a reply without categories look the same to the caller: the map is
    // empty, and run() then leaves the channels that have a stored version alone.
    const QVariantMap map = MServiceReply::parseMap(reply);
    if (!MServiceReply::isSuccess(map, MServiceReply::StatusCode))
        return versions;
    for (const QVariant &value : MServiceReply::dataList(map)) {
        const QVariantMap item = value.toMap();
        bool ok = false;
        const int id = MServiceReply::text(item, QStringLiteral("id")).toInt(&ok);
        // Without this test an id that is not a number would be filed under channel 0.
        if (ok)
            versions.insert(id, MServiceReply::text(item, QStringLiteral("update_time")));
    }
    return versions;
}

QStringList MRecommendApp::applications(int channel, const QString &language)
{
    QStringList entries;
    MNetworkHelper helper;
    const QString path = QStringLiteral("api/application/reserved/%1/%2/%3.json")
                             .arg(QString::number(channel), MNetworkHelper::encodeValue(language), kListSuffix);
    const QByteArray reply = helper.getDataByBlock(MServiceConfig::url(MServiceConfig::Market, path),
                                                   MTimeouts::effective(kListTimeoutMs));
    const QVariantMap map = MServiceReply::parseMap(reply);
    if (!MServiceReply::isSuccess(map, MServiceReply::StatusCode))
        return entries;
    for (const QVariant &value : MServiceReply::dataList(map)) {
        const QVariantMap item = value.toMap();
        const QString id = MServiceReply::text(item, QStringLiteral("id"));
        const QString face = MServiceReply::text(item, QStringLiteral("face_path"));
        const QString picture = picturePath(id, face);
        if (id.isEmpty())
            continue;
        // The entry is kept even when its picture has no usable path or cannot be fetched; its
        // last field is then empty or names a file that is not there.
        entries << MDatabaseManager::packRow({id, MServiceReply::text(item, QStringLiteral("title")), picture});
        // The path carries the id and file name but no version, so a picture already on disk
        // counts as current. run() removes the old files first to have them fetched anew.
        if (!picture.isEmpty() && !QFileInfo::exists(picture) && isWebUrl(face)) {
            MNetworkHelper pictureHelper;
            if (!pictureHelper.downloadFileByBlock(face, picture, MTimeouts::effective(kPictureTimeoutMs)))
                MLOG_WARN() << "recommended picture not fetched:" << MNetworkHelper::logSafeUrl(face);
        }
    }
    return entries;
}

MRecommendAppThread::MRecommendAppThread(QObject *parent)
    : QThread(parent)
{
}

MRecommendAppThread::~MRecommendAppThread()
{
    // run() works with this object's members, so destruction blocks until it has returned, however
    // long its requests take.
    wait();
}

void MRecommendAppThread::run()
{
    // Created here rather than in the constructor so that it belongs to the worker thread; the
    // thread object itself lives in the thread that made it.
    auto *db = new MDatabaseManager;
    db->openDatabase();
    MRecommendApp requests;
    QMap<int, QString> local;
    db->selectRecoderFromRecommandAppListVersion(local, m_language);
    const QMap<int, QString> remote = requests.categoryVersions(m_language);

    for (const int channel : qAsConst(m_channels)) {
        const QString localVersion = local.value(channel);
        const QString remoteVersion = remote.value(channel);
        // No stored version marks a new channel. If the service names none either, an empty
        // version goes in, and an empty version read back leads here again on the next run.
        if (localVersion.isEmpty()) {
            db->insertRecoderToRecommandAppListVersion(channel, remoteVersion, m_language);
            insertEntries(*db, requests.applications(channel, m_language), channel, m_language);
        } else if (!remoteVersion.isEmpty() && remoteVersion != localVersion) {
            // Read before the rows are deleted, since these rows tell which picture files to
            // remove.
            QStringList old;
            db->selectRecoderFromRecommandAppInfo(old, channel, m_language);
            db->deleteRecoderFromRecommandAppInfo(channel);
            db->updateRecoderToRecommandAppListVersion(channel, remoteVersion, m_language);
            // Has to come before applications(): an application that keeps its id and picture name
            // keeps its path, so a later removal would delete the picture just fetched.
            for (const QString &row : qAsConst(old)) {
                const QString picture = MPackageFolders::fromStoredForm(MDatabaseManager::rowField(row, 1));
                // Only pictures this refresher stores: plain files directly in the working directory.
                const QFileInfo info(picture);
                if (!picture.isEmpty() && info.isFile() && !info.isSymLink()
                    && info.absolutePath() == QDir::currentPath())
                    QFile::remove(picture);
            }
            insertEntries(*db, requests.applications(channel, m_language), channel, m_language);
        }
    }
    db->closeDatabase();
    delete db;
}
