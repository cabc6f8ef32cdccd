#include "testworkdir.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <csignal>

// The sample platform that scripts/run starts: it writes its services file, answers, and
// stops cleanly when asked to.
class tst_SamplePlatform : public QObject
{
    Q_OBJECT
private slots:
    void servesAndStops();

private:
    // The body of a GET that answers 200 within 10 s; empty otherwise.
    static QByteArray get(const QString &url)
    {
        QNetworkAccessManager manager;
        QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(url)));
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        QByteArray body;
        if (reply->isFinished() && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200)
            body = reply->readAll();
        delete reply;
        return body;
    }
};

void tst_SamplePlatform::servesAndStops()
{
    const QString tool = QDir(QCoreApplication::applicationDirPath())
                             .absoluteFilePath("../../tools/sample-platform/sample-platform");
    if (!QFileInfo(tool).isExecutable())
        QSKIP("sample platform not built");
    TestWorkDir dir;
    QProcess p;
    p.start(tool, {"--port", "0", "--services", dir.filePath("services.ini")});
    QVERIFY(p.waitForStarted());
    // The services file is written once the service listens; its last line is "encyclopedia".
    QTRY_VERIFY_WITH_TIMEOUT(dir.readFile("services.ini").contains("encyclopedia="), 10000);
    QSettings s(dir.filePath("services.ini"), QSettings::IniFormat);
    const QString market = s.value("services/market").toString();
    QVERIFY(market.startsWith("http://127.0.0.1:"));
    QVERIFY(market.endsWith("/market"));

    QVERIFY(get(market + "/").contains("\"statusText\":\"OK\""));

    // Classes are named within their grade, as a school service names them: the class bar
    // shows "1年级" beside "一班", never the grade twice.
    const QByteArray classes = get(s.value("services/school").toString() + "/szgradeclazzlist/1/1/3.json");
    const QJsonArray list = QJsonDocument::fromJson(classes).array();
    QVERIFY2(!list.isEmpty(), classes.constData());
    for (const QJsonValue &c : list) {
        const QString name = c.toObject().value("className").toString();
        QVERIFY2(name.endsWith(QString::fromUtf8("班")) && !name.contains(QString::fromUtf8("年级")), qPrintable(name));
    }

    ::kill(pid_t(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
}

QTEST_MAIN(tst_SamplePlatform)
#include "tst_sampleplatform.moc"
