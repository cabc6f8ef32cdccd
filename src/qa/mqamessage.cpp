/*
 * Builds question-and-answer messages from service objects and writes them to the aqlist table.
 * fromObject() fills the fields, ownMessage() then overrides those that describe the user, and
 * rowValues() turns the result into bound values for insert() and store(). The column list,
 * rowValues(), the identity indexes and the update statement all depend on one column order, so a
 * change to one must be made in the others. record() makes a separate joined text form with fewer
 * fields.
 */
#include "mqamessage.h"

#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mqaprotocol.h"
#include "mservicereply.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

// Reduces a flag to "1" or "0" whatever type it arrived as. The strings "true" and " 2 " give "1",
// while "0" and "abc" give "0"; a missing key is an invalid variant, which the default branch
// reads as 0.
QString truthText(const QVariant &value)
{
    switch (value.type()) {
    case QVariant::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QVariant::String: {
        const QString t = value.toString().trimmed();
        return (t == QLatin1String("true") || t.toLongLong() != 0) ? QStringLiteral("1")
                                                                    : QStringLiteral("0");
    }
    default:
        return value.toDouble() != 0 ? QStringLiteral("1") : QStringLiteral("0");
    }
}

} // namespace

MQaMessage MQaMessage::fromObject(const QVariantMap &o, const QString &ucUid)
{
    const auto text = [&o](const char *key) { return MServiceReply::text(o, QLatin1String(key)); };
    MQaMessage m;
    m.msgId = MQaProtocol::idValue(o, QStringLiteral("msg_id"));
    m.questionId = MQaProtocol::idValue(o, QStringLiteral("question_id"));
    m.senderId = text("sender_id");
    m.isFirst = truthText(o.value(QStringLiteral("isfirst")));
    m.revId = text("rev_id");
    m.msgTitle = text("msg_title");
    m.msgContent = text("msg_content");
    m.msgType = text("msg_type");
    m.userType = text("user_type");
    m.status = text("status");
    m.sendTime = text("send_time");
    // The owner comes from the caller, not from the object.
    m.ucUid = ucUid;
    m.userName = text("user_name");
    m.userEmail = text("user_email");
    m.fileName = text("file_name");
    m.fileMd5 = text("file_md5");
    m.filePath = text("file_path");
    m.fileSize = text("file_size");
    m.fileType = text("file_type");
    m.userFace = text("user_face");
    m.fileThumbImg = text("file_thumb_img");
    m.filePlayTime = text("file_play_time");
    m.facePath = text("face_path");
    return m;
}

QString MQaMessage::currentSendTime()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

MQaMessage MQaMessage::ownMessage(const QVariantMap &reply)
{
    // fromObject() has set ucUid to the signed-in user, so the sender can be copied from it on the
    // next line.
    MQaMessage m = fromObject(reply, g_tarvelUid.value());
    m.senderId = m.ucUid;
    // The same value the post bodies send as utype.
    m.userType = QStringLiteral("0");
    m.sendTime = currentSendTime();
    m.userName = g_userName.value();
    m.userEmail = QString();
    m.userFace = g_headPortriatUrl.value();
    return m;
}

QVariantList MQaMessage::rowValues() const
{
    // The ids stay numbers and the 21 texts follow in the order of kColumns; a swapped pair would
    // still bind and end up in the wrong columns.
    QVariantList values{msgId, questionId};
    for (const QString *t : {&senderId, &isFirst, &revId, &msgTitle, &msgContent, &msgType,
                             &userType, &status, &sendTime, &ucUid, &userName, &userEmail,
                             &fileName, &fileMd5, &filePath, &fileSize, &fileType, &userFace,
                             &fileThumbImg, &filePlayTime, &facePath})
        values.append(MQaProtocol::widen(*t));
    return values;
}

namespace {

// Also used by the select in store(), so a result column has the same index as its value in
// rowValues().
const QString kColumns = QStringLiteral(
    "msg_id, question_id, sender_id, isfirst, rev_id, msg_title, msg_content, msg_type, user_type, "
    "status, send_time, uc_uid, user_name, user_email, file_name, file_md5, file_path, file_size, "
    "file_type, user_face, file_thumb_img, file_play_time, face_path");

QString insertStatement()
{
    return QStringLiteral("insert into aqlist (%1) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                          "?, ?, ?, ?, ?)")
        .arg(kColumns);
}

// The columns that tell one message from another under the same msg_id, as indexes into
// rowValues(): question_id, sender_id, msg_content, uc_uid, file_md5.
const int kIdentity[] = {1, 2, 6, 11, 15};

} // namespace

bool MQaMessage::insert(MDatabaseManager &db) const
{
    bool ok = false;
    db.execSql(insertStatement(), &ok, rowValues());
    return ok;
}

// Tries the insert first and looks for a row with this id only when that fails. A row that matches
// on the identity columns is left untouched, even if its status or user name differs.
MQaMessage::Stored MQaMessage::store(MDatabaseManager &db, QString *error) const
{
    const QVariantList values = rowValues();
    bool ok = false;
    QSqlQuery inserted = db.execSql(insertStatement(), &ok, values);
    if (ok)
        return Stored::Added;
    // Kept before the select runs, since it is what the caller gets when no row holds this id and
    // the insert failed for another reason.
    const QString reason = inserted.lastError().text();
    QSqlQuery held = db.execSql(QStringLiteral("select %1 from aqlist where msg_id = ?").arg(kColumns), &ok, {msgId});
    if (!ok || !held.next()) {
        if (error)
            *error = reason;
        return Stored::Failed;
    }
    bool same = true;
    // Compared as text, so the column type the database returns for question_id does not matter.
    // Both sides are in widened form.
    for (int column : kIdentity)
        same = same && held.value(column).toString() == values.at(column).toString();
    if (same)
        return Stored::Known;
    // Ends the select so that it no longer holds the table while the update writes to it.
    held.finish();
    // The update sets 22 columns and names msg_id last, in its where clause, so the first value
    // moves to the end.
    QVariantList update = values.mid(1);
    update.append(msgId);
    QSqlQuery replaced = db.execSql(
        QStringLiteral("update aqlist set question_id = ?, sender_id = ?, isfirst = ?, rev_id = ?, msg_title = ?, "
                       "msg_content = ?, msg_type = ?, user_type = ?, status = ?, send_time = ?, uc_uid = ?, "
                       "user_name = ?, user_email = ?, file_name = ?, file_md5 = ?, file_path = ?, file_size = ?, "
                       "file_type = ?, user_face = ?, file_thumb_img = ?, file_play_time = ?, face_path = ? "
                       "where msg_id = ?"),
        &ok, update);
    if (ok)
        return Stored::Replaced;
    if (error)
        *error = replaced.lastError().text();
    return Stored::Failed;
}

// The two ids are plain digits and go in as they are; the other ten fields are escaped one by one
// before the join, which gives twelve. The face comes from the argument, not from userFace or
// facePath.
QString MQaMessage::record(const QString &face) const
{
    QStringList fields{QString::number(msgId), QString::number(questionId)};
    for (const QString &t : {msgTitle, sendTime, msgContent, userType, fileName, filePath, face,
                             fileType, fileThumbImg, filePlayTime})
        fields.append(MDatabaseManager::escapeRecordField(MQaProtocol::widen(t)));
    return fields.join(MQaProtocol::recordSeparator());
}

bool MQaMessage::insertFace(MDatabaseManager &db, const QString &url, const QString &reurl,
                            const QString &path)
{
    bool ok = false;
    // Values are bound, so quotes in an address need no escaping.
    db.execSql(QStringLiteral("insert into headportriat (url, reurl, path) values (?, ?, ?)"), &ok,
               {MQaProtocol::widen(url), MQaProtocol::widen(reurl), path});
    return ok;
}
