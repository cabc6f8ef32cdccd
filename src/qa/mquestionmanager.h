#pragma once
// The one object that exchanges messages with the questions-and-answers service for the
// conversation views: it posts the pupil's texts, checks, uploads and posts files, stores
// what was sent and what the push channel delivers, and tells the view what to draw. The
// home screen creates it as its child at start-up; the views reach it through getInstance().
//
// Commands arrive as MWinIntent objects through onRecieveMessage() over a direct connection;
// every exchange waits in a nested event loop, so a command that arrives meanwhile runs at once.
//
// The push channel is not built: nothing in the client delivers its command yet, and no
// listener is added for it. Its action is pushMessageAction(); a channel hands over the JSON
// text of one message object in the string extra "message".

#include "mqamessage.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class MDatabaseManager;
struct QaMediaPreview;
class MWinIntent;

class MQuestionManager : public QObject
{
    Q_OBJECT
public:
    // The process's manager; created with parent when none exists (the home screen passes
    // itself, later callers nothing).
    static MQuestionManager *getInstance(QObject *parent = nullptr);
    ~MQuestionManager() override;

    static QString questionSendAction();   // "tarvel.intent.action.QUESTION_SEND"
    static QString selectFileAction();     // "tarvel.intent.action.SELECT_FILE"
    static QString pushMessageAction();    // "tarvel.intent.action.QUESTION_PUSH"

    // Attachment kind: 0 picture, 1 flash, 2 audio, 3 video, 4 package, 5 apk, 6 other file.
    // Message type code: 0 other file or apk, 1 package, 2 picture, 3 audio, 4 video, 5 flash.
    enum Preparation { NoPreparation, PictureThumbnail, VideoThumbnail, VoiceTime };
    // The kind and code an editor's file_type starts with (an unknown one: other file).
    static void startingKindAndCode(int fileType, int &kind, int &code);
    // Sets kind and code from the path's suffix (case-sensitive) when the suffix is known;
    // returns the preparation the file gets before its upload.
    static Preparation classify(const QString &path, int &kind, int &code);

    // Stores an own text after its post; the message record, or a null text when the reply
    // does not report success (nothing is stored then).
    QString saveSentTextMessage(const QByteArray &reply, const QString &text,
                                const QString &contentType, const QString &combinedId);
    // Posts an uploaded or already held file as a message and stores it; the file's address
    // (service address, or the local path when the service had it), or a null text when the
    // post failed. An empty md5 means the reply is the upload's, whose digest and address
    // are used.
    QString postFileMessage(const QByteArray &reply, const QString &path, int code, int kind,
                            const QString &appId, const QString &title,
                            const QString &questionId, const QString &md5,
                            const QString &thumb, const QString &time);

    // Stores the history reply the home screen fetched; the teachers' answers new to this
    // client are counted on the home screen's tile (newMessageNumChanged).
    void importHistory(const QString &reply);

public slots:
    // Runs one command; intent points to an MWinIntent that lives during the call only.
    void onRecieveMessage(void *intent);
    // Relays the progress of the uploading HTTP object under its object name.
    void onUpdateProgressSlot(qint64 send, qint64 total);

signals:
    void newMessage(const QString &record);
    void updateProgress(const QString &name, qint64 send, qint64 total);
    void changeAccessoryObjectName(const QString &old, const QString &now);
    void sendFile(int type, const QString &str, const QString &app_id, const QString &question_id,
                  bool isUploaded, const QString &thumb, const QString &time);
    void newMessageNumChanged(int count);

private:
    explicit MQuestionManager(QObject *parent);

    void postText(MWinIntent *intent);
    void sendFiles(MWinIntent *intent);
    // Reads a picture's or a video's thumbnail and a video's length on a worker while the
    // conversation goes on; preview stays empty when the reader does not answer in time.
    // False when the manager was destroyed during the wait.
    bool waitForPreview(const QString &path, bool video, QaMediaPreview &preview);
    // Reads a file's MD5 (32 lowercase hex digits, empty when it cannot be read) on a worker
    // while the conversation goes on. False when the manager was destroyed during the wait.
    bool waitForDigest(const QString &path, QString &md5);
    // One path of a file command: digest, check, upload and post. False when the manager
    // was destroyed during a wait.
    bool sendOneFile(const QString &path, int kind, int code, const QString &appId,
                     const QString &title, const QString &questionId, const QString &thumb,
                     const QString &time);
    // Stores a message the pupil sent. One whose row cannot be written (a full or locked
    // database) is logged with the reason and kept, and written with the next message or
    // history: the conversation already shows it, and nothing the pupil sent is dropped.
    void storeOwn(const MQaMessage &message);
    void storeKept(MDatabaseManager &db);

    QList<MQaMessage> m_unstored;

    static QPointer<MQuestionManager> s_instance;
};
