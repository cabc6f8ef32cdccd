// The notes exchanges against the sample platform that scripts/run starts: the sample pupil's
// notes are listed, a new note is added, changed and deleted, the items with notes are listed
// and searched, and an uploaded voice file is served back at its address unchanged.

#include "mnetworktool.h"
#include "mnotesservice.h"
#include "mserviceconfig.h"
#include "testworkdir.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <csignal>

class TestNotesSamplePlatform : public QObject
{
    Q_OBJECT
private slots:
    void noteRoundTrip();
};

static MyNotesObj findNote(const QList<MyNotesObj> &list, const QString &id)
{
    for (const MyNotesObj &n : list)
        if (n.notesId == id)
            return n;
    return MyNotesObj();
}

void TestNotesSamplePlatform::noteRoundTrip()
{
    const QString tool = QDir(QCoreApplication::applicationDirPath())
                             .absoluteFilePath("../../tools/sample-platform/sample-platform");
    if (!QFileInfo(tool).isExecutable())
        QSKIP("sample platform not built");
    TestWorkDir dir;
    QProcess platform;
    platform.start(tool, {"--port", "0", "--services", dir.filePath("services.ini")});
    QVERIFY(platform.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(dir.readFile("services.ini").contains("encyclopedia="), 10000);
    qputenv("TARVEL_SERVICES", dir.filePath("services.ini").toUtf8());
    MServiceConfig::reload();

    TarvelTools::MNetworkTool network;
    MNotesService service(&network, "zh_CN", "1001");

    // The class's own notes and its lessons' notes arrive under the class.
    QList<MyNotesObj> notes;
    QVERIFY(service.getNotes("5001", "-1", 1, false, notes));
    QCOMPARE(notes.size(), 4);
    QCOMPARE(findNote(notes, "106").appId, QString("500102"));
    QCOMPARE(findNote(notes, "106").parentId, QString("5001"));
    QCOMPARE(findNote(notes, "106").type, QString("0"));
    QVERIFY(!findNote(notes, "105").playUrl.isEmpty());

    NotesTaskObj task;
    task.userId = "1001";
    task.parentId = "5001";
    task.appId = "500101";
    task.type = "1";
    task.content = QStringLiteral("举头望明月 & 低头思故乡 100%");
    task.addDT = task.modifiedDT = "2026-12-01 09:00:00";
    task.hostType = "app";
    QString id;
    QVERIFY(service.addNotes(task, &id));
    QVERIFY(!id.isEmpty());

    task.notesId = id;
    task.content = QStringLiteral("改过的笔记");
    task.modifiedDT = "2026-12-01 10:00:00";
    QVERIFY(service.modifiedNotes(task));
    notes.clear();
    QVERIFY(service.getNotes("5001", "1", 1, false, notes));
    const MyNotesObj mine = findNote(notes, id);
    QCOMPARE(mine.content, QStringLiteral("改过的笔记"));
    QCOMPARE(mine.modifiedDT, QString("2026-12-01 10:00:00"));
    QCOMPARE(mine.appId, QString("500101"));

    QVERIFY(service.deleteNotes(task));
    notes.clear();
    QVERIFY(service.getNotes("5001", "-1", 1, false, notes));
    QVERIFY(findNote(notes, id).notesId.isEmpty());
    QVERIFY(!service.deleteNotes(task));   // already gone

    // Items with notes, and the search by name.
    QList<NotesAppObj> items;
    QVERIFY(service.getNotesClasses("1", "10", items));
    QVERIFY(service.getNotesApps("1", "10", items));
    QCOMPARE(items.size(), 3);
    QCOMPARE(items.first().appId, QString("5001"));
    QCOMPARE(items.first().comeFrom, QString("app"));
    items.clear();
    QVERIFY(service.searchAppByName(QStringLiteral("拼音"), true, items));
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().appId, QString("3101"));

    // A voice note's file: uploaded, then served at the answered address unchanged.
    const QByteArray voice = QByteArray("RIFF") + QByteArray(4000, '\x11') + QByteArray("中文");
    QVERIFY(dir.writeFile("voice.wav", voice));
    task.path = dir.filePath("voice.wav");
    QString url, md5;
    QVERIFY(service.uploadFile(task, &url, &md5));
    QVERIFY(url.startsWith("http://127.0.0.1:"));
    QCOMPARE(md5.size(), 32);
    QVERIFY(service.downloadFile(url, dir.filePath("back.wav")));
    QCOMPARE(dir.readFile("back.wav"), voice);

    ::kill(pid_t(platform.processId()), SIGTERM);
    QVERIFY(platform.waitForFinished(10000));
}

QTEST_MAIN(TestNotesSamplePlatform)
#include "tst_notessampleplatform.moc"
