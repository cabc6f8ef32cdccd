#include "sampleplatformprocess.h"
#include "streamedpost.h"
#include "testworkdir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>

#include <memory>

#include <sys/socket.h>
#include <unistd.h>

// What the sample platform keeps of the pupils' changes: only what it could write is
// confirmed, ids go on after a damaged or lost state file, uploads are files beside a small
// state file and only those the state names stay, a body too large is refused before it is
// held, links in place of its files are not followed, and all of it is the owner's alone.
class tst_SamplePlatformState : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void changeThatCannotBeWrittenIsRefused_data();
    void changeThatCannotBeWrittenIsRefused();
    void uploadThatCannotBeWrittenIsRefused_data();
    void uploadThatCannotBeWrittenIsRefused();
    void oversizedUploadIsRefused_data();
    void oversizedUploadIsRefused();
    void filesTheStateDoesNotNameGoAtStart_data();
    void filesTheStateDoesNotNameGoAtStart();
    void uploadsGoAsideWithTheirState_data();
    void uploadsGoAsideWithTheirState();
    void cutRequestIsNotKept();
    void idsGoOnAfterADamagedStateFile_data();
    void idsGoOnAfterADamagedStateFile();
    void idsNeverRepeatAfterTwoLossesOfTheState_data();
    void idsNeverRepeatAfterTwoLossesOfTheState();
    void linksAreNotFollowed_data();
    void linksAreNotFollowed();
    void uploadsAreFilesBesideASmallState();
    void uploadsInsideAnOlderStateMoveOut();
    void ownerOnlyAndNoTemporariesLeft();

private:
    QString statePath() const { return m_dir->filePath(QStringLiteral("sample-platform-state.json")); }
    QString filesPath() const { return m_dir->filePath(QStringLiteral("sample-platform-files")); }
    QString markPath() const { return statePath() + QStringLiteral(".ids"); }
    QStringList keptFiles() const { return QDir(filesPath()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
    QPair<int, QByteArray> upload(const QByteArray &bytes) const
    {
        return SamplePlatformProcess::upload(service("qa") + "/online/uploadfile.json?uid=1001", "voice.wav", bytes);
    }
    void start(const QStringList &extra = QStringList())
    {
        QVERIFY2(m_platform->start(extra), m_platform->output().constData());
    }
    QString service(const char *key) const { return m_platform->service(key); }
    // Posts a note of the sample pupil on package 3101: status and reply.
    QPair<int, QJsonObject> postNote(const QString &text) const
    {
        const auto reply = SamplePlatformProcess::fetch(
            service("account") + QStringLiteral("/users/notes/app/zh/3101.json?uid=1001"),
            "uid=1001&type=1&description=" + QUrl::toPercentEncoding(text));
        return {reply.first, SamplePlatformProcess::object(reply)};
    }
    // How many of the sample pupil's notes on 3101 say text.
    int notesSaying(const QString &text) const
    {
        const QJsonArray notes = SamplePlatformProcess::object(SamplePlatformProcess::fetch(
            service("account") + QStringLiteral("/users/notes/app/zh/3101.json?uid=1001"))).value("data").toArray();
        int n = 0;
        for (const QJsonValue &note : notes)
            n += note.toObject().value("description").toString() == text;
        return n;
    }
    qint64 sendMessage(const QString &text, const QByteArray &uid = "1001") const
    {
        return SamplePlatformProcess::object(SamplePlatformProcess::fetch(
            service("qa") + QStringLiteral("/online/send.json"),
            "pid=0&uid=" + uid + "&utype=0&type=0&message=" + QUrl::toPercentEncoding(text))).value("msg_id").toVariant().toLongLong();
    }
    static QFileDevice::Permissions mode(const QString &path)
    {
        return QFileInfo(path).permissions() & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    }

    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<SamplePlatformProcess> m_platform;
};

namespace {
const QFileDevice::Permissions kFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
const QFileDevice::Permissions kFolder = kFile | QFileDevice::ExeOwner;
const QFileDevice::Permissions kShared = kFolder | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                         | QFileDevice::ExeOther;
} // namespace

void tst_SamplePlatformState::init()
{
    if (SamplePlatformProcess::program().isEmpty())
        QSKIP("sample platform not built");
    m_dir = std::make_unique<TestWorkDir>();
    m_platform = std::make_unique<SamplePlatformProcess>(m_dir->path());
}

void tst_SamplePlatformState::cleanup()
{
    m_platform.reset();
    // Whatever a case made unwritable goes again with the folder.
    if (m_dir) {
        QFile::setPermissions(m_dir->path(), kFolder);
        QFile::setPermissions(statePath(), kFile);
    }
    m_dir.reset();
}

// A note the platform cannot write is answered as a failure and not kept; the start told
// so in one line; once the file can be written again, the note sent again is kept, once.
// Root writes whatever the permissions say, so those rows need another user; a folder where
// the state file should be stops everybody.
void tst_SamplePlatformState::changeThatCannotBeWrittenIsRefused_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a folder in its place") << "folder";
    QTest::newRow("read-only file") << "file";
    QTest::newRow("read-only folder") << "parent";
}

void tst_SamplePlatformState::changeThatCannotBeWrittenIsRefused()
{
    QFETCH(QString, how);
    if (how != QLatin1String("folder") && ::geteuid() == 0)
        QSKIP("root writes read-only files and folders");
    start();
    QCOMPARE(postNote(QStringLiteral("先写好的")).first, 200);
    QVERIFY(m_platform->stop());
    if (how == QLatin1String("folder")) {
        QVERIFY(QFile::remove(statePath()));
        QVERIFY(QDir().mkdir(statePath()));
    } else if (how == QLatin1String("file")) {
        QVERIFY(QFile::setPermissions(statePath(), QFileDevice::ReadOwner));
    } else {
        QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    start();
    const auto told = [this] { return QString::fromUtf8(m_platform->output()).split('\n').filter("cannot write the state file"); };
    QTRY_VERIFY_WITH_TIMEOUT(!told().isEmpty(), 5000);
    QCOMPARE(told().size(), 1);
    QVERIFY2(told().first().contains(statePath()), qPrintable(told().first()));

    const QString text = QStringLiteral("没存下的笔记");
    const auto refused = postNote(text);
    QVERIFY2(refused.first >= 500 && refused.first < 600, QJsonDocument(refused.second).toJson().constData());
    QVERIFY(refused.second.value("statusText").toString() != QLatin1String("OK"));
    QCOMPARE(notesSaying(text), 0);
    // A message and a subscription are refused alike, and spend nothing.
    QVERIFY(sendMessage(text) <= 0);
    const auto subscribed = SamplePlatformProcess::fetch(service("market") + "/cloud/video/subscribeclass.json",
                                                         "uid=1001&id=5003&month=1");
    QVERIFY(subscribed.first >= 500);
    QCOMPARE(SamplePlatformProcess::object(SamplePlatformProcess::fetch(service("market") + "/pay/account/balance/1001/zh.json"))
                 .value("money").toString(),
             QString("100"));

    // Writable again: the note the client sends again is kept, once.
    if (how == QLatin1String("folder"))
        QVERIFY(QDir().rmdir(statePath()));
    else if (how == QLatin1String("file"))
        QVERIFY(QFile::setPermissions(statePath(), kFile));
    else
        QVERIFY(QFile::setPermissions(m_dir->path(), kFolder));
    const auto kept = postNote(text);
    QCOMPARE(kept.first, 200);
    QCOMPARE(kept.second.value("statusText").toString(), QString("OK"));
    QVERIFY(m_platform->stop());
    start();
    QCOMPARE(notesSaying(text), 1);
}

// An upload that cannot be kept (its file cannot be written: its folder's place is taken by a
// file; or the state that would name it cannot be written) is refused and not named in the
// state; the platform does not claim to hold it and leaves no file of it behind.
void tst_SamplePlatformState::uploadThatCannotBeWrittenIsRefused_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("its folder's place taken") << "files";
    QTest::newRow("the state cannot be written") << "state";
}

void tst_SamplePlatformState::uploadThatCannotBeWrittenIsRefused()
{
    QFETCH(QString, how);
    if (how == QLatin1String("files"))
        QVERIFY(m_dir->writeFile(QStringLiteral("sample-platform-files"), "not a folder"));
    else
        QVERIFY(QDir().mkdir(statePath()));
    start();
    const QByteArray bytes(200000, 'v');
    const auto refused = upload(bytes);
    QVERIFY2(refused.first >= 500 && refused.first < 600, refused.second.constData());
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    QCOMPARE(SamplePlatformProcess::fetch(service("qa") + "/online/isupload.json?uid=1001&md5=" + md5).second, QByteArray());
    if (how == QLatin1String("files")) {
        QVERIFY(!m_dir->readFile(QStringLiteral("sample-platform-state.json")).contains(md5.toLatin1()));
        QCOMPARE(m_dir->readFile(QStringLiteral("sample-platform-files")), QByteArray("not a folder"));
    } else {
        QVERIFY(QFileInfo(filesPath()).isDir());
        QCOMPARE(keptFiles(), QStringList());
    }
}

// A body far above anything the client sends (300 MB to the upload) is refused with 413,
// with its length announced or in chunks, without the platform holding it; nothing of it is
// kept and the platform goes on serving.
void tst_SamplePlatformState::oversizedUploadIsRefused_data()
{
    QTest::addColumn<bool>("chunked");
    QTest::newRow("length announced") << false;
    QTest::newRow("in chunks") << true;
}

void tst_SamplePlatformState::oversizedUploadIsRefused()
{
    QFETCH(bool, chunked);
    start();
    const QUrl qa(service("qa"));
    StreamedPost post;
    post.head = "POST " + qa.path().toUtf8() + "/online/uploadfile.json?uid=1001 HTTP/1.1\r\nHost: "
        + qa.authority().toUtf8() + "\r\nContent-Type: multipart/form-data; boundary=b0und\r\n";
    post.before = "--b0und\r\nContent-Disposition: form-data; name=\"upload\"; filename=\"film.mp4\"\r\n"
                  "Content-Type: application/octet-stream\r\n\r\n";
    post.made = qint64(300) * 1000 * 1000;
    post.after = "\r\n--b0und--\r\n";
    post.chunked = chunked;
    const StreamedPost::Answer answer = post.send(qa.port());
    QVERIFY2(answer.status == 413, answer.text.left(300).constData());
    QVERIFY(!answer.allSent);
    const qint64 peak = m_platform->peakMemoryBytes();
    QVERIFY2(peak > 0 && peak < qint64(300) * 1000 * 1000, qPrintable(QStringLiteral("peak %1 bytes").arg(peak)));
    QCOMPARE(keptFiles(), QStringList());
    QCOMPARE(postNote(QStringLiteral("大文件之后")).first, 200);
    QCOMPARE(upload("small").first, 200);
}

// Kept files the state does not name (an upload whose state a killed platform never wrote)
// are removed at start; an upload the state names stays, and nothing else in the folder is
// touched: no link is followed, no other name, no folder.
void tst_SamplePlatformState::filesTheStateDoesNotNameGoAtStart_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("stays");
    QTest::newRow("an upload the state does not name") << "orphan" << false;
    QTest::newRow("a link named like a kept file") << "link" << true;
    QTest::newRow("a file of another name") << "other" << true;
    QTest::newRow("a folder named like a kept file") << "folder" << true;
}

void tst_SamplePlatformState::filesTheStateDoesNotNameGoAtStart()
{
    QFETCH(QString, what);
    QFETCH(bool, stays);
    start();
    const QByteArray bytes("kept voice");
    const auto uploaded = upload(bytes);
    QCOMPARE(uploaded.first, 200);
    const QString url = SamplePlatformProcess::object(uploaded).value("data").toObject().value("url").toString();
    QCOMPARE(keptFiles().size(), 1);
    const QString named = keptFiles().first();
    QVERIFY(m_platform->stop());

    const QString unnamed = QString::fromLatin1(QCryptographicHash::hash("never named", QCryptographicHash::Sha256).toHex());
    const QString entry = QDir(filesPath()).filePath(what == QLatin1String("other") ? QStringLiteral("readme.txt") : unnamed);
    QVERIFY(m_dir->writeFile(QStringLiteral("elsewhere.txt"), "not the platform's"));
    if (what == QLatin1String("link"))
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("elsewhere.txt")), entry));
    else if (what == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(entry));
    else
        QVERIFY(m_dir->writeFile(QDir(m_dir->path()).relativeFilePath(entry), "never named"));

    start();
    QCOMPARE(QFileInfo(entry).exists() || QFileInfo(entry).isSymLink(), stays);
    QCOMPARE(m_dir->readFile(QStringLiteral("elsewhere.txt")), QByteArray("not the platform's"));
    QVERIFY(QFileInfo::exists(QDir(filesPath()).filePath(named)));
    const QString served = url.section('/', 3);
    QCOMPARE(SamplePlatformProcess::fetch(service("qa").section('/', 0, 2) + '/' + served).second, bytes);
}

// A request whose body is cut off (the pupil's connection dropped, or the platform stopped
// while it came in) changes nothing: a note cut short is not kept as if whole.
void tst_SamplePlatformState::cutRequestIsNotKept()
{
    start();
    const QUrl account(service("account"));
    QTcpSocket socket;
    socket.connectToHost(account.host(), quint16(account.port()));
    QVERIFY(socket.waitForConnected(10000));
    const QByteArray part = "uid=1001&type=1&description=cut";
    socket.write("POST " + account.path().toUtf8() + "/users/notes/app/zh/3101.json?uid=1001 HTTP/1.1\r\n"
                 "Host: " + account.authority().toUtf8() + "\r\n"
                 "Content-Type: application/x-www-form-urlencoded\r\n"
                 "Content-Length: 1000\r\n\r\n" + part);
    QVERIFY(socket.waitForBytesWritten(10000));
    QCOMPARE(::shutdown(int(socket.socketDescriptor()), SHUT_WR), 0);
    // The platform answers (or closes) once it has seen the end.
    QByteArray answer;
    QVERIFY(QTest::qWaitFor([&] {
        answer += socket.readAll();
        return answer.contains("\r\n\r\n") || socket.state() != QAbstractSocket::ConnectedState;
    }, 10000));
    QVERIFY2(!answer.startsWith("HTTP/1.1 200"), answer.constData());
    QCOMPARE(notesSaying(QStringLiteral("cut")), 0);
}

// A state file damaged in any way is set aside, and the ids handed out after it are above
// every id handed out before: notes and messages alike.
void tst_SamplePlatformState::idsGoOnAfterADamagedStateFile_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("cut in its records") << "cut";
    QTest::newRow("cut in its counters") << "cut-early";
    QTest::newRow("empty") << "empty";
    QTest::newRow("not JSON") << "garbage";
    QTest::newRow("unreadable") << "unreadable";
}

void tst_SamplePlatformState::idsGoOnAfterADamagedStateFile()
{
    QFETCH(QString, damage);
    if (damage == QLatin1String("unreadable") && ::geteuid() == 0)
        QSKIP("root reads unreadable files");
    start();
    qint64 highestNote = 0;
    for (int i = 0; i < 3; ++i) {
        const auto note = postNote(QStringLiteral("笔记%1").arg(i));
        QCOMPARE(note.first, 200);
        highestNote = qMax(highestNote, note.second.value("id").toVariant().toLongLong());
    }
    const qint64 message = sendMessage(QStringLiteral("月亮为什么是圆的？"));
    QVERIFY(message > 0);
    QVERIFY(m_platform->stop());

    const QByteArray whole = m_dir->readFile(QStringLiteral("sample-platform-state.json"));
    QVERIFY(whole.size() > 100);
    QByteArray damaged;
    if (damage == QLatin1String("cut"))
        damaged = whole.left(whole.size() / 2);
    else if (damage == QLatin1String("cut-early"))
        damaged = whole.left(12);
    else if (damage == QLatin1String("garbage"))
        damaged = "\x89PNG not a state at all";
    if (damage == QLatin1String("unreadable"))
        QVERIFY(QFile::setPermissions(statePath(), QFileDevice::Permissions()));
    else
        QVERIFY(m_dir->writeFile(QStringLiteral("sample-platform-state.json"), damaged));

    start();
    QCOMPARE(QDir(m_dir->path()).entryList({"sample-platform-state.json.unreadable-*"}).size(), 1);
    const auto next = postNote(QStringLiteral("新的笔记"));
    QCOMPARE(next.first, 200);
    const qint64 nextNote = next.second.value("id").toVariant().toLongLong();
    QVERIFY2(nextNote > highestNote, qPrintable(QStringLiteral("%1 after %2").arg(nextNote).arg(highestNote)));
    const qint64 nextMessage = sendMessage(QStringLiteral("再问一个"));
    QVERIFY2(nextMessage > message, qPrintable(QStringLiteral("%1 after %2").arg(nextMessage).arg(message)));

    // And again after a restart without any change.
    QVERIFY(m_platform->stop());
    start();
    QVERIFY(postNote(QStringLiteral("再一个")).second.value("id").toVariant().toLongLong() > nextNote);
}

// A state set aside (a fresh start, or a state file that cannot be read) takes the uploads it
// names with it, under the same ending, so neither is lost; the platform starts with none.
void tst_SamplePlatformState::uploadsGoAsideWithTheirState_data()
{
    QTest::addColumn<QString>("why");
    QTest::newRow("fresh start") << "old";
    QTest::newRow("unreadable state") << "unreadable";
}

void tst_SamplePlatformState::uploadsGoAsideWithTheirState()
{
    QFETCH(QString, why);
    start();
    QCOMPARE(upload("kept before").first, 200);
    const QStringList kept = keptFiles();
    QCOMPARE(kept.size(), 1);
    QVERIFY(m_platform->stop());
    if (why == QLatin1String("old"))
        start({QStringLiteral("--fresh")});
    else {
        QVERIFY(m_dir->writeFile(QStringLiteral("sample-platform-state.json"), "{\"sections\": {\"qa\""));
        start();
    }
    const QStringList states = QDir(m_dir->path()).entryList({"sample-platform-state.json." + why + "-*"});
    QCOMPARE(states.size(), 1);
    const QString ending = states.first().mid(QStringLiteral("sample-platform-state.json").size());
    QCOMPARE(QDir(filesPath() + ending).entryList(QDir::Files), kept);
    QCOMPARE(keptFiles(), QStringList());
    QCOMPARE(upload("kept after").first, 200);
}

// The state file lost twice within seconds (damaged, or gone), and no id handed out before
// comes round again: the ids after each loss go on above every id handed out.
void tst_SamplePlatformState::idsNeverRepeatAfterTwoLossesOfTheState_data()
{
    QTest::addColumn<QStringList>("losses");
    QTest::newRow("damaged twice") << QStringList{"damaged", "damaged"};
    QTest::newRow("removed twice") << QStringList{"removed", "removed"};
    QTest::newRow("damaged, then removed") << QStringList{"damaged", "removed"};
}

void tst_SamplePlatformState::idsNeverRepeatAfterTwoLossesOfTheState()
{
    QFETCH(QStringList, losses);
    QSet<qint64> notes, messages;
    // Hands out more ids than seconds pass between the losses: the pupil's messages and the
    // teacher's answers, as the history lists them, and a note.
    auto handOut = [&] {
        for (int i = 0; i < 10; ++i)
            QVERIFY(sendMessage(QStringLiteral("问题%1").arg(i), "2002") > 0);
        const QJsonArray history = SamplePlatformProcess::object(SamplePlatformProcess::fetch(
            service("qa") + QStringLiteral("/online/messages.json?uid=2002"))).value("data").toArray();
        QCOMPARE(history.size(), 20);
        QSet<qint64> handedOut;
        for (const QJsonValue &m : history)
            handedOut.insert(m.toObject().value("msg_id").toVariant().toLongLong());
        QCOMPARE(handedOut.size(), 20);
        for (const qint64 id : handedOut)
            QVERIFY2(!messages.contains(id), qPrintable(QString::number(id)));
        messages.unite(handedOut);
        const auto note = postNote(QStringLiteral("笔记"));
        QCOMPARE(note.first, 200);
        const qint64 id = note.second.value("id").toVariant().toLongLong();
        QVERIFY2(!notes.contains(id), qPrintable(QString::number(id)));
        notes.insert(id);
    };
    start();
    handOut();
    for (const QString &loss : losses) {
        QVERIFY(m_platform->stop());
        if (loss == QLatin1String("removed"))
            QVERIFY(QFile::remove(statePath()));
        else
            QVERIFY(m_dir->writeFile(QStringLiteral("sample-platform-state.json"), "{\"ids\": {"));
        start();
        handOut();
        if (QTest::currentTestFailed())
            return;
    }
}

// An upload is a file of its own beside the state, under a name the platform made, whatever
// the uploaded name says; the state file stays small, also with notes written after it, and
// the upload is served again after a restart.
void tst_SamplePlatformState::uploadsAreFilesBesideASmallState()
{
    start();
    QByteArray bytes(3 * 1024 * 1024, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((quint32(i) * 7919u) >> 5);
    // A file may hold what looks like the end of its part.
    bytes.replace(1000, 8, "\r\n--x\r\n");
    const QByteArray hostileName = QString::fromUtf8("../../逃出去/照片.png").toUtf8();
    const QStringList before = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const auto uploaded = SamplePlatformProcess::upload(service("qa") + "/online/uploadfile.json?uid=1001", hostileName, bytes);
    QCOMPARE(uploaded.first, 200);
    const QJsonObject data = SamplePlatformProcess::object(uploaded).value("data").toObject();
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    QCOMPARE(data.value("md5").toString(), md5);
    const QString url = data.value("url").toString();
    QVERIFY2(url.endsWith("/qa/files/1001/" + md5 + ".png"), qPrintable(url));
    for (int i = 0; i < 20; ++i)
        QCOMPARE(postNote(QStringLiteral("上传之后的笔记%1").arg(i)).first, 200);

    QVERIFY2(QFileInfo(statePath()).size() < 64 * 1024, qPrintable(QString::number(QFileInfo(statePath()).size())));
    const QFileInfoList kept = QDir(filesPath()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QCOMPARE(kept.size(), 1);
    QVERIFY2(QRegularExpression("^[0-9a-f]{64}$").match(kept.first().fileName()).hasMatch(), qPrintable(kept.first().fileName()));
    QFile file(kept.first().absoluteFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == bytes);
    // Nothing else appeared (but the id mark the notes made), here or where the uploaded name
    // points.
    QStringList after = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    after.removeOne(QFileInfo(markPath()).fileName());
    QCOMPARE(after, before);
    QVERIFY(!QFileInfo::exists(filesPath() + QString::fromUtf8("/../../逃出去")));
    QVERIFY(!QFileInfo::exists(filesPath() + QString::fromUtf8("/../逃出去")));

    QVERIFY(m_platform->stop());
    start();
    const QString served = url.section('/', 3);   // "qa/files/..." on the platform as it runs now
    QVERIFY(SamplePlatformProcess::fetch(service("qa").section('/', 0, 2) + '/' + served).second == bytes);
    QCOMPARE(SamplePlatformProcess::fetch(service("qa") + "/online/isupload.json?uid=1001&md5=" + md5).second, QByteArray("1"));
}

// A state file of the earlier platform held its uploads inside, as base64: they move out into
// files at start, the state file becomes small, and they are served as before.
void tst_SamplePlatformState::uploadsInsideAnOlderStateMoveOut()
{
    const QByteArray bytes = QByteArray("RIFF") + QByteArray(500000, 'w');
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    const QJsonObject upload{{"name", QString::fromUtf8("声音.wav")}, {"bytes", QString::fromLatin1(bytes.toBase64())}};
    const QJsonObject old{{"ids", QJsonObject{{"message", 80002}}},
                          {"sections", QJsonObject{{"qa", QJsonObject{{"messages", QJsonObject()},
                                                                      {"files", QJsonObject{{"1001", QJsonObject{{md5, upload}}}}}}}}}};
    QVERIFY(m_dir->writeFile(QStringLiteral("sample-platform-state.json"), QJsonDocument(old).toJson(QJsonDocument::Compact)));
    start();
    QVERIFY2(QFileInfo(statePath()).size() < 4096, qPrintable(QString::number(QFileInfo(statePath()).size())));
    QCOMPARE(QDir(filesPath()).entryList(QDir::Files).size(), 1);
    QVERIFY(SamplePlatformProcess::fetch(service("qa") + "/files/1001/" + md5 + ".wav").second == bytes);
    QCOMPARE(SamplePlatformProcess::fetch(service("qa") + "/online/isupload.json?uid=1001&md5=" + md5).second, QByteArray("1"));
    // The message ids go on.
    QVERIFY(sendMessage(QStringLiteral("听听这个")) > 80002);
}

// A link in place of the state file, the id mark or the uploads folder is not followed: the
// start says so, what it would write is refused (HTTP 503) and what the link points at is left
// as it was, mode included; everything else goes on.
void tst_SamplePlatformState::linksAreNotFollowed_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("state file") << "state";
    QTest::newRow("id mark") << "mark";
    QTest::newRow("uploads folder") << "files";
}

void tst_SamplePlatformState::linksAreNotFollowed()
{
    QFETCH(QString, what);
    const QString elsewhere = m_dir->filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkdir(elsewhere));
    const QString unnamed = QString::fromLatin1(QCryptographicHash::hash("theirs", QCryptographicHash::Sha256).toHex());
    const QFileDevice::Permissions shared = kFile | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QString target;
    QString link;
    if (what == QLatin1String("files")) {
        target = elsewhere;
        link = filesPath();
        QVERIFY(m_dir->writeFile(QStringLiteral("elsewhere/") + unnamed, "theirs"));
        QVERIFY(QFile::setPermissions(elsewhere, kShared));
    } else {
        target = elsewhere + QStringLiteral("/target");
        link = what == QLatin1String("state") ? statePath() : markPath();
        QVERIFY(m_dir->writeFile(QStringLiteral("elsewhere/target"), what == QLatin1String("state") ? "{}" : "5\n"));
        QVERIFY(QFile::setPermissions(target, shared));
    }
    QVERIFY(QFile::link(target, link));
    const QByteArray before = what == QLatin1String("files") ? m_dir->readFile(QStringLiteral("elsewhere/") + unnamed)
                                                             : m_dir->readFile(QStringLiteral("elsewhere/target"));
    start();

    const auto note = postNote(QStringLiteral("链接旁的笔记"));
    const auto uploaded = upload("linked");
    if (what == QLatin1String("files")) {
        QVERIFY(QString::fromUtf8(m_platform->output()).contains(QStringLiteral("uploads folder %1 is a link").arg(link)));
        QCOMPARE(note.first, 200);
        QVERIFY2(uploaded.first >= 500 && uploaded.first < 600, uploaded.second.constData());
        QCOMPARE(QDir(elsewhere).entryList(QDir::Files), QStringList{unnamed});
        QCOMPARE(m_dir->readFile(QStringLiteral("elsewhere/") + unnamed), before);
        QCOMPARE(mode(elsewhere), kShared);
    } else {
        if (what == QLatin1String("state"))
            QVERIFY(QString::fromUtf8(m_platform->output()).contains(QStringLiteral("a link, not followed")));
        QVERIFY2(note.first >= 500 && note.first < 600, QJsonDocument(note.second).toJson().constData());
        QCOMPARE(m_dir->readFile(QStringLiteral("elsewhere/target")), before);
        QCOMPARE(mode(target), shared);
    }
    QVERIFY(QFileInfo(link).isSymLink());
}

// The services file, the state file, the uploads and their folders are the owner's alone,
// also when an earlier run left them readable to all; what a platform killed while writing
// left behind is gone at the next start, and nothing else is touched.
void tst_SamplePlatformState::ownerOnlyAndNoTemporariesLeft()
{
    const QString hash(64, QLatin1Char('a'));
    QVERIFY(m_dir->writeFile(QStringLiteral("sample-platform-state.json"), "{}"));
    QVERIFY(m_dir->writeFile(QStringLiteral("services.ini"), "[services]\n"));
    QVERIFY(QDir().mkdir(filesPath()));
    QVERIFY(m_dir->writeFile(QStringLiteral("sample-platform-state.json.Ab12Cd"), "{\"half"));
    QVERIFY(m_dir->writeFile(QStringLiteral("sample-platform-files/") + hash + QStringLiteral(".Xy34Zw"), "half"));
    QVERIFY(m_dir->writeFile(QStringLiteral("sample-platform-state.json.old-20250101-000000"), "{}"));
    QVERIFY(m_dir->writeFile(QStringLiteral("notes.txt"), "mine"));
    const QFileDevice::Permissions shared = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                            | QFileDevice::ReadOther;
    for (const QString &name : {QStringLiteral("sample-platform-state.json"), QStringLiteral("services.ini")})
        QVERIFY(QFile::setPermissions(m_dir->filePath(name), shared));
    QVERIFY(QFile::setPermissions(filesPath(), kShared));

    start();
    QCOMPARE(mode(statePath()), kFile);
    QCOMPARE(mode(m_dir->filePath(QStringLiteral("services.ini"))), kFile);
    QCOMPARE(mode(filesPath()), kFolder);
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("sample-platform-state.json.Ab12Cd"))));
    QVERIFY(!QFileInfo::exists(filesPath() + '/' + hash + QStringLiteral(".Xy34Zw")));
    QVERIFY(QFileInfo::exists(m_dir->filePath(QStringLiteral("sample-platform-state.json.old-20250101-000000"))));
    QCOMPARE(m_dir->readFile(QStringLiteral("notes.txt")), QByteArray("mine"));

    QCOMPARE(SamplePlatformProcess::upload(service("qa") + "/online/uploadfile.json?uid=1001", "a.png", "picture").first, 200);
    const QFileInfoList kept = QDir(filesPath()).entryInfoList(QDir::Files);
    QCOMPARE(kept.size(), 1);
    QCOMPARE(mode(kept.first().absoluteFilePath()), kFile);

    // A platform whose services file goes into a folder that is not there makes it owner-only.
    m_platform->stop();
    SamplePlatformProcess other(m_dir->filePath(QStringLiteral("new/folder")));
    QVERIFY2(other.start(), other.output().constData());
    QCOMPARE(mode(m_dir->filePath(QStringLiteral("new/folder"))), kFolder);
    QCOMPARE(mode(m_dir->filePath(QStringLiteral("new/folder/services.ini"))), kFile);
    QCOMPARE(mode(m_dir->filePath(QStringLiteral("new/folder/sample-platform-state.json"))), kFile);
}

QTEST_MAIN(tst_SamplePlatformState)
#include "tst_sampleplatformstate.moc"
