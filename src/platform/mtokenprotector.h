#pragma once
// Per-user protection of small secrets (the saved session token): bytes protected here can be
// recovered only by the same user on the same machine. A random key, made on first use, is
// kept in an owner-only file of the user's configuration folder; protected bytes carry a
// nonce and an authentication tag (libsodium secretbox), so foreign bytes never unprotect.

#include <QByteArray>
#include <QString>

class MTokenProtector
{
public:
    // Protected form of plain; empty when no key could be made or read.
    static QByteArray protect(const QByteArray &plain);
    // True and the plain bytes when data was protected with this user's key.
    static bool unprotect(const QByteArray &data, QByteArray *plain);

    // The key file: "<config>/tarvel-school/token.key", or the file named by the environment
    // variable TARVEL_TOKEN_KEY_FILE; tests point it at their own folder.
    static QString keyFilePath();
    static void setKeyFilePath(const QString &path);   // empty restores the default
};
