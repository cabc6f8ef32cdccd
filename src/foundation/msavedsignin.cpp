/*
 * Keeps the last sign-in as an XML file and turns it back into a Record. write() builds a new
 * document from the Record, with the texts in Base64 and the token passed through MTokenProtector;
 * read() reverses this, and calls write() itself when the file holds a password element or a token
 * that cannot be unprotected. The uid given to rememberUnsaved() lives only in memory behind a
 * mutex, and a successful write() or any remove() clears it.
 */
#include "msavedsignin.h"

#include "mglobal.h"
#include "mlog.h"
#include "mtokenprotector.h"

#include <QCryptographicHash>
#include <QDomDocument>
#include <QFile>
#include <QMutex>
#include <QSaveFile>

namespace {

// Guards g_unsaved. It is not recursive, so write() and remove() must not hold it when they call
// rememberUnsaved().
QMutex g_unsavedMutex;
QString g_unsaved;

// A missing element gives a null node whose text is empty, so absent fields read as empty strings
// rather than as errors.
QString firstText(const QDomDocument &doc, const QString &tag)
{
    return doc.elementsByTagName(tag).at(0).toElement().text();
}

// Invalid UTF-8 shows up as replacement characters, unless the bytes spell that character
// themselves. For example "6Q==" decodes to the single byte E9, which is no valid UTF-8, and is
// therefore read as the Latin-1 letter é.
QString decodeText(const QString &elementText)
{
    const QByteArray bytes = QByteArray::fromBase64(elementText.trimmed().toLatin1());
    const QString text = QString::fromUtf8(bytes);
    // Bytes that are not UTF-8 come from an earlier version that wrote Latin-1 text.
    if (text.contains(QChar::ReplacementCharacter) && !bytes.contains("\xEF\xBF\xBD"))
        return QString::fromLatin1(bytes);
    return text;
}

QString encodeText(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

void addElement(QDomDocument &doc, QDomElement &parent, const QString &tag, const QString &value)
{
    QDomElement e = doc.createElement(tag);
    e.appendChild(doc.createTextNode(value));
    parent.appendChild(e);
}

} // namespace

QString MSavedSignIn::filePath()
{
    QString path;
    getKidsDataPath(path);
    return path + QStringLiteral("tarvel.xml");
}

QString MSavedSignIn::openIdDigest(const QString &openId)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(openId.toLatin1(), QCryptographicHash::Md5).toHex());
}

// The found check comes first, so the empty record of a missing or unparsable file never matches.
bool MSavedSignIn::belongsToThisInstallation(const Record &record)
{
    return record.found && record.openIdDigest == openIdDigest(g_tarvelOpenid.value());
}

QString MSavedSignIn::decodeToken(const QString &elementText)
{
    const QByteArray bytes = QByteArray::fromBase64(elementText.trimmed().toLatin1());
    QByteArray plain;
    if (!bytes.isEmpty() && MTokenProtector::unprotect(bytes, &plain))
        return QString::fromUtf8(plain);
    return QString::fromLatin1(bytes);
}

MSavedSignIn::Record MSavedSignIn::read(const QString &path)
{
    Record record;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return record;
    QDomDocument doc;
    const bool parsed = doc.setContent(&file);
    file.close();
    if (!parsed)
        return record;
    record.found = true;
    record.account = decodeText(firstText(doc, QStringLiteral("account")));
    record.nickname = decodeText(firstText(doc, QStringLiteral("nickname")));
    record.uid = decodeText(firstText(doc, QStringLiteral("uid")));
    record.openIdDigest = decodeText(firstText(doc, QStringLiteral("openid")));
    const QString tokenText = firstText(doc, QStringLiteral("sessionid"));
    record.token = decodeToken(tokenText);

    // An earlier version kept the typed password and the token in the clear: rewrite the
    // file without them right away.
    const QByteArray tokenBytes = QByteArray::fromBase64(tokenText.trimmed().toLatin1());
    // Only the outcome of unprotect() matters here; the token itself was already decoded above.
    QByteArray ignored;
    // An empty token does not count as plain; otherwise a file saved without a token would be
    // rewritten on each read.
    const bool plainToken = !tokenBytes.isEmpty() && !MTokenProtector::unprotect(tokenBytes, &ignored);
    if (!doc.elementsByTagName(QStringLiteral("password")).isEmpty() || plainToken) {
        MLOG_DEBUG() << "rewriting a saved sign-in of an earlier version";
        // The rewrite drops the password because a Record has no field for it. If writing fails
        // the old file is deleted, so its secrets do not stay on disk; the caller still gets the
        // record read from it.
        if (!write(record, path))
            QFile::remove(path);
    }
    return record;
}

bool MSavedSignIn::write(const Record &record, const QString &path)
{
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                    QStringLiteral("version='1.0'")));
    QDomElement root = doc.createElement(QStringLiteral("kdevelop"));
    doc.appendChild(root);
    QDomElement general = doc.createElement(QStringLiteral("general"));
    root.appendChild(general);
    addElement(doc, general, QStringLiteral("account"), encodeText(record.account));
    addElement(doc, general, QStringLiteral("nickname"), encodeText(record.nickname));
    if (!record.uid.isEmpty())
        addElement(doc, general, QStringLiteral("uid"), encodeText(record.uid));
    // A digest that was read from the file is carried over, so the rewrite in read() does not make
    // a file copied from another installation look like one of this one.
    const QString digest = record.openIdDigest.isEmpty() ? openIdDigest(g_tarvelOpenid.value())
                                                         : record.openIdDigest;
    addElement(doc, general, QStringLiteral("openid"), encodeText(digest));
    // Without this user's protection the token is not stored at all.
    const QByteArray protectedToken =
        record.token.isEmpty() ? QByteArray() : MTokenProtector::protect(record.token.toUtf8());
    if (!record.token.isEmpty() && protectedToken.isEmpty())
        MLOG_WARN() << "the session token cannot be protected; it is not saved";
    addElement(doc, general, QStringLiteral("sessionid"), QString::fromLatin1(protectedToken.toBase64()));

    // The data goes to a temporary file that replaces the target only in commit(), so a failed
    // write leaves the earlier file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        MLOG_WARN() << "cannot write" << path;
        return false;
    }
    file.write(doc.toByteArray(4));
    if (!file.commit()) {
        MLOG_WARN() << "cannot write" << path;
        return false;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // Reached only after a successful commit: the file now holds the sign-in, so the uid kept for
    // this run is no longer needed.
    rememberUnsaved(QString());
    return true;
}

bool MSavedSignIn::remove(const QString &path)
{
    // Cleared before the deletion and whatever its result, since remove() returns false when there
    // is no file.
    rememberUnsaved(QString());
    return QFile::remove(path);
}

void MSavedSignIn::rememberUnsaved(const QString &uid)
{
    QMutexLocker lock(&g_unsavedMutex);
    g_unsaved = uid;
}

QString MSavedSignIn::unsavedUid()
{
    QMutexLocker lock(&g_unsavedMutex);
    return g_unsaved;
}
