/*
 * Seals bytes with a secret key kept in a file and opens them again. protect() joins a magic, a
 * random nonce and the sealed box; unprotect() cuts the data at the same offsets, so the two must
 * change together. Both get the key from loadKey(), which asks keyFilePath() on each call, so a
 * changed path counts from the next call. Failures come back as an empty array or false, without a
 * reason.
 */
#include "mtokenprotector.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>

#include <sodium.h>

namespace {

const QByteArray kMagic("TVP1");

// Guards g_keyFileOverride. It is not recursive, so keyFilePath() must not be called while it is
// held.
QMutex g_keyMutex;
QString g_keyFileOverride;

bool sodiumReady()
{
    // Runs once per process; sodium_init() returns 1 when the library was already initialised,
    // which counts as ready.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Reads the key, or makes and stores a new one when the file does not exist.
QByteArray loadKey()
{
    const QString path = MTokenProtector::keyFilePath();
    QFile f(path);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray();
        // Asks for one byte more than a key has, so a longer file yields 33 bytes and is refused
        // instead of being cut to 32.
        const QByteArray key = f.read(crypto_secretbox_KEYBYTES + 1);
        return key.size() == int(crypto_secretbox_KEYBYTES) ? key : QByteArray();
    }
    // Only a folder made here is set owner-only; an existing one keeps its mode.
    const QString dir = QFileInfo(path).absolutePath();
    const bool existed = QFileInfo(dir).isDir();
    if (!QDir().mkpath(dir))
        return QByteArray();
    if (!existed)
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(key.data()));
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return QByteArray();
    // Set before the key is written, so its bytes do not lie in a file with wider permissions.
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    out.write(key);
    // commit() also fails after a failed write, and the final name appears only when the whole key
    // is stored.
    if (!out.commit())
        return QByteArray();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return key;
}

} // namespace

QString MTokenProtector::keyFilePath()
{
    QMutexLocker lock(&g_keyMutex);
    if (!g_keyFileOverride.isEmpty())
        return g_keyFileOverride;
    const QString env = qEnvironmentVariable("TARVEL_TOKEN_KEY_FILE");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/tarvel-school/token.key");
}

void MTokenProtector::setKeyFilePath(const QString &path)
{
    QMutexLocker lock(&g_keyMutex);
    g_keyFileOverride = path;
}

QByteArray MTokenProtector::protect(const QByteArray &plain)
{
    if (!sodiumReady())
        return QByteArray();
    QByteArray key = loadKey();
    if (key.isEmpty())
        return QByteArray();
    QByteArray out = kMagic;
    QByteArray nonce(crypto_secretbox_NONCEBYTES, Qt::Uninitialized);
    // Each call needs a new nonce: secretbox loses its secrecy when one is repeated under the same
    // key.
    randombytes_buf(nonce.data(), size_t(nonce.size()));
    out += nonce;
    QByteArray box(plain.size() + int(crypto_secretbox_MACBYTES), Qt::Uninitialized);
    crypto_secretbox_easy(reinterpret_cast<unsigned char *>(box.data()),
                          reinterpret_cast<const unsigned char *>(plain.constData()),
                          quint64(plain.size()),
                          reinterpret_cast<const unsigned char *>(nonce.constData()),
                          reinterpret_cast<const unsigned char *>(key.constData()));
    sodium_memzero(key.data(), size_t(key.size()));
    return out + box;
}

bool MTokenProtector::unprotect(const QByteArray &data, QByteArray *plain)
{
    const int head = kMagic.size() + int(crypto_secretbox_NONCEBYTES);
    // With 4 bytes of magic, 24 of nonce and 16 of tag, the shortest valid input is 44 bytes and
    // holds empty plain bytes. The check keeps the size of out from going negative.
    if (!sodiumReady() || !data.startsWith(kMagic) || data.size() < head + int(crypto_secretbox_MACBYTES))
        return false;
    // An unreadable key means nothing can be recovered; never make a new key here.
    if (!QFileInfo::exists(keyFilePath()))
        return false;
    QByteArray key = loadKey();
    if (key.isEmpty())
        return false;
    const QByteArray nonce = data.mid(kMagic.size(), int(crypto_secretbox_NONCEBYTES));
    const QByteArray box = data.mid(head);
    QByteArray out(box.size() - int(crypto_secretbox_MACBYTES), Qt::Uninitialized);
    const bool ok = crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(out.data()),
                                               reinterpret_cast<const unsigned char *>(box.constData()),
                                               quint64(box.size()),
                                               reinterpret_cast<const unsigned char *>(nonce.constData()),
                                               reinterpret_cast<const unsigned char *>(key.constData()))
        == 0;
    sodium_memzero(key.data(), size_t(key.size()));
    // The caller's bytes are replaced only after the tag has matched; a null plain just tests the
    // data.
    if (ok && plain)
        *plain = out;
    return ok;
}
