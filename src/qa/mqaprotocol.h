#pragma once
// The questions-and-answers service as the client speaks it: the addresses and form bodies
// of its exchanges, the limits of each wait, the stored text form of message texts and the
// names of the files kept in the "qa/" folder under the data root. Used by the message
// importers and the question manager; holds no state.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class MQaProtocol
{
public:
    // Stored text form: the UTF-8 bytes of a text held one byte per character. widen() makes
    // it from a text, narrow() gives the text back. Plain ASCII is the same in both forms.
    static QString widen(const QString &text);
    static QString narrow(const QString &stored);

    // Addresses on the questions-and-answers service; every value is percent-encoded.
    static QString historyUrl(const QString &uid);
    static QString sendUrl();
    static QString uploadCheckUrl(const QString &uid, const QString &md5);
    static QString uploadUrl(const QString &uid);
    // Form bodies of the two posts (utype is always 0).
    static QByteArray textPostBody(const QString &questionId, const QString &uid, const QString &text);
    static QByteArray filePostBody(const QString &questionId, const QString &uid, int code,
                                   const QString &md5);
    // Posts a form body to "online/send.json" (waits at most postTimeoutMs); the reply body.
    static QByteArray post(const QByteArray &body);
    // A post succeeded when the reply's "status" reads "200".
    static bool isPostSuccess(const QVariantMap &reply);
    // Reads a message id (a JSON number or a numeric string); 0 when missing or not a number.
    static qint64 idValue(const QVariantMap &map, const QString &key);

    // Limits of the waits, in ms, before MTimeouts applies its cap.
    static int postTimeoutMs() { return 6000; }
    static int uploadCheckTimeoutMs() { return 6000; }
    static int uploadStallTimeoutMs() { return 60000; }   // without any progress
    static int faceTimeoutMs() { return 30000; }

    // The "qa/" folder under the data root, ending in "/"; created when missing, owner-only
    // (0700): it holds the pupil's own pictures, recordings and screenshots.
    static QString folder();
    // Makes a file the client wrote for the pupil readable by its owner only (0600).
    static void keepOwnerOnly(const QString &file);
    // True for a name that is one path piece: not empty, not "." or "..", no "/".
    static bool isSinglePiece(const QString &name);
    // The folder + name when name is a single piece; an empty text otherwise, so nothing is
    // fetched, copied or deleted under a name the service made up.
    static QString filePath(const QString &name);

    // The file a sender's face is kept in: the part of its redirect target after the first
    // "//" (up to a further "//"), with every "/" removed.
    static QString senderFaceName(const QString &redirectTarget);
    // The text after the last "/" (a file address's name, the own face's name).
    static QString lastPiece(const QString &address);
    // The thumbnail of a file: its name up to the first ".", "_", a digest of the whole path
    // or address, and "_thumb.jpg" ("/p/a.b.jpg" gives "a_<digest>_thumb.jpg"). Two files
    // that share a short name (cat.jpg in two folders, 2024.01.05.jpg and 2024.02.10.jpg)
    // never share a thumbnail.
    static QString thumbnailName(const QString &fileNameOrAddress);
    // The local copy of a sent file is kept only for a service address (http or https);
    // only such an address is fetched.
    static bool isServiceAddress(const QString &address);
    // A stored send time: ten characters of date, one separator, then the time (ISO 8601);
    // invalid when it cannot be read.
    static QDateTime sendDateTime(const QString &stored);

    // Message record: the twelve fields joined by ":@:".
    static QString recordSeparator() { return QStringLiteral(":@:"); }
    // The separator of the combined id and the editor's app_id.
    static QString idSeparator() { return QStringLiteral("@:@"); }
};
