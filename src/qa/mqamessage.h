#pragma once
// One stored questions-and-answers message: the 23 columns of an "aqlist" row, held as plain
// text. The row and the message record carry the stored text form (MQaProtocol::widen); the
// fields here are compared and turned into file names as they are.

#include <QString>
#include <QVariantList>
#include <QVariantMap>

class MDatabaseManager;

class MQaMessage
{
public:
    qint64 msgId = 0;
    qint64 questionId = 0;
    QString senderId;
    QString isFirst;
    QString revId;
    QString msgTitle;
    QString msgContent;
    QString msgType;
    QString userType;
    QString status;
    QString sendTime;
    QString ucUid;
    QString userName;
    QString userEmail;
    QString fileName;
    QString fileMd5;
    QString filePath;
    QString fileSize;
    QString fileType;
    QString userFace;
    QString fileThumbImg;
    QString filePlayTime;
    QString facePath;

    // A message object of the service (history element, pushed message), owned by ucUid.
    static MQaMessage fromObject(const QVariantMap &object, const QString &ucUid);
    // "yyyy-MM-dd hh:mm:ss" of the current local time: the send time of own messages.
    static QString currentSendTime();
    // The signed-in user's own message from the service's post reply: the reply's columns,
    // with the user as sender and owner, the user's name and face, and sent now.
    static MQaMessage ownMessage(const QVariantMap &reply);

    // The 23 bound values in column order, texts widened.
    QVariantList rowValues() const;
    // Inserts the row; false when it failed (a known msg_id, or a database error).
    bool insert(MDatabaseManager &db) const;

    // What store() did with the row.
    enum class Stored { Added, Known, Replaced, Failed };
    // Stores the row. A row that already holds this msg_id stays when it is this message
    // (same owner, question, sender, text and file); another message under that id gives
    // way to this one, since this reply is the newer word of the service. On failure, error
    // gets the database's reason.
    Stored store(MDatabaseManager &db, QString *error = nullptr) const;
    // The message record with the given face field, texts widened and escaped as the
    // database's message rows are (MDatabaseManager::splitRecord reads it).
    QString record(const QString &face) const;

    // Writes a face row (address, redirect target, local path); a known address is ignored
    // by the table and reported as success. The two addresses are stored widened, like the
    // messages' user_face they are matched with; the path as it is, for opening the file.
    static bool insertFace(MDatabaseManager &db, const QString &url, const QString &reurl,
                           const QString &path);
};
