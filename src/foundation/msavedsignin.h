#pragma once
// The saved sign-in "tarvel.xml" in the user folder: the last successful sign-in of this
// installation, so the next start needs no new sign-in while the session lives. Values are
// Base64 of UTF-8 text; the session token is protected for the current user; the file carries
// a digest of the installation's open-id so a copy from elsewhere is recognised.

#include <QString>

class MSavedSignIn
{
public:
    struct Record {
        bool found = false;       // the file was read and parsed
        QString account;
        QString nickname;
        QString uid;
        QString openIdDigest;     // the stored digest of the client open-id
        QString token;
    };

    // "<user folder>/tarvel.xml"
    static QString filePath();
    // The file's record; an empty one when it is missing or not XML. A file from an earlier
    // version (a typed password, a token in the clear) is rewritten in the current form.
    static Record read(const QString &path = filePath());
    // Writes the record (its openIdDigest, or this installation's when empty) through a save
    // file, owner-only. The token is stored only protected. False when it cannot be written.
    static bool write(const Record &record, const QString &path = filePath());
    // Deletes the file and forgets a sign-in that could not be saved (signing out).
    static bool remove(const QString &path = filePath());

    // The lowercase hexadecimal MD5 digest of an open-id taken as Latin-1 bytes.
    static QString openIdDigest(const QString &openId);
    // True when the record was written by this installation (digest of g_tarvelOpenid).
    static bool belongsToThisInstallation(const Record &record);

    // Reading a "sessionid" element: Base64, then unprotected when it was protected for this
    // user, else the bytes themselves (earlier versions stored the token in the clear).
    static QString decodeToken(const QString &elementText);

    // A sign-in whose file could not be written stays known for this run.
    static void rememberUnsaved(const QString &uid);
    static QString unsavedUid();
};
