/*
 * Checks what importing question-and-answer messages leaves behind: rows in aqlist, face rows,
 * picture files and the requests that reached the loopback service. init() gives each test its own
 * environment and points the two own-avatar globals at that service. Tests build messages with
 * message(), wrap them with history() for saveQuestionMessages() or pass one to
 * savePushedMessage(), then read the result back through rowCount(), faceRow() or SQL. Qt Test
 * calls a _data function before init(), so row data that needs the service's address carries
 * placeholders which the test fills in.
 */
#include "mdatabasemanager.h"
#include "mqamessage.h"
#include "mqaprotocol.h"
#include "qaenvironment.h"
#include "savequestionmessages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

// The history import and the pushed-message import against a loopback service that plays
// the questions-and-answers service and the picture store behind the senders' faces.
class TestMessageImport : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void historyImportsOnlyNewMessages();
    void historyReplacesAnotherMessageUnderItsId();
    void unreadableHistoryStillWritesOwnFace_data();
    void unreadableHistoryStillWritesOwnFace();
    void columnsFromTheMessageObject();
    void escapedAndRawRepliesStoreTheSameRow();
    void largeIds_data();
    void largeIds();
    void faceNamesStayInTheFolder_data();
    void faceNamesStayInTheFolder();
    void ownFaceWithoutAName();
    void pushedMessageRecord();
    void hangingFaceEndsAtTheLimit();

private:
    QJsonObject message(qint64 id, const QString &face, const QString &content = QStringLiteral("hi")) const;
    static QString history(const QJsonArray &list);
    int rowCount(const QString &table) const;
    QStringList faceRow(const QString &url) const;

    std::unique_ptr<QaEnvironment> m_env;
};

namespace {
const QByteArray kPicture = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==");
}

void TestMessageImport::init()
{
    m_env = std::make_unique<QaEnvironment>();
    QVERIFY(m_env->started);
    QVERIFY(m_env->databaseReady);
    LoopbackService &s = m_env->service;
    const QString base = s.baseUrl();
    // "/faces/r<N>.png" redirects to its picture; "/faces/plain.png" is the picture itself.
    s.route("GET", QStringLiteral("/faces/r\\d+\\.png"), [base](const LoopbackService::Request &req) {
        // For "/faces/r7.png" the last part by '/' is "r7.png" and the part of it before the dot
        // "r7", so the reply points to "/store/r7/face.png".
        const QString n = req.path.section('/', -1).section('.', 0, 0);
        return LoopbackService::Reply::redirect((base + QStringLiteral("/store/") + n + QStringLiteral("/face.png")).toUtf8());
    });
    s.route("GET", QStringLiteral("/faces/plain\\.png"), LoopbackService::Reply::text(kPicture));
    s.route("GET", QStringLiteral("/store/.*"), LoopbackService::Reply::text(kPicture));
    // The own avatar has two addresses, its plain one and the one its redirect leads to. No route
    // above matches "/faces/own.png", so the picture has to come from "/store/own.png", which the
    // "/store/.*" route serves.
    g_headPortriatUrl = base + QStringLiteral("/faces/own.png");
    g_headPortriatReurl = base + QStringLiteral("/store/own.png");
}

void TestMessageImport::cleanup()
{
    // Released here and not left to the assignment in init(): make_unique builds the new
    // environment first, so two would exist side by side for a moment.
    m_env.reset();
}

// Builds a complete message of 22 fields. face is a path on the loopback service and becomes a
// full address; an empty face gives an empty user_face, not the bare base address.
QJsonObject TestMessageImport::message(qint64 id, const QString &face, const QString &content) const
{
    // question_id is fixed at 500, so a message with id 500 is the first of its question and has
    // isfirst set; other ids leave it false.
    return QJsonObject{{"msg_id", id},
                       {"question_id", 500},
                       {"sender_id", "t9"},
                       {"isfirst", id == 500},
                       {"rev_id", "1001"},
                       {"msg_title", QStringLiteral("分数的加法")},
                       {"msg_content", content},
                       {"msg_type", "0"},
                       {"user_type", "1"},
                       {"status", "1"},
                       {"send_time", "2026-12-01 10:00:00"},
                       {"user_name", QStringLiteral("王老师")},
                       {"user_email", "t@example.org"},
                       {"file_name", ""},
                       {"file_md5", ""},
                       {"file_path", ""},
                       {"file_size", "0"},
                       {"file_type", "6"},
                       {"user_face", face.isEmpty() ? QString() : m_env->url(face)},
                       {"file_thumb_img", ""},
                       {"file_play_time", "5"},
                       {"face_path", "http://pictures.invalid/q.png"}};
}

// Puts the list under "data", where the import looks for it. Being static it needs no environment,
// so a _data function can call it before init().
QString TestMessageImport::history(const QJsonArray &list)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"status", 200}, {"data", list}}).toJson());
}

// Gives -1 when the query yields no row, so a failed query can't pass for an empty table where a
// test expects 0. The table name is joined into the text because SQL placeholders stand for
// values, not names.
int TestMessageImport::rowCount(const QString &table) const
{
    MDatabaseManager db;
    QSqlQuery q = db.execSql(QStringLiteral("select count(*) from ") + table);
    return q.next() ? q.value(0).toInt() : -1;
}

// Returns the face rows stored for one sender address, an empty list if there is none. A row is
// one string, "address::target::file": the address asked for, where it redirected to, and the
// local picture.
QStringList TestMessageImport::faceRow(const QString &url) const
{
    QStringList rows;
    MDatabaseManager db;
    db.selectRecoderFromHeadportriat(rows, url);
    return rows;
}

void TestMessageImport::historyImportsOnlyNewMessages()
{
    // 40 of the 100 messages are stored already; their sender's face is never asked for.
    {
        MDatabaseManager db;
        for (int id = 1; id <= 40; ++id)
            QVERIFY(MQaMessage::fromObject(message(id, "/faces/r7.png").toVariantMap(), "1001").insert(db));
    }
    QJsonArray list;
    // Ids 41 to 100 are new: the 30 odd ones from 41 to 99 use the redirecting r1.png, the 30 even
    // ones from 42 to 100 plain.png. Hence one request for r1 and 30 for plain below.
    for (int id = 1; id <= 100; ++id) {
        QString face = QStringLiteral("/faces/r7.png");
        if (id > 40)
            face = id % 2 ? QStringLiteral("/faces/r1.png") : QStringLiteral("/faces/plain.png");
        list.append(message(id, face));
    }
    saveQuestionMessages(history(list));

    QCOMPARE(rowCount("aqlist"), 100);
    // A redirecting face is asked for once; one that does not redirect gets no row and is
    // asked again for each new message.
    QCOMPARE(m_env->service.requestsTo("/faces/r7\\.png").size(), 0);
    QCOMPARE(m_env->service.requestsTo("/faces/r1\\.png").size(), 1);
    QCOMPARE(m_env->service.requestsTo("/faces/plain\\.png").size(), 30);
    QVERIFY(faceRow(m_env->url("/faces/plain.png")).isEmpty());
    const QStringList r1 = faceRow(m_env->url("/faces/r1.png"));
    QCOMPARE(r1.size(), 1);
    const QString target = m_env->url("/store/r1/face.png");
    const QString file = m_env->qaFile(MQaProtocol::senderFaceName(target));
    QCOMPARE(r1.first(), m_env->url("/faces/r1.png") + "::" + target + "::" + file);
    QFile picture(file);
    QVERIFY(picture.open(QIODevice::ReadOnly));
    QCOMPARE(picture.readAll(), kPicture);
    // The own face comes last, from the avatar's redirect target.
    QCOMPARE(faceRow(g_headPortriatUrl.value()),
             QStringList(g_headPortriatUrl.value() + "::" + g_headPortriatReurl.value() + "::" + m_env->qaFile("own.png")));
    QVERIFY(QFile::exists(m_env->qaFile("own.png")));

    // A second import of the same history adds nothing and asks for no redirecting face.
    m_env->service.clearRequests();
    saveQuestionMessages(history(list));
    QCOMPARE(rowCount("aqlist"), 100);
    // The pattern takes in plain.png as well: it still has no face row, but without a new message
    // it is not asked for.
    QCOMPARE(m_env->service.requestsTo("/faces/.*").size(), 0);
}

// An id the store holds for another message (one the service gave out before it started
// over): the history, the newer word of the service, takes the row and counts as new.
void TestMessageImport::historyReplacesAnotherMessageUnderItsId()
{
    {
        MDatabaseManager db;
        QVERIFY(MQaMessage::fromObject(message(7, "/faces/r7.png", QStringLiteral("旧的回答")).toVariantMap(), "1001")
                    .insert(db));
        QVERIFY(MQaMessage::fromObject(message(8, "/faces/r7.png", QStringLiteral("同一条")).toVariantMap(), "1001")
                    .insert(db));
    }
    const int answers = saveQuestionMessages(history(QJsonArray{message(7, "/faces/r7.png", QStringLiteral("新的回答")),
                                                                message(8, "/faces/r7.png", QStringLiteral("同一条"))}));
    // The result counts the replaced message 7 and leaves out the unchanged 8. The row count can't
    // show the difference, as it stays at 2 either way.
    QCOMPARE(answers, 1);
    QCOMPARE(rowCount("aqlist"), 2);
    MDatabaseManager db;
    QSqlQuery q = db.execSql(QStringLiteral("select msg_content from aqlist order by msg_id"));
    QVERIFY(q.next());
    QCOMPARE(MQaProtocol::narrow(q.value(0).toString()), QStringLiteral("新的回答"));
    QVERIFY(q.next());
    QCOMPARE(MQaProtocol::narrow(q.value(0).toString()), QStringLiteral("同一条"));
}

void TestMessageImport::unreadableHistoryStillWritesOwnFace_data()
{
    // None of these texts yields a message, each for its own reason: a list that is empty, absent
    // or of the wrong type, JSON that breaks off, text that is not JSON, and a null string.
    QTest::addColumn<QString>("text");
    QTest::newRow("empty list") << history(QJsonArray());
    QTest::newRow("no data") << QStringLiteral("{\"status\":200}");
    QTest::newRow("data not a list") << QStringLiteral("{\"data\":{\"msg_id\":1}}");
    QTest::newRow("cut half way") << QStringLiteral("{\"data\":[{\"msg_id\":1,");
    QTest::newRow("script") << QStringLiteral("(function(){return {data:[]}})()");
    QTest::newRow("nothing") << QString();
}

void TestMessageImport::unreadableHistoryStillWritesOwnFace()
{
    QFETCH(QString, text);
    saveQuestionMessages(text);
    QCOMPARE(rowCount("aqlist"), 0);
    QCOMPARE(faceRow(g_headPortriatUrl.value()).size(), 1);
}

void TestMessageImport::columnsFromTheMessageObject()
{
    QJsonObject o = message(500, "/faces/r3.png", QStringLiteral("老师好"));
    o.insert("file_name", QStringLiteral("作业.png"));
    saveQuestionMessages(history(QJsonArray{o}));

    MDatabaseManager db;
    QSqlQuery q = db.execSql(QStringLiteral("select * from aqlist"));
    QVERIFY(q.next());
    // In the table's column order. message() sets 22 fields but the table has 23 columns; the
    // additional one, at index 11 between send_time and user_name, must read "1001". isfirst is
    // true here, both ids being 500, and is stored as "1".
    const QStringList expected{"500", "500", "t9", "1", "1001", MQaProtocol::widen(QStringLiteral("分数的加法")),
                               MQaProtocol::widen(QStringLiteral("老师好")), "0", "1", "1",
                               "2026-12-01 10:00:00", "1001", MQaProtocol::widen(QStringLiteral("王老师")),
                               "t@example.org", MQaProtocol::widen(QStringLiteral("作业.png")), "", "",
                               "0", "6", m_env->url("/faces/r3.png"), "", "5",
                               "http://pictures.invalid/q.png"};
    // Checked before the loop, so that a column added to the table fails here and is not passed
    // over by the fixed bound of 23.
    QCOMPARE(q.record().count(), 23);
    for (int i = 0; i < 23; ++i)
        QCOMPARE(q.value(i).toString(), expected.at(i));
    QCOMPARE(MQaProtocol::narrow(q.value(6).toString()), QStringLiteral("老师好"));
    QVERIFY(!q.next());
}

void TestMessageImport::escapedAndRawRepliesStoreTheSameRow()
{
    // The same message once as raw UTF-8 and once with "\u" escapes.
    const QString raw = QStringLiteral("{\"data\":[{\"msg_id\":1,\"msg_content\":\"你好，老师\",\"user_name\":\"李\"}]}");
    // The doubled backslash leaves the escapes in the JSON text itself, for the JSON parser to
    // decode. The id differs from the raw message's, so that both rows stay in the table and can
    // be compared.
    const QString escaped = QStringLiteral(
        "{\"data\":[{\"msg_id\":2,\"msg_content\":\"\\u4f60\\u597d\\uff0c\\u8001\\u5e08\",\"user_name\":\"\\u674e\"}]}");
    saveQuestionMessages(raw);
    saveQuestionMessages(escaped);
    MDatabaseManager db;
    QSqlQuery q = db.execSql(QStringLiteral("select msg_content, user_name from aqlist order by msg_id"));
    QVERIFY(q.next());
    const QString content = q.value(0).toString();
    const QString name = q.value(1).toString();
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), content);
    QCOMPARE(q.value(1).toString(), name);
    QCOMPARE(MQaProtocol::narrow(content), QStringLiteral("你好，老师"));
}

void TestMessageImport::largeIds_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<qint64>("msgId");
    QTest::addColumn<qint64>("questionId");
    // 2147483648 is one more than a signed 32-bit integer holds, and 4294967297 is 2^32 + 1, which
    // would come out as 1 if cut to 32 bits.
    QTest::newRow("past int") << "{\"msg_id\":2147483648,\"question_id\":4294967297}" << qint64(2147483648LL) << qint64(4294967297LL);
    // 12345678901234567 is odd and lies above 2^53, so a double can't hold it and the digits have
    // to be read as an integer. The leading blank in " 42" must not spoil the id.
    QTest::newRow("numeric strings") << "{\"msg_id\":\"12345678901234567\",\"question_id\":\" 42\"}"
                                     << qint64(12345678901234567LL) << qint64(42);
    // This is 2^53 - 1: up to here a JSON number read as a double still keeps every integer exact.
    QTest::newRow("largest exact number") << "{\"msg_id\":9007199254740991,\"question_id\":1}"
                                          << qint64(9007199254740991LL) << qint64(1);
    // An id that can't be read becomes 0, and the message is stored all the same.
    QTest::newRow("not a number") << "{\"msg_id\":\"abc\",\"question_id\":null}" << qint64(0) << qint64(0);
}

void TestMessageImport::largeIds()
{
    QFETCH(QString, json);
    QFETCH(qint64, msgId);
    QFETCH(qint64, questionId);
    const QString record = savePushedMessage(json);
    const QStringList fields = record.split(MQaProtocol::recordSeparator());
    // The JSON holds just the two ids, yet the record has all 12 places: split() keeps empty
    // parts, so fields can be addressed by position.
    QCOMPARE(fields.size(), 12);
    QCOMPARE(fields.at(0), QString::number(msgId));
    QCOMPARE(fields.at(1), QString::number(questionId));
    MDatabaseManager db;
    QSqlQuery q = db.execSql(QStringLiteral("select msg_id, question_id from aqlist"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toLongLong(), msgId);
    QCOMPARE(q.value(1).toLongLong(), questionId);
}

void TestMessageImport::faceNamesStayInTheFolder_data()
{
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<QString>("file");   // under "qa/"; empty: no file at all
    QTest::addColumn<int>("rows");   // -1: a row may be written, with the folder as its path
    QTest::newRow("x/y/z.jpg") << QByteArray("BASE/x/y/z.jpg") << "PORTxyz.jpg" << 1;
    // A name of one or two dots would mean the folder itself or its parent, so no picture file may
    // come of it.
    QTest::newRow("dot dot") << QByteArray("http://..") << "" << -1;
    QTest::newRow("dot") << QByteArray("http://.") << "" << -1;
    QTest::newRow("dot dot path") << QByteArray("http://..//x") << "" << -1;
    // A redirect that leaves http for another scheme is not followed, and not even a row is
    // written.
    QTest::newRow("file scheme") << QByteArray("file:///etc/passwd") << "" << 0;
    QTest::newRow("data scheme") << QByteArray("data:text/plain,hi") << "" << 0;
}

void TestMessageImport::faceNamesStayInTheFolder()
{
    QFETCH(QByteArray, location);
    QFETCH(QString, file);
    QFETCH(int, rows);
    location.replace("BASE", m_env->service.baseUrl().toUtf8());
    file.replace("PORT", QStringLiteral("127.0.0.1:%1").arg(m_env->service.port()));
    m_env->service.route("GET", QStringLiteral("/x/y/z\\.jpg"), LoopbackService::Reply::text(kPicture));
    m_env->service.route("GET", QStringLiteral("/faces/odd\\.png"), LoopbackService::Reply::redirect(location));
    m_env->dir.writeFile("data/tarvel/doruv3/keep.txt", "pupil's");
    saveQuestionMessages(history(QJsonArray{message(1, "/faces/odd.png")}));
    const QStringList written = faceRow(m_env->url("/faces/odd.png"));
    if (rows >= 0)
        QCOMPARE(written.size(), rows);
    // section("::", 2) is everything after the second separator, the file path. Where no file is
    // expected, a row must name the folder itself.
    if (!written.isEmpty())
        QCOMPARE(written.first().section("::", 2), file.isEmpty() ? m_env->qaFile(QString()) : m_env->qaFile(file));
    if (!file.isEmpty())
        QVERIFY(QFile::exists(m_env->qaFile(file)));
    QCOMPARE(m_env->dir.readFile("data/tarvel/doruv3/keep.txt"), QByteArray("pupil's"));
    QVERIFY(QFileInfo(m_env->qaFile(QString())).isDir());
    // Only the request for the face address itself (and a real picture) went out.
    for (const auto &req : m_env->service.requests())
        QVERIFY2(req.path == "/faces/odd.png" || req.path == "/x/y/z.jpg" || req.path.startsWith("/store/"),
                 qPrintable(req.path));
}

void TestMessageImport::ownFaceWithoutAName()
{
    // A signed-in pupil without an avatar, and one whose avatar redirects to a folder name:
    // the row names the "qa/" folder and nothing is fetched.
    for (const QString &target : {QString(), m_env->url("/store/..")}) {
        g_headPortriatUrl = target.isEmpty() ? QString() : m_env->url("/faces/own-odd.png");
        g_headPortriatReurl = target;
        m_env->service.clearRequests();
        saveQuestionMessages(history(QJsonArray()));
        const QString url = target.isEmpty() ? QString(QLatin1String("")) : g_headPortriatUrl.value();
        // With neither address nor target the row reads "::::" followed by the folder: two empty
        // parts, each with its separator.
        QCOMPARE(faceRow(url), QStringList(url + "::" + target + "::" + m_env->qaFile(QString())));
        // Without an address the user information is asked for once more; no picture is.
        for (const auto &req : m_env->service.requests())
            QVERIFY2(req.path.startsWith("/account/users/"), qPrintable(req.path));
    }
}

// savePushedMessage() stores one message and returns it as a record of 12 fields. Field 8 carries
// the face's redirect target when this call looked the face up, and is empty when the face was
// known already.
void TestMessageImport::pushedMessageRecord()
{
    const QString json = QString::fromUtf8(QJsonDocument(message(77, "/faces/r5.png", QStringLiteral("答案是 3/4"))).toJson());
    const QString first = savePushedMessage(json);
    const QStringList fields = first.split(MQaProtocol::recordSeparator());
    QCOMPARE(fields.size(), 12);
    QCOMPARE(fields.at(0), QStringLiteral("77"));
    QCOMPARE(fields.at(1), QStringLiteral("500"));
    QCOMPARE(MQaProtocol::narrow(fields.at(2)), QStringLiteral("分数的加法"));
    QCOMPARE(MQaProtocol::narrow(fields.at(4)), QStringLiteral("答案是 3/4"));
    QCOMPARE(fields.at(5), QStringLiteral("1"));
    QCOMPARE(fields.at(8), m_env->url("/store/r5/face.png"));   // looked up now
    QVERIFY(QFile::exists(m_env->qaFile(MQaProtocol::senderFaceName(fields.at(8)))));

    // The same message again: not stored twice, still given back, its face known now.
    const QString again = savePushedMessage(json);
    QCOMPARE(rowCount("aqlist"), 1);
    QStringList expected = fields;
    // Field 8 is the one difference between the two records; the single request for r5.png shows
    // that the second call did not ask again.
    expected[8] = QString();
    QCOMPARE(again.split(MQaProtocol::recordSeparator()), expected);
    QCOMPARE(m_env->service.requestsTo("/faces/r5\\.png").size(), 1);
}

void TestMessageImport::hangingFaceEndsAtTheLimit()
{
    // The one limit of every face: the silent one runs into it, and a loaded machine's
    // answered face must still come in within it.
    MTimeouts::setCap(3000);
    // Takes the request and gives no answer, so the import gets past this face through its time
    // limit alone.
    m_env->service.route("GET", QStringLiteral("/faces/hang\\.png"), [](const LoopbackService::Request &) {
        LoopbackService::Reply r;
        r.hang = true;
        return r;
    });
    // The silent face belongs to the first message: the second message and its face must still be
    // dealt with after the limit has struck.
    saveQuestionMessages(history(QJsonArray{message(1, "/faces/hang.png"), message(2, "/faces/r2.png")}));
    QCOMPARE(rowCount("aqlist"), 2);
    QVERIFY(faceRow(m_env->url("/faces/hang.png")).isEmpty());
    QCOMPARE(faceRow(m_env->url("/faces/r2.png")).size(), 1);
}

// Runs on a QCoreApplication: no test here needs a window or a display.
QTEST_GUILESS_MAIN(TestMessageImport)
#include "tst_messageimport.moc"
