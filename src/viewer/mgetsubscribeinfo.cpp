/*
 * One call fetches the JSON reply, sorts out the unusable ones, downloads both pictures and joins
 * the fields into one string. It blocks its caller while a local event loop runs, so this object
 * may be destroyed during any of the waits. info is written only at the very end, so every result
 * other than Filled leaves it empty.
 */
#include "mgetsubscribeinfo.h"

#include "mglobal.h"
#include "mlog.h"
#include "mnetworkhelper.h"
#include "mnotifier.h"
#include "mplatformplugin.h"
#include "mservicereply.h"
#include "mtimeouts.h"
#include "urltofilename.h"

#include <QDir>
#include <QPointer>

namespace {
const int kRequestTimeoutMs = 60000;
const QString kSeparator = QStringLiteral("@?@");
} // namespace

MGetSubscribeInfo::MGetSubscribeInfo(QObject *parent)
    : QObject(parent)
{
}

MGetSubscribeInfo::~MGetSubscribeInfo() = default;

QString MGetSubscribeInfo::packedValue(const QString &value)
{
    // A time such as "8:00" becomes "8：00" and stays a single field once the offer is joined with
    // colons.
    QString packed = value;
    packed.remove(kSeparator);
    packed.replace(QLatin1Char(':'), QChar(0xFF1A));
    return packed;
}

QString MGetSubscribeInfo::localPicturePath(const QString &address)
{
    // No slash is added after the data root, so the root has to end with one.
    return getDataRootPath() + QStringLiteral("picture/") + urlToFileName(address);
}

int MGetSubscribeInfo::getSubscribeInfo(QString &info, const QString &url)
{
    info.clear();
    QPointer<MGetSubscribeInfo> self(this);
    auto *helper = new MNetworkHelper(this);
    connect(MPlatformPlugin::getInstance()->getNotifier(), &MNotifier::progressDialogDismissed, helper,
            &MNetworkHelper::timeout);
    const int limit = MTimeouts::effective(kRequestTimeoutMs);
    const QByteArray body = helper->getDataByBlock(url, limit);
    // The helper is a child of this object and is destroyed with it, so after a wait nothing may
    // be touched, not even for deleteLater(), until self has been checked.
    if (!self)
        return NoReply;
    if (body.isEmpty()) {
        helper->deleteLater();
        return NoReply;
    }
    const QVariant parsed = MServiceReply::parse(body);
    if (parsed.type() != QVariant::Map) {
        MLOG_WARN() << "subscribing information is not an object" << url;
        helper->deleteLater();
        return NoReply;
    }
    const QVariantMap reply = parsed.toMap();
    // A reply without a status gives 0 here and goes on as usable.
    if (reply.value(QStringLiteral("status")).toInt() == 404) {
        helper->deleteLater();
        return NotFound;
    }

    QDir().mkpath(getDataRootPath() + QStringLiteral("picture"));
    const QVariantMap data = reply.value(QStringLiteral("data")).toMap();
    QStringList parts;
    parts << packedValue(MServiceReply::text(data, QStringLiteral("cat_explain")));
    for (const char *key : {"img_path", "icon_path"}) {
        const QString address = MServiceReply::text(data, QString::fromLatin1(key));
        const QString path = localPicturePath(address);
        // The path is passed even when the download fails: the dialog drops a picture that
        // does not load.
        if (!urlToFileName(address).isEmpty())
            helper->downloadFileByBlock(address, path, limit);
        if (!self)
            return NoReply;
        // A path is added even for an empty address, which keeps the positions fixed: explanation
        // 0, pictures 1 and 2, offers from 3 on.
        parts << path;
    }
    const QVariantList prices = data.value(QStringLiteral("prices")).toList();
    for (const QVariant &entry : prices) {
        const QVariantMap offer = entry.toMap();
        QStringList fields;
        // Each offer gives five fields in this order, joined by four colons, even when some values
        // are empty.
        for (const char *key : {"time_quantum_name", "time_quantum", "subscribe_price", "unit", "introduction"})
            fields << packedValue(MServiceReply::text(offer, QString::fromLatin1(key)));
        parts << fields.join(QLatin1Char(':'));
    }
    info = parts.join(kSeparator);
    helper->deleteLater();
    return Filled;
}
