// A program that quits while a queued transfer still waits for its server must end: the shared
// page worker lives as long as the application, so it is ended while the application still
// delivers events. The quitting program runs as a child process of this test.

#include "downjson.h"
#include "downfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const char kChildFlag[] = "--quit-with-request-in-work";

// A server that takes connections (the kernel completes them) and never answers.
int childMain(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTcpServer silent;
    if (!silent.listen(QHostAddress::LocalHost))
        return 2;
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort());
    const QString kind = argc > 2 ? QString::fromLatin1(argv[2]) : QString();
    QTemporaryDir folder;
    if (kind == QLatin1String("file")) {
        // The shared file worker, parented to the application like the page worker.
        DownFile::sharedInstance()->addDownloadTask(url + QStringLiteral("a.zip"), true, folder.path(), nullptr);
    } else {
        DownJson::sharedInstance()->addDownloadTask(url + QStringLiteral("page"), 1);
    }
    // The request is in work once the server sees its connection.
    if (!silent.waitForNewConnection(30000))
        return 3;
    return 0;   // the application and its workers end here
}
} // namespace

class TestTransferAtExit : public QObject
{
    Q_OBJECT
private slots:
    void quitsWithARequestInWork_data();
    void quitsWithARequestInWork();
};

void TestTransferAtExit::quitsWithARequestInWork_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("shared page worker") << QString();
    QTest::newRow("shared file worker") << QStringLiteral("file");
}

void TestTransferAtExit::quitsWithARequestInWork()
{
    QFETCH(QString, kind);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChildFlag), kind});
    QVERIFY(child.waitForStarted(30000));
    // A hang shows as a child that never ends; it is killed so that the test itself ends.
    const bool ended = child.waitForFinished(60000);
    if (!ended) {
        child.kill();
        child.waitForFinished(5000);
    }
    QVERIFY2(ended, "the program hung on quit");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], kChildFlag) == 0)
        return childMain(argc, argv);
    QCoreApplication app(argc, argv);
    TestTransferAtExit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_transferatexit.moc"
