/*
 * Routes each command by its action string and handles pushed messages, texts and the history
 * reply; file commands go on to sendFiles(). A text is posted first, then built into a message
 * from the service's reply, stored, and only then announced with newMessage(). Own messages whose
 * row could not be written share one list, m_unstored, which later sends and history imports
 * retry. The manager can be destroyed while a call waits, so a QPointer to it is checked before
 * members are used again.
 */
#include "mquestionmanager.h"

#include "mglobal.h"
#include "mlog.h"
#include "mplatformplugin.h"
#include "mqamessage.h"
#include "mqaprotocol.h"
#include "mservicereply.h"
#include "mdatabasemanager.h"
#include "mwinintent.h"
#include "savequestionmessages.h"

QPointer<MQuestionManager> MQuestionManager::s_instance;

MQuestionManager *MQuestionManager::getInstance(QObject *parent)
{
    // The QPointer turns null when the manager is destroyed, for instance with its parent, so a
    // later call creates a new one instead of returning a dangling pointer. Once a manager exists,
    // parent is ignored.
    if (!s_instance)
        s_instance = new MQuestionManager(parent);
    return s_instance;
}

MQuestionManager::MQuestionManager(QObject *parent)
    : QObject(parent)
{
}

MQuestionManager::~MQuestionManager() = default;

QString MQuestionManager::questionSendAction()
{
    return QStringLiteral("tarvel.intent.action.QUESTION_SEND");
}

QString MQuestionManager::selectFileAction()
{
    return QStringLiteral("tarvel.intent.action.SELECT_FILE");
}

QString MQuestionManager::pushMessageAction()
{
    return QStringLiteral("tarvel.intent.action.QUESTION_PUSH");
}

void MQuestionManager::onRecieveMessage(void *intent)
{
    auto *command = static_cast<MWinIntent *>(intent);
    // The cast checks no type and passes null through, so this test covers a null intent only; the
    // caller must really hand over an MWinIntent.
    if (!command)
        return;
    const QString action = command->getAction();
    if (action == pushMessageAction()) {
        const QString record = savePushedMessage(command->getStringExtra(QStringLiteral("message")));
        // Counted before it is shown: an open conversation showing it takes the one back, and
        // the home screen's count, which never goes below none, ends where it was.
        emit newMessageNumChanged(1);
        emit newMessage(record);
    } else if (action == questionSendAction()) {
        postText(command);
    } else if (action == selectFileAction()) {
        sendFiles(command);
    }
}

void MQuestionManager::importHistory(const QString &reply)
{
    QPointer<MQuestionManager> self(this);
    const int answers = saveQuestionMessages(reply);
    if (!self)
        return;
    // Testing the list first avoids opening the database when nothing is waiting.
    if (!m_unstored.isEmpty()) {
        MDatabaseManager db;
        storeKept(db);
    }
    if (answers > 0)
        emit newMessageNumChanged(answers);
}

void MQuestionManager::storeKept(MDatabaseManager &db)
{
    // Failures are gathered in a new list that replaces the old one after the loop, so the list is
    // not changed while it is walked and the remaining messages keep their order.
    QList<MQaMessage> still;
    for (const MQaMessage &kept : qAsConst(m_unstored)) {
        if (kept.store(db) == MQaMessage::Stored::Failed)
            still.append(kept);
    }
    m_unstored = still;
}

void MQuestionManager::storeOwn(const MQaMessage &message)
{
    MDatabaseManager db;
    // Kept messages go before the new one, so rows are retried in the order they were sent.
    storeKept(db);
    QString reason;
    switch (message.store(db, &reason)) {
    case MQaMessage::Stored::Failed:
        MLOG_WARN() << "sent message" << message.msgId << "not stored:" << reason << "- kept to store later";
        m_unstored.append(message);
        break;
    case MQaMessage::Stored::Replaced:
        MLOG_WARN() << "sent message" << message.msgId << "replaces an older message stored under its id";
        break;
    default:
        break;
    }
}

void MQuestionManager::onUpdateProgressSlot(qint64 send, qint64 total)
{
    // sender() is null when the slot is called directly, which gives an empty name. During an
    // upload it is the helper, named kind::path by sendOneFile(), for example "0::C:/a.png".
    emit updateProgress(sender() ? sender()->objectName() : QString(), send, total);
}

void MQuestionManager::postText(MWinIntent *intent)
{
    // A missing content_type counts as 0, so only an explicit other value is turned away.
    if (intent->getIntExtra(QStringLiteral("content_type"), 0) != 0)
        return;
    const QString content = intent->getStringExtra(QStringLiteral("content"));
    const QString appId = intent->getStringExtra(QStringLiteral("app_id"));
    const QString questionId = intent->getStringExtra(QStringLiteral("question_id"));

    QPointer<MQuestionManager> self(this);
    // The intent may be gone once the post returns, so its texts are read beforehand and the
    // result is written only if it still exists.
    QPointer<MWinIntent> command(intent);
    const QByteArray reply = MQaProtocol::post(MQaProtocol::textPostBody(questionId, g_tarvelUid.value(), content));
    if (!self)
        return;
    // appId may itself hold a title and a picture joined by the separator, so question 12 with
    // title T and picture P splits into "12", "T" and "P".
    const QString record = saveSentTextMessage(reply, content, QStringLiteral("0"),
                                               questionId + MQaProtocol::idSeparator() + appId);
    // The editor box reads the outcome after this call and puts a failed text back.
    if (command)
        command->putExtra(QStringLiteral("result"), record.isNull() ? 0 : 1);
    if (record.isNull()) {
        MPlatformPlugin::getInstance()->toast(tr("Sending failed, please try again"), 0);
        return;
    }
    emit newMessage(record);
    if (!reply.isEmpty())
        MPlatformPlugin::getInstance()->toast(tr("Post the successful"), 0);
}

QString MQuestionManager::saveSentTextMessage(const QByteArray &reply, const QString &text,
                                              const QString &contentType, const QString &combinedId)
{
    const QVariantMap map = MServiceReply::parseMap(reply);
    if (!MQaProtocol::isPostSuccess(map))
        return QString();
    // The reply gives the id, rev_id, status and the file columns; title and picture come
    // from the combined id when it has them.
    MQaMessage m = MQaMessage::ownMessage(map);
    const QStringList parts = combinedId.split(MQaProtocol::idSeparator());
    m.questionId = parts.value(0).trimmed().toLongLong();
    if (parts.size() > 1)
        m.msgTitle = parts.at(1);
    if (parts.size() > 2)
        m.facePath = parts.at(2);
    // Message 12 of question 12 opens the question and gets "1"; message 15 of question 12 gets
    // "0".
    m.isFirst = m.msgId == m.questionId ? QStringLiteral("1") : QStringLiteral("0");
    m.msgContent = text;
    m.msgType = contentType;

    // A failed write does not fail the send: the record is still returned, and postText() reports
    // success.
    storeOwn(m);
    return m.record(m.userFace);
}
