#include "savequestionmessages.h"

#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "mqamessage.h"
#include "mqaprotocol.h"
#include "mservicereply.h"
#include "msigneduser.h"

#include <QFile>
#include <QUrl>

namespace {

enum class Fetch {
    Probed,   // the history: a redirect of the picture itself is followed
    Plain     // a pushed message: the target is fetched as it is
};

// Where a face picture named by the service is kept. A name that is no single path piece
// gives the folder itself, which exists, so nothing is fetched under it.
QString facePath(const QString &name)
{
    const QString path = MQaProtocol::filePath(name);
    return path.isEmpty() ? MQaProtocol::folder() : path;
}

void fetchFace(const QString &target, const QString &path, Fetch fetch)
{
    if (QFile::exists(path) || !MQaProtocol::isServiceAddress(target))
        return;
    MNetworkHelper helper;
    const bool ok = fetch == Fetch::Probed
        ? helper.downloadFileByBlock(target, path, MQaProtocol::faceTimeoutMs())
        : helper.saveToFileByBlack(target, path, MQaProtocol::faceTimeoutMs());
    if (!ok)
        MLOG_DEBUG() << "face not fetched" << MNetworkHelper::logSafeUrl(target);
}

// Where the face address redirects to: the Location of a 3xx reply, resolved against the
// address, when it is an http(s) address; "" otherwise.
QString faceTarget(const QString &address)
{
    QString location;
    MNetworkHelper helper;
    helper.headByBlock(address, location, MQaProtocol::faceTimeoutMs());
    if (location.isEmpty())
        return QString();
    const QString target = QUrl(address).resolved(QUrl(location)).toString();
    return MQaProtocol::isServiceAddress(target) ? target : QString();
}

// Records a sender's face unless its address has a face row; returns the redirect target
// found by looking the address up now, "" when it was known or does not redirect.
QString recordSenderFace(MDatabaseManager &db, const QString &address, Fetch fetch)
{
    QStringList rows;
    db.selectRecoderFromHeadportriat(rows, MQaProtocol::widen(address));
    if (!rows.isEmpty())
        return QString();
    const QString target = faceTarget(address);
    if (target.isEmpty())
        return QString();   // no row: a later message of this sender asks again
    const QString path = facePath(MQaProtocol::senderFaceName(target));
    fetchFace(target, path, fetch);
    MQaMessage::insertFace(db, address, target, path);
    return target;
}

void recordOwnFace(MDatabaseManager &db)
{
    if (g_headPortriatUrl.isEmpty())
        getHeadPortriatUrl();
    const QString url = g_headPortriatUrl.value();
    const QString target = g_headPortriatReurl.value();
    const QString path = facePath(MQaProtocol::lastPiece(target));
    fetchFace(target, path, Fetch::Probed);
    MQaMessage::insertFace(db, url, target, path);
}

} // namespace

int saveQuestionMessages(const QString &text)
{
    const QVariantList list = MServiceReply::dataList(MServiceReply::parseMap(text.toUtf8()));
    const QString uid = g_tarvelUid.value();
    MDatabaseManager db;
    int added = 0;
    int answers = 0;
    for (const QVariant &element : list) {
        if (element.type() != QVariant::Map)
            continue;
        const MQaMessage message = MQaMessage::fromObject(element.toMap(), uid);
        QString reason;
        const MQaMessage::Stored stored = message.store(db, &reason);
        if (stored == MQaMessage::Stored::Failed)
            MLOG_WARN() << "history message" << message.msgId << "not stored:" << reason;
        if (stored == MQaMessage::Stored::Known || stored == MQaMessage::Stored::Failed)
            continue;   // known already: its sender's face was looked at then
        ++added;
        if (message.userType == QLatin1String("1"))
            ++answers;
        recordSenderFace(db, message.userFace, Fetch::Probed);
    }
    MLOG_DEBUG() << "history:" << list.size() << "messages," << added << "new";
    recordOwnFace(db);
    return answers;
}

QString savePushedMessage(const QString &json)
{
    const MQaMessage message =
        MQaMessage::fromObject(MServiceReply::parseMap(json.toUtf8()), g_tarvelUid.value());
    MDatabaseManager db;
    QString reason;
    if (message.store(db, &reason) == MQaMessage::Stored::Failed)
        MLOG_WARN() << "pushed message" << message.msgId << "not stored:" << reason;
    const QString target = recordSenderFace(db, message.userFace, Fetch::Plain);
    return message.record(target);
}
