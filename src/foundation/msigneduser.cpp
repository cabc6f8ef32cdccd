/*
 * Finds the user id in the saved sign-in and looks up that user's avatar address over the network.
 * The two steps meet in g_tarvelUid: the caller stores the id there before asking for the avatar,
 * which otherwise returns empty and changes nothing.
 */
#include "msigneduser.h"

#include "mglobal.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "msavedsignin.h"
#include "mserviceconfig.h"
#include "mservicereply.h"

#include <QFile>

namespace {
// Neither request may hold the screen for ever.
const int kUserInfoTimeoutMs = 10000;
}

QString getTarvelUid()
{
    const QString path = MSavedSignIn::filePath();
    MLOG_DEBUG() << "saved sign-in" << path;
    if (!QFile::exists(path))
        return MSavedSignIn::unsavedUid();
    const MSavedSignIn::Record record = MSavedSignIn::read(path);
    // A file of another installation names nobody here.
    if (!MSavedSignIn::belongsToThisInstallation(record))
        return QString();
    // An empty id or "0" leaves the session token as it was.
    if (!record.uid.isEmpty() && record.uid != QLatin1String("0"))
        g_tarvelSessionId = record.token;
    return record.uid;
}

QString getHeadPortriatUrl()
{
    const QString uid = g_tarvelUid.value();
    if (uid.isEmpty())
        return QString();
    MNetworkHelper helper;
    const QString url = MServiceConfig::url(
        MServiceConfig::Account,
        QStringLiteral("users/tarveluserinfo/%1.json").arg(MNetworkHelper::encodeValue(uid)));
    // Each request gets its own time limit, so the two together can block for about 20 seconds.
    const QVariantMap reply = MServiceReply::parseMap(helper.getDataByBlock(url, kUserInfoTimeoutMs));
    // A reply without "u_face" clears the stored address, and the redirect target below becomes
    // empty too.
    g_headPortriatUrl = MServiceReply::text(reply, QStringLiteral("u_face"));
    QString location;
    if (!g_headPortriatUrl.isEmpty())
        helper.headByBlock(g_headPortriatUrl.value(), location, kUserInfoTimeoutMs);
    // An address that does not redirect is its own target.
    if (location.isEmpty())
        location = g_headPortriatUrl.value();
    g_headPortriatReurl = location;
    return location;
}
