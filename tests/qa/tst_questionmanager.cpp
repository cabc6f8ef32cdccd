/*
 * Drives the manager singleton end to end: intents go in, and the results are read from the
 * requests the local service recorded, from signals caught by spies and from the rows of the
 * aqlist table. Member fields hold what the service answers next, so a test sets them before it
 * sends. A file passes through a check by digest, an upload if the service does not hold it, a
 * post, and a signal that renames its bubble. The checks stand straight after the sending call, so
 * they rely on that call returning only when the whole exchange has ended. Two tests go through
 * the editor box of a real conversation widget instead, to see what happens while a send is still
 * under way.
 */
#include "mcbutton.h"
#include "mdatabasemanager.h"
#include "mfilepicker.h"
#include "mplatformplugin.h"
#include "mqamessage.h"
#include "mqaprotocol.h"
#include "mquestiondialoglistwidget.h"
#include "mquestionmanager.h"
#include "mwinintent.h"
#include "platformdouble.h"
#include "qaeditorbox.h"
#include "qaenvironment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

// The question manager against a loopback questions-and-answers service: text posts, the
// file table, the upload check, the upload and the file post, and pushed messages.
class TestQuestionManager : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init before and cleanup after each test function, and for a function with a
    // _data slot around each of its rows, so no row sees the database or the files of the row
    // before it.
    void init();
    void cleanup();

    void intentExtras();
    void guardedInstance();

    void textPost_data();
    void textPost();
    void otherContentTypeSendsNothing();
    void sentTextTakesTheIdOfAnOlderMessage();
    void sentTextKeptWhenItsRowCannotBeWritten();

    void fileTable_data();
    void fileTable();
    void fileAlreadyHeld();
    void picturesSharingAShortName_data();
    void picturesSharingAShortName();
    void fileUploaded();
    void serviceAddressWithPercentSigns();
    void errorPageFromTheCheckStillUploads();
    void recordingDeletedOnlyInRecorderFolder_data();
    void recordingDeletedOnlyInRecorderFolder();
    void failedFilePostKeepsTheLocalPath();
    void unusableFilesAreSkipped();
    void hangingCheckAndStalledUploadEnd();
    void videoReadWhileTheConversationGoesOn_data();
    void videoReadWhileTheConversationGoesOn();
    void largeFileDigestedOffTheGuiThread_data();
    void largeFileDigestedOffTheGuiThread();
    void pushedMessage();

private:
    struct Sent {
        QSignalSpy *sendFile;
        QSignalSpy *progress;
        QSignalSpy *renamed;
    };
    void sendFiles(const QStringList &files, int fileType, int duration = -1);
    QString writePicture(const QString &relative, int width, int height,
                         const QColor &colour = QColor(255, 179, 71));
    QVariantList row(qint64 msgId) const;
    // The pupil's text to question 500 through the manager's send action; the action's result.
    int sendText(const QString &text);

    std::unique_ptr<QaEnvironment> m_env;
    std::unique_ptr<PlatformDouble> m_platform;
    // A raw pointer to the singleton, which is made without a parent here, so cleanup has to
    // delete it. A test that deletes the manager itself must put a live one back.
    MQuestionManager *m_manager = nullptr;
    // What the service does next.
    QByteArray m_sendStatus = "200";
    // Empty means the service does not hold the file and an upload follows. With status 200 any
    // other body means held, and the upload is left out.
    QByteArray m_checkBody;
    int m_checkStatus = 200;
    // The id the next reply gives out. Unlike the other three settings it is not reset by init, so
    // a change lasts into the following tests. textPost and sentTextKeptWhenItsRowCannotBeWritten
    // compare with the literal 9001 and so must run before the tests that raise it.
    qint64 m_nextId = 9001;
};

namespace {
// Two values joined by "@:@": the question's title and the address of its picture. A stored
// message has the first in column 5 and the second in column 22.
const QString kAppId = QStringLiteral("分数的加法@:@http://pictures.invalid/q.png");

QString md5Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// The bytes this thread has read through read() and the like so far; -1 where the system
// does not tell.
qint64 bytesReadByThisThread()
{
    // thread-self is the calling thread's own entry, so reads done by workers are not counted in.
    // The rchar figure counts bytes handed over by read calls even when they come from the page
    // cache, so a file that was just written still shows up in it.
    QFile io(QStringLiteral("/proc/thread-self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        // The prefix "rchar:" is six characters long, so "rchar: 4096" leaves " 4096", which trims
        // to 4096.
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

// Counts the pickers asked for: a tool tap that would send another file.
class CountingPicker : public MFilePicker
{
public:
    int asked = 0;
    QString getOpenFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        ++asked;
        // An empty name is what a cancelled dialog gives, so a counted tap never starts a send of
        // its own.
        return QString();
    }
    QString getSaveFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return QString();
    }
};
} // namespace

// The environment comes first because the routes need its service and the manager works on its
// database. The manager is fetched only after the platform double is in place, and cleanup takes
// the three down in the opposite order.
void TestQuestionManager::init()
{
    m_env = std::make_unique<QaEnvironment>();
    QVERIFY(m_env->started);
    QVERIFY(m_env->databaseReady);
    m_platform = std::make_unique<PlatformDouble>();
    m_sendStatus = "200";
    m_checkBody.clear();
    m_checkStatus = 200;
    m_manager = MQuestionManager::getInstance();

    LoopbackService &s = m_env->service;
    const QString base = s.baseUrl();
    // The handler captures this and reads the members when a request arrives, not when the route
    // is set. That is why a test can change the status or the id after init, even between two
    // sends.
    s.route("POST", QStringLiteral("/qa/online/send\\.json"), [this](const LoopbackService::Request &req) {
        QJsonObject o{{"status", QString::fromLatin1(m_sendStatus)},
                      {"msg_id", m_nextId},
                      {"question_id", req.param("pid").toLongLong()},
                      {"rev_id", "t9"},
                      {"msg_title", "from reply"},
                      {"file_name", ""},
                      {"file_thumb_img", "http://pictures.invalid/t.jpg"},
                      {"face_path", "http://pictures.invalid/reply.png"}};
        // An empty status stands for a reply without any body, which is a different failure from a
        // JSON reply with a status other than 200.
        if (m_sendStatus.isEmpty())
            return LoopbackService::Reply::json(QByteArray());
        return LoopbackService::Reply::json(QJsonDocument(o).toJson());
    });
    s.route("GET", QStringLiteral("/qa/online/isupload\\.json"), [this](const LoopbackService::Request &) {
        return LoopbackService::Reply::text(m_checkBody, m_checkStatus);
    });
    s.route("POST", QStringLiteral("/qa/online/uploadfile\\.json"), [base](const LoopbackService::Request &req) {
        // The file part's bytes lie between its header block and the next boundary.
        const QByteArray body = req.body;
        // The search for the blank line starts at the part's name, so the header blocks of earlier
        // parts are passed over. The 4 is the length of "\r\n\r\n" and moves the start to the
        // first byte of the file.
        const int start = body.indexOf("\r\n\r\n", body.indexOf("name=\"upload\"")) + 4;
        const int end = body.indexOf("\r\n--", start);
        const QString md5 = md5Hex(body.mid(start, end - start));
        // The address ends in .jpg whatever was uploaded. The manager names its local copy after
        // this address, which is why tests that send a recording look for a .jpg as well.
        const QJsonObject data{{"md5", md5}, {"url", base + "/qa/files/" + md5 + ".jpg"}};
        return LoopbackService::Reply::json(QJsonDocument(QJsonObject{{"status", 200}, {"data", data}}).toJson());
    });
}

void TestQuestionManager::cleanup()
{
    // The manager goes while the platform double and the environment it worked with still exist.
    // Deleting it also makes the next init get a new instance rather than this one.
    delete m_manager;
    m_platform.reset();
    m_env.reset();
}

void TestQuestionManager::sendFiles(const QStringList &files, int fileType, int duration)
{
    MWinIntent intent;
    intent.setAction(MQuestionManager::selectFileAction());
    intent.putExtra("file_type", fileType);
    intent.putExtra("app_id", kAppId);
    intent.putExtra("question_id", "500");
    intent.putExtra("selected_files", files);
    // A negative duration leaves the extra out altogether instead of sending -1. The manager tells
    // the two apart: a wav with a duration counts as a recording, one without as a picked file.
    if (duration >= 0)
        intent.putExtra("duration", duration);
    m_manager->onRecieveMessage(&intent);
}

QString TestQuestionManager::writePicture(const QString &relative, int width, int height,
                                          const QColor &colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = m_env->dir.filePath(relative);
    // QImage::save does not create folders, so the path is made first. The format is fixed to PNG
    // whatever the suffix, so a file named .jpg here holds PNG data.
    QDir().mkpath(QFileInfo(path).absolutePath());
    image.save(path, "PNG");
    return path;
}

int TestQuestionManager::sendText(const QString &text)
{
    MWinIntent intent;
    intent.setAction(MQuestionManager::questionSendAction());
    intent.putExtra("content", text);
    intent.putExtra("app_id", kAppId);
    intent.putExtra("question_id", "500");
    m_manager->onRecieveMessage(&intent);
    // The manager writes its answer back into the intent it was given: 1 for a sent text, 0 for a
    // failed one. The -1 shows up only if no answer was written.
    return intent.getIntExtra("result", -1);
}

// Gives the columns in table order, because the tests address them by position, such as 6 for the
// content, 16 for the path and 20 for the thumbnail. The list is empty when no message has the id,
// so callers check the size first or use value(), which returns an invalid variant instead of
// failing.
QVariantList TestQuestionManager::row(qint64 msgId) const
{
    MDatabaseManager db;
    QSqlQuery q = db.execSql(QStringLiteral("select * from aqlist where msg_id = ?"), nullptr, {msgId});
    QVariantList values;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            values.append(q.value(i));
    return values;
}

void TestQuestionManager::intentExtras()
{
    MWinIntent intent;
    QCOMPARE(intent.getAction(), QString());
    intent.putExtra("k", QStringLiteral("一"));
    intent.putExtra("k", QStringLiteral("二"));   // later replaces earlier
    intent.putExtra("k", 7);                      // another kind of extra under the same key
    intent.putExtra("list", QStringList{"a", "b"});
    // Text and number under one key are kept apart: putting 7 neither replaces nor converts the
    // text, and each getter sees only its own kind.
    QCOMPARE(intent.getStringExtra("k"), QStringLiteral("二"));
    QCOMPARE(intent.getIntExtra("k", 0), 7);
    QCOMPARE(intent.getIntExtra("missing", -3), -3);
    QCOMPARE(intent.getStringExtra("missing"), QString());
    QCOMPARE(intent.getStringListExtra("list"), QStringList({"a", "b"}));
    QVERIFY(intent.getStringListExtra("k").isEmpty());
}

void TestQuestionManager::guardedInstance()
{
    QObject home;
    // The manager from init has to go first, since getInstance hands back an existing instance and
    // the parent given here would then have no effect.
    delete m_manager;
    MQuestionManager *first = MQuestionManager::getInstance(&home);
    QCOMPARE(first->parent(), &home);
    QCOMPARE(MQuestionManager::getInstance(), first);
    delete first;   // the pointer does not dangle: a new manager is made
    // The new instance goes into m_manager so that cleanup deletes a live object. It is asked for
    // without a parent, which also shows that the earlier parent is not remembered.
    m_manager = MQuestionManager::getInstance();
    QVERIFY(m_manager);
    QVERIFY(!m_manager->parent());
}

void TestQuestionManager::textPost_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("status");   // what the service answers; empty: empty body
    QTest::addColumn<bool>("stored");
    // The characters &, = and + have a meaning of their own in a form body. Sent unescaped, this
    // text would reach the service as "a" with a second parameter "b", and the plus as a space.
    QTest::newRow("form characters") << "a&b=c+d" << QByteArray("200") << true;
    QTest::newRow("chinese") << QStringLiteral("老师，3/4 + 1/4 等于几？") << QByteArray("200") << true;
    QTest::newRow("other status") << "hello" << QByteArray("500") << false;
    QTest::newRow("empty reply") << "hello" << QByteArray() << false;
}

void TestQuestionManager::textPost()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, status);
    QFETCH(bool, stored);
    m_sendStatus = status;
    QSignalSpy added(m_manager, &MQuestionManager::newMessage);

    const int result = sendText(text);

    const auto posts = m_env->service.requestsTo("/qa/online/send\\.json");
    QCOMPARE(posts.size(), 1);
    QCOMPARE(posts.first().param("message"), text);
    QCOMPARE(posts.first().param("pid"), QStringLiteral("500"));
    QCOMPARE(posts.first().param("uid"), QStringLiteral("1001"));
    QCOMPARE(posts.first().param("type"), QStringLiteral("0"));
    // A status other than 200 and an empty body count as the same failure: result 0, no row, no
    // signal and one failure toast.
    QCOMPARE(result, stored ? 1 : 0);

    const QVariantList values = row(m_nextId);
    if (!stored) {
        QVERIFY(values.isEmpty());
        QCOMPARE(added.size(), 0);
        QCOMPARE(m_platform->toasts(), QStringList{"Sending failed, please try again"});
        return;
    }
    QCOMPARE(values.size(), 23);
    // The title, the sender's picture and the last column come from the app id and the pupil's own
    // data, although the reply carries "from reply" and reply.png. From the reply come the message
    // id, "t9" and the thumbnail address.
    const QStringList expected{"9001", "500", "1001", "0", "t9", MQaProtocol::widen(QStringLiteral("分数的加法")),
                               MQaProtocol::widen(text), "0", "0", "200", "TIME", "1001",
                               MQaProtocol::widen(QStringLiteral("小明")), "", "", "", "", "", "",
                               g_headPortriatUrl.value(), "http://pictures.invalid/t.jpg", "",
                               "http://pictures.invalid/q.png"};
    for (int i = 0; i < 23; ++i) {
        // TIME marks the one column whose value depends on the clock, so only its form is
        // compared, as in "2024-01-05 08:30:00".
        if (expected.at(i) == QLatin1String("TIME"))
            QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(values.at(i).toString()).hasMatch());
        else
            QCOMPARE(values.at(i).toString(), expected.at(i));
    }
    QCOMPARE(added.size(), 1);
    // The signal carries the whole message as one string of twelve fields. The content is in its
    // stored form there too, hence the narrow before the comparison.
    const QStringList record = added.first().first().toString().split(MQaProtocol::recordSeparator());
    QCOMPARE(record.size(), 12);
    QCOMPARE(record.at(0), QStringLiteral("9001"));
    QCOMPARE(MQaProtocol::narrow(record.at(4)), text);
    QCOMPARE(record.at(5), QStringLiteral("0"));
    QCOMPARE(record.at(8), g_headPortriatUrl.value());
    QCOMPARE(m_platform->toasts(), QStringList{"Post the successful"});
}

// The service hands out an id the store already holds for another message (a service that
// started over): the new text takes the row, so the conversation shows what was just sent.
void TestQuestionManager::sentTextTakesTheIdOfAnOlderMessage()
{
    {
        // The block ends this database object before the manager does its own work on the same
        // table.
        MDatabaseManager db;
        MQaMessage old;
        old.msgId = m_nextId;
        old.questionId = 77;
        old.senderId = "1001";
        old.ucUid = "1001";
        old.msgContent = QStringLiteral("上次的问题");
        QVERIFY(old.insert(db));
    }
    QSignalSpy added(m_manager, &MQuestionManager::newMessage);
    QCOMPARE(sendText(QStringLiteral("新的问题")), 1);
    QCOMPARE(added.size(), 1);
    const QVariantList values = row(m_nextId);
    QCOMPARE(values.size(), 23);
    // Question 500 instead of 77 shows that the old row was replaced as a whole. A plain insert
    // under an id already taken would have left the old message in place.
    QCOMPARE(values.at(1).toString(), QStringLiteral("500"));
    QCOMPARE(MQaProtocol::narrow(values.at(6).toString()), QStringLiteral("新的问题"));
}

// A database that refuses the row (full, locked): the text still reaches the conversation,
// the reason is logged, and the row is written once the database takes rows again.
void TestQuestionManager::sentTextKeptWhenItsRowCannotBeWritten()
{
    {
        MDatabaseManager db;
        bool ok = false;
        // Raising abort in a trigger before the insert makes each insert into aqlist fail with
        // this text, while reads go on working, so the test can still see that the row is missing.
        db.execSql(QStringLiteral("create trigger refuse_rows before insert on aqlist "
                                  "begin select raise(abort, 'database or disk is full'); end"),
                   &ok);
        QVERIFY(ok);
    }
    QSignalSpy added(m_manager, &MQuestionManager::newMessage);
    // It has to be set before the send, as Qt Test matches the warnings that come afterwards. The
    // test also fails if the warning never appears, so this line checks the logging as well.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("sent message 9001 not stored: .*database or disk is full"));
    QCOMPARE(sendText(QStringLiteral("第一句")), 1);
    QCOMPARE(added.size(), 1);
    QCOMPARE(MQaProtocol::narrow(added.first().first().toString().split(MQaProtocol::recordSeparator()).value(4)),
             QStringLiteral("第一句"));
    QVERIFY(row(9001).isEmpty());

    {
        MDatabaseManager db;
        bool ok = false;
        db.execSql(QStringLiteral("drop trigger refuse_rows"), &ok);
        QVERIFY(ok);
    }
    // The second message needs an id of its own. With 9001 again it would take the row of the
    // first text, and the late write of that one could not be seen.
    m_nextId = 9002;
    // This send writes two rows: the first text, kept since its insert failed, and its own. No
    // further request for the first text is needed, since the service took it already.
    QCOMPARE(sendText(QStringLiteral("第二句")), 1);
    QCOMPARE(MQaProtocol::narrow(row(9001).value(6).toString()), QStringLiteral("第一句"));
    QCOMPARE(MQaProtocol::narrow(row(9002).value(6).toString()), QStringLiteral("第二句"));
}

void TestQuestionManager::otherContentTypeSendsNothing()
{
    QSignalSpy added(m_manager, &MQuestionManager::newMessage);
    MWinIntent intent;
    intent.setAction(MQuestionManager::questionSendAction());
    // sendText leaves content_type out and is treated as text, so it is the value 1 that stops
    // this post. Nothing is written back either, which is why the intent has no result at the end.
    intent.putExtra("content_type", 1);
    intent.putExtra("content", "x");
    m_manager->onRecieveMessage(&intent);
    MWinIntent other;
    other.setAction(QStringLiteral("tarvel.intent.action.question_send"));   // actions are case-sensitive
    other.putExtra("content", "x");
    m_manager->onRecieveMessage(&other);
    QVERIFY(m_env->service.requests().isEmpty());
    QCOMPARE(added.size(), 0);
    QVERIFY(!intent.hasIntExtra("result"));
}

void TestQuestionManager::fileTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<int>("duration");   // -1: none
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("thumb");   // the thumbnail name's beginning, "" for none
    QTest::addColumn<QString>("time");
    // The suffix is compared with its case, so "JPG" is no picture suffix: the file gets kind 6
    // and code 0 like an unknown one, and no thumbnail.
    QTest::newRow("capital JPG") << "photo.JPG" << 0 << -1 << 6 << 0 << "" << "5";
    // The thumbnail's name begins with the part before the first dot, so "a.b.jpg" gives "a_" and
    // not "a.b_".
    QTest::newRow("a.b.jpg") << "a.b.jpg" << 0 << -1 << 0 << 2 << "a_" << "5";
    QTest::newRow("wma") << "song.wma" << 3 << -1 << 2 << 3 << "" << "5";
    // A recording's milliseconds are cut to whole seconds: 2999 gives 2, and 4500 below gives 4.
    // An amr without a duration gets 0, while the other files without a known length get 5.
    QTest::newRow("amr 2999") << "voice.amr" << 3 << 2999 << 2 << 3 << "" << "2";
    QTest::newRow("amr without duration") << "voice.amr" << 3 << -1 << 2 << 3 << "" << "0";
    QTest::newRow("wav recording") << "rec.wav" << 3 << 4500 << 2 << 3 << "" << "4";
    QTest::newRow("wav picked") << "song.wav" << 3 << -1 << 2 << 3 << "" << "5";
    // A video's length is not cut as a recording's is: 2500 ms gives 3. It is read from the file,
    // here through the media override, and not taken from the intent.
    QTest::newRow("video 2500 ms") << "clip.mp4" << 4 << -1 << 3 << 4 << "clip_" << "3";
    QTest::newRow("package") << "game.tpa" << 0 << -1 << 4 << 1 << "" << "5";
    QTest::newRow("apk") << "app.apk" << 0 << -1 << 5 << 0 << "" << "5";
    QTest::newRow("flash") << "anim.swf" << 0 << -1 << 1 << 5 << "" << "5";
    // A suffix the table does not know leaves the choice to the file type: 2 gives the picture
    // pair 0 and 2, though text yields no thumbnail. The type 99 in the next row is unknown too
    // and falls back to 6 and 0.
    QTest::newRow("unknown suffix keeps the editor's pair") << "notes.txt" << 2 << -1 << 0 << 2 << "" << "5";
    QTest::newRow("unknown file type") << "notes.txt" << 99 << -1 << 6 << 0 << "" << "5";
    QTest::newRow("no suffix") << QStringLiteral("作业") << 6 << -1 << 5 << 0 << "" << "5";
}

void TestQuestionManager::fileTable()
{
    QFETCH(QString, name);
    QFETCH(int, fileType);
    QFETCH(int, duration);
    QFETCH(int, kind);
    QFETCH(int, code);
    QFETCH(QString, thumb);
    QFETCH(QString, time);
    m_checkBody = "1";   // held already: no upload
    QString path;
    if (name.endsWith(".jpg"))
        path = writePicture("picked/" + name, 640, 480);
    else {
        QVERIFY(m_env->dir.writeFile("picked/" + name, "content of " + name.toUtf8()));
        path = m_env->dir.filePath("picked/" + name);
    }
    if (name.endsWith(".mp4")) {
        QImage still(320, 180, QImage::Format_RGB32);
        still.fill(Qt::darkBlue);
        // The file holds only a line of text, so the still and the length have to be supplied. The
        // still of 320 by 180 is larger than a thumbnail, so its scaling is tested too.
        PlatformDouble::plugin()->setMediaOverride(path, 2500, still);
    }
    QSignalSpy sent(m_manager, &MQuestionManager::sendFile);
    sendFiles({path}, fileType, duration);

    QCOMPARE(sent.size(), 1);
    const QVariantList args = sent.first();
    QCOMPARE(args.at(0).toInt(), kind);
    QCOMPARE(args.at(1).toString(), path);
    QCOMPARE(args.at(4).toBool(), true);
    QCOMPARE(args.at(5).toString(),
             thumb.isEmpty() ? QString() : m_env->qaFile(MQaProtocol::thumbnailName(path)));
    // Each name starts with an empty string, so this line tells something only for the rows with a
    // thumbnail. For the others the comparison above already demands an empty path.
    QVERIFY(QFileInfo(args.at(5).toString()).fileName().startsWith(thumb));
    QCOMPARE(args.at(6).toString(), time);
    if (!thumb.isEmpty()) {
        // Renamed after the post to the held file's own name (the local path's).
        const QImage made(m_env->qaFile(MQaProtocol::thumbnailName(path)));
        // The longer side is brought to 200 and the other follows: 640 by 480 becomes 200 by 150,
        // and the still of 320 by 180 becomes 200 by 112.
        QCOMPARE(qMax(made.width(), made.height()), 200);
    }
    const auto posts = m_env->service.requestsTo("/qa/online/send\\.json");
    QCOMPARE(posts.size(), 1);
    QCOMPARE(posts.first().param("type"), QString::number(code));
}

void TestQuestionManager::fileAlreadyHeld()
{
    m_checkBody = " ";   // any body, even one space, means held
    const QString path = writePicture("picked/held.png", 300, 600);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString md5 = md5Hex(f.readAll());
    QSignalSpy sent(m_manager, &MQuestionManager::sendFile);
    QSignalSpy progress(m_manager, &MQuestionManager::updateProgress);
    QSignalSpy renamed(m_manager, &MQuestionManager::changeAccessoryObjectName);
    sendFiles({path}, 2);

    QCOMPARE(m_env->service.requestsTo("/qa/online/uploadfile\\.json").size(), 0);
    QCOMPARE(progress.size(), 0);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().at(4).toBool(), true);
    const auto check = m_env->service.requestsTo("/qa/online/isupload\\.json");
    QCOMPARE(check.size(), 1);
    QCOMPARE(check.first().param("md5"), md5);
    // The post names the file by its digest and not by its path, so it works the same whether the
    // service held the file before or has just received it.
    QCOMPARE(m_env->service.requestsTo("/qa/online/send\\.json").first().param("sfile"), md5);
    QCOMPARE(renamed.size(), 1);
    // The bubble is found by kind and local path, "0::path". Its new name has the play time added
    // as a third part, and since nothing was uploaded the path in it stays local.
    QCOMPARE(renamed.first().at(0).toString(), "0::" + path);
    QCOMPARE(renamed.first().at(1).toString(), "0::" + path + "::5");
    const QVariantList values = row(m_nextId);
    // Paths are stored in the stored form (the same text for a plain path).
    QCOMPARE(values.at(16).toString(), MQaProtocol::widen(path));   // file_path: the local path
    QCOMPARE(values.at(15).toString(), md5);
    // A portrait picture's thumbnail is 200 high.
    QCOMPARE(QImage(MQaProtocol::narrow(values.at(20).toString())).height(), 200);
}

void TestQuestionManager::picturesSharingAShortName_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // Both names have "2024" before the first dot, the only part of the name a thumbnail begins
    // with, so that part alone would give both pictures one file.
    QTest::newRow("dates as names") << "picked/2024.01.05.jpg" << "picked/2024.02.10.jpg";
    QTest::newRow("one name in two folders") << "a/cat.jpg" << "b/cat.jpg";
    QTest::newRow("chinese folders") << QStringLiteral("图片/猫.png") << QStringLiteral("照片/猫.png");
}

void TestQuestionManager::picturesSharingAShortName()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    m_checkBody = "1";   // held already: each keeps its local path
    const QString red = writePicture(first, 400, 300, Qt::red);
    const QString blue = writePicture(second, 400, 300, Qt::blue);
    QSignalSpy sent(m_manager, &MQuestionManager::sendFile);
    sendFiles({red}, 0);
    // Without a new id the second message would replace the row of the first, and the comparison
    // of the two stored paths at the end would fail.
    ++m_nextId;
    sendFiles({blue}, 0);
    QCOMPARE(sent.size(), 2);
    const QString redThumb = sent.at(0).at(5).toString();
    const QString blueThumb = sent.at(1).at(5).toString();
    QVERIFY(redThumb != blueThumb);
    // Each bubble shows its own picture, also after the second send.
    QCOMPARE(QImage(redThumb).pixelColor(100, 75).red() > 200, true);
    // The point lies at the centre of a 200 by 150 thumbnail made from 400 by 300. A threshold is
    // used instead of the exact colour, so small changes from scaling and saving do not matter.
    QCOMPARE(QImage(blueThumb).pixelColor(100, 75).blue() > 200, true);
    // The stored messages keep them apart too.
    QCOMPARE(MQaProtocol::narrow(row(m_nextId - 1).at(20).toString()), redThumb);
    QCOMPARE(MQaProtocol::narrow(row(m_nextId).at(20).toString()), blueThumb);
}

void TestQuestionManager::fileUploaded()
{
    // init left the check's body empty, so the service does not hold this picture and the send
    // takes the long way with an upload.
    const QString path = writePicture("picked/a.b.jpg", 1600, 1200);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QString md5 = md5Hex(bytes);
    QSignalSpy sent(m_manager, &MQuestionManager::sendFile);
    QSignalSpy progress(m_manager, &MQuestionManager::updateProgress);
    QSignalSpy renamed(m_manager, &MQuestionManager::changeAccessoryObjectName);
    sendFiles({path}, 0);

    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().at(4).toBool(), false);
    const auto uploads = m_env->service.requestsTo("/qa/online/uploadfile\\.json");
    QCOMPARE(uploads.size(), 1);
    QCOMPARE(uploads.first().param("uid"), QStringLiteral("1001"));
    const QByteArray body = uploads.first().body;
    // Starting from -1, one comparison covers both faults: a missing part gives -1, which is not
    // greater than the last position, and a part out of order gives a smaller position.
    int at = -1;
    for (const char *part : {"name=\"action\"", "name=\"upload\"", "name=\"password\"", "name=\"description\"", "name=\"agree\""}) {
        const int next = body.indexOf(part);
        QVERIFY2(next > at, part);
        at = next;
    }
    QVERIFY(body.contains("file_upload"));
    QVERIFY(body.contains(bytes));
    QVERIFY(progress.size() >= 1);
    // Progress is reported under the bubble's first name, since the new name is only known after
    // the upload and the post.
    for (const auto &p : progress)
        QCOMPARE(p.at(0).toString(), "0::" + path);
    QCOMPARE(progress.last().at(1).toLongLong(), progress.last().at(2).toLongLong());

    const QString url = m_env->url("/qa/files/" + md5 + ".jpg");
    QCOMPARE(m_env->service.requestsTo("/qa/online/send\\.json").first().param("sfile"), md5);
    QCOMPARE(renamed.size(), 1);
    QCOMPARE(renamed.first().at(1).toString(), "0::" + url + "::5");
    // The local copy and the renamed thumbnail take the service's name.
    QCOMPARE(m_env->dir.readFile("data/tarvel/doruv3/qa/" + md5 + ".jpg"), bytes);
    // The thumbnail was made under a name derived from the local path and is moved, not copied, so
    // the old name must be gone while the new one opens.
    QVERIFY(!QFile::exists(m_env->qaFile(MQaProtocol::thumbnailName(path))));
    QCOMPARE(QImage(m_env->qaFile(MQaProtocol::thumbnailName(url))).size(), QSize(200, 150));
    QVERIFY(QFile::exists(path));   // a picked picture stays where it was
    // The pupil's media in the questions folder are owner-only.
    const QFile::Permissions file = QFile::ReadOwner | QFile::WriteOwner;
    // The mask keeps the bits for owner, group and others and drops those for the current user,
    // which would repeat the owner's rights here. The result has to be exactly read and write for
    // the owner; the folder below also needs the execute bit to be entered.
    QCOMPARE(QFile::permissions(m_env->qaFile(md5 + ".jpg")) & 0x7077, file);
    QCOMPARE(QFile::permissions(m_env->qaFile(MQaProtocol::thumbnailName(url))) & 0x7077, file);
    QCOMPARE(QFile::permissions(m_env->qaFile(QString())) & 0x7077, file | QFile::ExeOwner);

    const QVariantList values = row(m_nextId);
    QCOMPARE(values.size(), 23);
    QCOMPARE(values.at(1).toLongLong(), 500);
    QCOMPARE(values.at(3).toString(), QStringLiteral("0"));      // isfirst
    QCOMPARE(values.at(5).toString(), MQaProtocol::widen(QStringLiteral("分数的加法")));
    QCOMPARE(values.at(6).toString(), QString());
    QCOMPARE(values.at(7).toString(), QStringLiteral("2"));      // msg_type: picture code
    // Column 7 holds the code and column 18 the kind, the same pair of 2 and 0 that the file table
    // gives for a picture.
    QCOMPARE(values.at(9).toString(), QStringLiteral("0"));      // status
    QCOMPARE(values.at(14).toString(), md5 + ".jpg");            // file_name
    QCOMPARE(values.at(15).toString(), md5);
    QCOMPARE(values.at(16).toString(), url);
    QCOMPARE(values.at(17).toString(), QString::number(bytes.size()));
    QCOMPARE(values.at(18).toString(), QStringLiteral("0"));     // file_type: picture kind
    QCOMPARE(values.at(20).toString(), MQaProtocol::widen(m_env->qaFile(MQaProtocol::thumbnailName(url))));
    QCOMPARE(values.at(21).toString(), QStringLiteral("5"));
    QCOMPARE(values.at(22).toString(), QStringLiteral("http://pictures.invalid/q.png"));
}

void TestQuestionManager::serviceAddressWithPercentSigns()
{
    // The new name is joined as it is: "%3A" in the address stays.
    m_env->service.route("POST", QStringLiteral("/qa/online/uploadfile\\.json"), [this](const LoopbackService::Request &) {
        const QJsonObject data{{"md5", "0123456789abcdef0123456789abcdef"}, {"url", m_env->url("/qa/files/a%3Ab%251.mp3")}};
        return LoopbackService::Reply::json(QJsonDocument(QJsonObject{{"status", 200}, {"data", data}}).toJson());
    });
    QVERIFY(m_env->dir.writeFile("picked/s.mp3", "mp3"));
    QSignalSpy renamed(m_manager, &MQuestionManager::changeAccessoryObjectName);
    sendFiles({m_env->dir.filePath("picked/s.mp3")}, 3);
    QCOMPARE(renamed.size(), 1);
    QCOMPARE(renamed.first().at(1).toString(), "2::" + m_env->url("/qa/files/a%3Ab%251.mp3") + "::5");
    // The local copy takes the last part of the address without decoding it, so the percent signs
    // are in the file's name too.
    QVERIFY(QFile::exists(m_env->qaFile("a%3Ab%251.mp3")));
}

void TestQuestionManager::errorPageFromTheCheckStillUploads()
{
    // The body is not empty and would mean held under status 200. Only the status makes the
    // manager upload, so it has to be looked at before the body.
    m_checkStatus = 500;
    m_checkBody = "<html><body>Internal Server Error</body></html>";
    const QString path = writePicture("picked/err.png", 10, 10);
    QSignalSpy sent(m_manager, &MQuestionManager::sendFile);
    sendFiles({path}, 2);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().at(4).toBool(), false);
    QCOMPARE(m_env->service.requestsTo("/qa/online/uploadfile\\.json").size(), 1);
}

void TestQuestionManager::recordingDeletedOnlyInRecorderFolder_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<int>("duration");
    QTest::addColumn<bool>("deleted");
    // Two conditions must meet before the original is deleted: the recorder folder and a
    // recording's suffix. The third row breaks the first condition and the last row the second.
    QTest::newRow("box voice") << "recorder/v1.amr" << 3000 << true;
    QTest::newRow("box wav") << "recorder/v2.wav" << 3000 << true;
    QTest::newRow("pupil's amr") << "music/v3.amr" << 3000 << false;
    QTest::newRow("other file in recorder") << "recorder/v4.mp3" << -1 << false;
}

void TestQuestionManager::recordingDeletedOnlyInRecorderFolder()
{
    QFETCH(QString, relative);
    QFETCH(int, duration);
    QFETCH(bool, deleted);
    QVERIFY(m_env->dir.writeFile(relative, "voice " + relative.toUtf8()));
    const QString path = m_env->dir.filePath(relative);
    sendFiles({path}, 3, duration);
    QCOMPARE(m_env->service.requestsTo("/qa/online/uploadfile\\.json").size(), 1);
    QCOMPARE(QFile::exists(path), !deleted);
    const QString md5 = md5Hex("voice " + relative.toUtf8());
    // The copy in the questions folder is there in each case, so a deleted recording can still be
    // played from the conversation.
    QCOMPARE(m_env->dir.readFile("data/tarvel/doruv3/qa/" + md5 + ".jpg"), "voice " + relative.toUtf8());
}

void TestQuestionManager::failedFilePostKeepsTheLocalPath()
{
    // Only the post fails here; the check and the upload before it go through. Even so the new
    // name uses the local path and not the address from the upload, because no stored message
    // refers to that address.
    m_sendStatus = "500";
    QVERIFY(m_env->dir.writeFile("picked/book.pdf", "pdf"));
    const QString path = m_env->dir.filePath("picked/book.pdf");
    QSignalSpy renamed(m_manager, &MQuestionManager::changeAccessoryObjectName);
    sendFiles({path}, 0);
    QCOMPARE(renamed.size(), 1);
    QCOMPARE(renamed.first().at(1).toString(), "6::" + path + "::5");
    QCOMPARE(m_platform->toasts(), QStringList{"Sending failed, please try again"});
    QVERIFY(row(m_nextId).isEmpty());
}

void TestQuestionManager::unusableFilesAreSkipped()
{
    QSignalSpy sent(m_manager, &MQuestionManager::sendFile);
    QSignalSpy renamed(m_manager, &MQuestionManager::changeAccessoryObjectName);
    QDir().mkpath(m_env->dir.filePath("folder.jpg"));
    // An empty name, a missing file and a folder with a picture's suffix are dropped before any
    // request, bubble or toast. An existing file that cannot be opened, tested below, differs in
    // that the pupil is told.
    sendFiles({QString(), m_env->dir.filePath("missing.jpg"), m_env->dir.filePath("folder.jpg")}, 0);
    QCOMPARE(sent.size(), 0);
    QCOMPARE(renamed.size(), 0);
    QVERIFY(m_env->service.requests().isEmpty());

    QVERIFY(m_env->dir.writeFile("locked.txt", "secret"));
    QFile::setPermissions(m_env->dir.filePath("locked.txt"), QFileDevice::Permissions());
    // Taking the rights away has no effect for a user such as root, so the test tries to open the
    // file instead of asking who runs it. The checks above have already been made by then.
    if (QFile(m_env->dir.filePath("locked.txt")).open(QIODevice::ReadOnly))
        QSKIP("the test runs with rights that read every file");
    sendFiles({m_env->dir.filePath("locked.txt")}, 0);
    QCOMPARE(sent.size(), 0);
    QCOMPARE(m_platform->toasts(), QStringList{"The file cannot be read"});
}

void TestQuestionManager::hangingCheckAndStalledUploadEnd()
{
    // The cap shortens the waits of the manager's requests, which would otherwise hold up the test
    // for as long as two silent replies take to be given up.
    MTimeouts::setCap(200);
    LoopbackService::Reply hang;
    hang.hang = true;
    m_env->service.route("GET", QStringLiteral("/qa/online/isupload\\.json"), hang);
    m_env->service.route("POST", QStringLiteral("/qa/online/uploadfile\\.json"), hang);
    QVERIFY(m_env->dir.writeFile("picked/x.txt", "x"));
    QSignalSpy sent(m_manager, &MQuestionManager::sendFile);
    QSignalSpy renamed(m_manager, &MQuestionManager::changeAccessoryObjectName);
    sendFiles({m_env->dir.filePath("picked/x.txt")}, 0);
    QCOMPARE(sent.size(), 1);
    // A check that never answers counts as not held, so the upload is still tried and the bubble
    // already stands when that fails in its turn.
    QCOMPARE(sent.first().at(4).toBool(), false);
    // The service never took the file: no message names it, the bubble keeps the local path.
    QCOMPARE(m_env->service.requestsTo("/qa/online/send\\.json").size(), 0);
    QCOMPARE(renamed.size(), 1);
    QCOMPARE(renamed.first().at(1).toString(), "6::" + m_env->dir.filePath("picked/x.txt") + "::5");
    QCOMPARE(m_platform->toasts(), QStringList{"Sending failed, please try again"});
}

void TestQuestionManager::videoReadWhileTheConversationGoesOn_data()
{
    QTest::addColumn<bool>("closeConversation");
    QTest::newRow("conversation stays") << false;
    QTest::newRow("conversation closed during the read") << true;
}

// A video the pupil sends has its still and length read on a worker: the conversation goes on
// while the media reader takes its time, a conversation closed meanwhile changes nothing, and
// the message goes out as before (bubble first, with the thumbnail and the length, then its
// new name).
void TestQuestionManager::videoReadWhileTheConversationGoesOn()
{
    QFETCH(bool, closeConversation);
    m_checkBody = "1";   // held already: no upload
    QVERIFY(m_env->dir.writeFile("picked/clip.mp4", "a video as a hostile file may be"));
    const QString path = m_env->dir.filePath("picked/clip.mp4");

    QThread *gui = QThread::currentThread();
    QSemaphore go;
    QAtomicInt readOnGuiThread = 0;
    MPlatformPlugin::MediaReader reader;
    reader.still = [&](const QString &) {
        if (QThread::currentThread() == gui)
            readOnGuiThread = 1;
        QImage still(320, 180, QImage::Format_RGB32);
        still.fill(Qt::darkBlue);
        return still;
    };
    reader.duration = [&](const QString &) -> qint64 {
        // On the GUI thread the reader must not wait: the timer that releases the semaphore runs
        // on that thread and could not fire. It only notes the thread, and the limit of 20 seconds
        // ends a worker's wait in any case.
        if (QThread::currentThread() == gui)
            readOnGuiThread = 1;
        else
            go.tryAcquire(1, 20000);   // a slow reader, until the test has looked
        return 2500;
    };
    m_platform->plugin()->setMediaReader(reader);
    // The reader's functions refer to locals of this test. The guard is declared after them and so
    // runs before they are destroyed, also when a check returns early: it frees a waiting worker,
    // waits for it to finish and then takes the reader out.
    const auto restore = qScopeGuard([&] {
        go.release();
        QThreadPool::globalInstance()->waitForDone(20000);
        m_platform->plugin()->setMediaReader(MPlatformPlugin::MediaReader());
    });

    auto view = std::make_unique<MQuestionDialogListWidget>(QSize(600, 648));
    view->setQuestionInfo(QStringLiteral("500"), QStringLiteral("分数的加法"), QString(), QString());
    view->show();
    auto *box = view->findChild<QAEditorBox *>(QStringLiteral("MQAEditorBox"));
    QSignalSpy sent(m_manager, &MQuestionManager::sendFile);
    QSignalSpy renamed(m_manager, &MQuestionManager::changeAccessoryObjectName);
    bool ranDuringRead = false;
    // The timer fires at the first turn of the event loop, which can only come from within the
    // send below. An empty spy at that moment shows that the loop turned before the bubble was
    // made, thus during the read.
    QTimer::singleShot(0, this, [&] {
        ranDuringRead = sent.isEmpty();
        if (closeConversation)
            view.reset();
        go.release();
    });
    // Box and caller share a thread, so the slot is called directly and the line returns only when
    // the send is over. If the send blocked the event loop, ranDuringRead would still be false
    // here.
    QMetaObject::invokeMethod(box, "sendFile_slots", Q_ARG(QString, path));

    QCOMPARE(int(readOnGuiThread), 0);
    QVERIFY(ranDuringRead);
    QCOMPARE(bool(view), !closeConversation);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().at(0).toInt(), 3);
    QCOMPARE(sent.first().at(1).toString(), path);
    QCOMPARE(sent.first().at(5).toString(), m_env->qaFile(MQaProtocol::thumbnailName(path)));
    // The closed conversation gets the same results as the open one, since the manager and not the
    // widget carries the send to its end. The 2500 ms again come out as 3 seconds.
    QCOMPARE(sent.first().at(6).toString(), QStringLiteral("3"));
    QCOMPARE(QImage(m_env->qaFile(MQaProtocol::thumbnailName(path))).size(), QSize(200, 112));
    QCOMPARE(renamed.size(), 1);
    QCOMPARE(renamed.first().at(1).toString(), "3::" + path + "::3");
    QCOMPARE(m_env->service.requestsTo("/qa/online/send\\.json").size(), 1);
    QCOMPARE(row(m_nextId).value(21).toString(), QStringLiteral("3"));   // file_play_time
}

void TestQuestionManager::largeFileDigestedOffTheGuiThread_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("conversation stays") << "nothing";
    QTest::newRow("picture tool tapped again") << "tap";
    QTest::newRow("conversation closed") << "close";
}

// A file at the editor's upload limit is digested while the conversation goes on: the GUI
// thread reads next to nothing of it, the digest sent is the file's, a tap on the picture tool
// meanwhile opens no second picker, and a conversation closed meanwhile changes nothing for
// the send.
void TestQuestionManager::largeFileDigestedOffTheGuiThread()
{
    QFETCH(QString, meanwhile);
    if (bytesReadByThisThread() < 0)
        QSKIP("the system does not tell the bytes a thread read");
    m_checkBody = "1";   // held already: no upload reads the file
    const QString path = m_env->dir.filePath(QStringLiteral("picked/large.tpa"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    const qint64 size = QAEditorBox::uploadLimitBytes();
    QByteArray head("PK a package that is mostly empty");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Resizing gives the full length without writing it. The few bytes at the start and the
        // four at the very end make the digest depend on both, so one that stopped early would not
        // match.
        QVERIFY(file.resize(size));
        file.write(head);
        QVERIFY(file.seek(size - 4));
        file.write("tail");
    }
    QCryptographicHash expected(QCryptographicHash::Md5);
    {
        // The file is opened anew once the writer's block has closed it, so the digest covers what
        // was flushed. This read is done by the GUI thread as well and must stay before readBefore
        // is taken.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(expected.addData(&file));
    }
    CountingPicker picker;
    MFilePicker::setInstance(&picker);
    // The guard comes after the picker and so runs first, which takes the pointer out of
    // MFilePicker before the picker on the stack is destroyed.
    const auto restore = qScopeGuard([] { MFilePicker::setInstance(nullptr); });

    auto view = std::make_unique<MQuestionDialogListWidget>(QSize(600, 648));
    view->setQuestionInfo(QStringLiteral("500"), QStringLiteral("分数的加法"), QString(), QString());
    view->show();
    // The box dies with its view in the row that closes the conversation. The guarded pointer
    // turns null then, and the timer and the checks at the end ask it before they use the box.
    QPointer<QAEditorBox> box = view->findChild<QAEditorBox *>(QStringLiteral("MQAEditorBox"));
    QVERIFY(box);
    QSignalSpy sent(m_manager, &MQuestionManager::sendFile);
    QSignalSpy renamed(m_manager, &MQuestionManager::changeAccessoryObjectName);
    bool boxBusy = false;
    // It runs on the first turn of the event loop inside the send, while the file is being
    // digested. A send that never let the loop turn would leave boxBusy false and fail the test.
    QTimer::singleShot(0, this, [&] {
        boxBusy = box && box->isSendingFile();
        if (meanwhile == QLatin1String("tap"))
            QTest::mouseClick(box->tools().at(4), Qt::LeftButton);
        else if (meanwhile == QLatin1String("close"))
            view.reset();
    });
    // How long the window goes without a turn of its event loop, for the record only.
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(10);
    connect(&ticker, &QTimer::timeout, this, [&] {
        // The gap is measured from the last tick, and the stretch after the final tick is added in
        // the message below. A single long block is thus seen even if it lasts until the end of
        // the send.
        longest = qMax(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    const qint64 readBefore = bytesReadByThisThread();
    clock.start();
    ticker.start();
    QMetaObject::invokeMethod(box, "sendFile_slots", Q_ARG(QString, path));
    ticker.stop();
    const qint64 readOnGuiThread = bytesReadByThisThread() - readBefore;
    qInfo("longest time without a turn of the event loop: %lld ms", qMax(longest, clock.elapsed() - last));

    // Digesting on this thread would read at least the whole size. A tenth leaves room for
    // unrelated reads, such as the one of the counter itself.
    QVERIFY2(readOnGuiThread < size / 10,
             qPrintable(QStringLiteral("the GUI thread read %1 bytes").arg(readOnGuiThread)));
    QVERIFY(boxBusy);
    QCOMPARE(picker.asked, 0);
    QCOMPARE(bool(view), meanwhile != QLatin1String("close"));
    if (box)
        QVERIFY(!box->isSendingFile());
    const QList<LoopbackService::Request> checks = m_env->service.requestsTo("/qa/online/isupload\\.json");
    QCOMPARE(checks.size(), 1);
    QCOMPARE(checks.first().param("md5"), QString::fromLatin1(expected.result().toHex()));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().at(4).toBool(), true);
    QCOMPARE(renamed.size(), 1);
    QCOMPARE(renamed.first().at(1).toString(), "4::" + path + "::5");
    QCOMPARE(m_env->service.requestsTo("/qa/online/send\\.json").size(), 1);
    // Another file goes once the first is on its way no more.
    if (box) {
        // With the first send over, the same tap that was ignored during it must open a picker.
        // The count of exactly 1 also shows that the earlier tap was dropped and not kept for
        // later.
        QTest::mouseClick(box->tools().at(4), Qt::LeftButton);
        QCOMPARE(picker.asked, 1);
    }
}

void TestQuestionManager::pushedMessage()
{
    QSignalSpy added(m_manager, &MQuestionManager::newMessage);
    QSignalSpy count(m_manager, &MQuestionManager::newMessageNumChanged);
    // Each spy records only its own signal, so the order between the two is gathered in one list
    // that both connections append to.
    QStringList order;
    connect(m_manager, &MQuestionManager::newMessage, this, [&order] { order << "message"; });
    connect(m_manager, &MQuestionManager::newMessageNumChanged, this, [&order] { order << "count"; });
    MWinIntent intent;
    intent.setAction(MQuestionManager::pushMessageAction());
    intent.putExtra("message", QStringLiteral("{\"msg_id\":31,\"question_id\":500,\"msg_content\":\"对了！\",\"user_type\":\"1\"}"));
    m_manager->onRecieveMessage(&intent);
    // The same id comes twice: the signals are sent again with the same record, but the table
    // keeps a single row, as the count at the end shows.
    m_manager->onRecieveMessage(&intent);   // known already: still shown and counted
    QCOMPARE(order, QStringList({"count", "message", "count", "message"}));
    QCOMPARE(count.first().first().toInt(), 1);
    QCOMPARE(added.at(0), added.at(1));
    QCOMPARE(MQaProtocol::narrow(added.first().first().toString().section(":@:", 4, 4)), QStringLiteral("对了！"));
    MDatabaseManager db;
    QSqlQuery q = db.execSql(QStringLiteral("select count(*) from aqlist"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
}

// The macro supplies main with the application object that the widgets, timers and signals need.
// The moc output is included after it because the Q_OBJECT class is declared in this source file
// and not in a header.
QTEST_MAIN(TestQuestionManager)
#include "tst_questionmanager.moc"
