/*
 * Builds the addresses and form bodies for the question service, converts texts to and from their
 * stored form, and names the local files. The address builders percent-encode their values and go
 * through qaUrl() for the service's base. File names derived from service data should pass through
 * filePath(), which refuses a name that is not one path piece and otherwise puts it in folder().
 * Every method is static and keeps nothing between calls.
 */
#include "mqaprotocol.h"

#include "mglobal.h"
#include "mnetworkhelper.h"
#include "mserviceconfig.h"
#include "mservicereply.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString qaUrl(const QString &path)
{
    return MServiceConfig::url(MServiceConfig::QuestionsAnswers, path);
}

QString enc(const QString &value)
{
    return MNetworkHelper::encodeValue(value);
}

} // namespace

// The letter U+00E9 has the UTF-8 bytes C3 A9 and becomes the two characters U+00C3 U+00A9.
// Widening twice would encode those again, so each text must be widened once.
QString MQaProtocol::widen(const QString &text)
{
    // Never a null text: a null value would be stored as NULL and match no select.
    const QString stored = QString::fromLatin1(text.toUtf8());
    return stored.isNull() ? QString(QLatin1String("")) : stored;
}

// Only for widened text: characters above U+00FF have no Latin-1 byte and would be lost.
QString MQaProtocol::narrow(const QString &stored)
{
    return QString::fromUtf8(stored.toLatin1());
}

QString MQaProtocol::historyUrl(const QString &uid)
{
    return qaUrl(QStringLiteral("online/messages.json?uid=%1&utype=0&p=1&size=100").arg(enc(uid)));
}

QString MQaProtocol::sendUrl()
{
    return qaUrl(QStringLiteral("online/send.json"));
}

QString MQaProtocol::uploadCheckUrl(const QString &uid, const QString &md5)
{
    // Both values go into one arg() call. With chained calls, an encoded "/" in uid, "%2F", would
    // be taken for the marker %2.
    return qaUrl(QStringLiteral("online/isupload.json?uid=%1&md5=%2").arg(enc(uid), enc(md5)));
}

QString MQaProtocol::uploadUrl(const QString &uid)
{
    return qaUrl(QStringLiteral("online/uploadfile.json?uid=%1").arg(enc(uid)));
}

QByteArray MQaProtocol::textPostBody(const QString &questionId, const QString &uid, const QString &text)
{
    return MNetworkHelper::formBody({{QStringLiteral("pid"), questionId},
                                     {QStringLiteral("uid"), uid},
                                     {QStringLiteral("utype"), QStringLiteral("0")},
                                     {QStringLiteral("type"), QStringLiteral("0")},
                                     {QStringLiteral("message"), text}});
}

// Carries the file's md5 in sfile, not its content.
QByteArray MQaProtocol::filePostBody(const QString &questionId, const QString &uid, int code,
                                     const QString &md5)
{
    return MNetworkHelper::formBody({{QStringLiteral("pid"), questionId},
                                     {QStringLiteral("uid"), uid},
                                     {QStringLiteral("utype"), QStringLiteral("0")},
                                     {QStringLiteral("type"), QString::number(code)},
                                     {QStringLiteral("sfile"), md5}});
}

QByteArray MQaProtocol::post(const QByteArray &body)
{
    MNetworkHelper helper;
    return helper.postDataByBlock(sendUrl(), body, postTimeoutMs());
}

bool MQaProtocol::isPostSuccess(const QVariantMap &reply)
{
    return MServiceReply::text(reply, QStringLiteral("status")) == QLatin1String("200");
}

qint64 MQaProtocol::idValue(const QVariantMap &map, const QString &key)
{
    // toLongLong() gives 0 for text it cannot read or a number out of range, so callers cannot
    // tell these from a real id of 0.
    return MServiceReply::text(map, key).trimmed().toLongLong();
}

QString MQaProtocol::folder()
{
    // The name is appended directly, so the root must end in a separator.
    const QString root = getDataRootPath();
    // The whole path: the data root may have been emptied since it was first named.
    const QString folder = root + QStringLiteral("qa");
    QDir().mkpath(folder);
    // Set on every call, after mkpath(), which creates folders with default permissions. The
    // owner's execute bit is needed to enter the folder.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder + QLatin1Char('/');
}

void MQaProtocol::keepOwnerOnly(const QString &file)
{
    if (!file.isEmpty() && QFileInfo(file).isFile())
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

bool MQaProtocol::isSinglePiece(const QString &name)
{
    // The zero character is refused because system calls end a name there and would open a
    // different one from the name checked.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString MQaProtocol::filePath(const QString &name)
{
    return isSinglePiece(name) ? folder() + name : QString();
}

QString MQaProtocol::senderFaceName(const QString &redirectTarget)
{
    const QString separator = QStringLiteral("//");
    QString rest = redirectTarget.section(separator, 1, 1);
    return rest.remove(QLatin1Char('/'));
}

QString MQaProtocol::lastPiece(const QString &address)
{
    // A text without "/" comes back whole; one that ends in "/" gives an empty text.
    return address.section(QLatin1Char('/'), -1);
}

QString MQaProtocol::thumbnailName(const QString &fileNameOrAddress)
{
    // Sixteen hex digits are the first eight bytes of the digest. It depends on the input alone,
    // so the name can be worked out again later without being stored.
    const QByteArray digest =
        QCryptographicHash::hash(fileNameOrAddress.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return lastPiece(fileNameOrAddress).section(QLatin1Char('.'), 0, 0) + QLatin1Char('_')
        + QString::fromLatin1(digest) + QStringLiteral("_thumb.jpg");
}

bool MQaProtocol::isServiceAddress(const QString &address)
{
    return address.startsWith(QLatin1String("http://")) || address.startsWith(QLatin1String("https://"));
}

QDateTime MQaProtocol::sendDateTime(const QString &stored)
{
    QString iso = stored;
    // "2024-01-05 10:20:30" becomes "2024-01-05T10:20:30". The size test keeps index 10 inside the
    // text; shorter texts are parsed unchanged.
    if (iso.size() > 10)
        iso[10] = QLatin1Char('T');
    return QDateTime::fromString(iso, Qt::ISODate);
}
