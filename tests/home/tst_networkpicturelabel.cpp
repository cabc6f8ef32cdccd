// The picture label of the school pages: pictures kept in the school picture folder, shown
// from there without a request, and a download stopped when the label goes.

#include "downfilethread.h"
#include "networkpicturelabel.h"
#include "schoolenvironment.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QtTest>

using Reply = LoopbackService::Reply;

static bool shows(const QLabel &label)
{
    return !label.pixmap(Qt::ReturnByValue).isNull();
}

class TestNetworkPictureLabel : public QObject
{
    Q_OBJECT
private slots:
    void fetchesOnceThenShowsTheFile();
    void unusableNamesFetchNothing_data();
    void unusableNamesFetchNothing();
    void failedDownloadLeavesNoPicture();
    void destroyedDuringItsDownload();
};

void TestNetworkPictureLabel::fetchesOnceThenShowsTheFile()
{
    SchoolEnvironment env;
    QVERIFY(env.started);
    NetworkPictureLabel first;
    first.loadPicture(env.pictureUrl("logo1"));
    QCOMPARE(first.picturePath(), QDir(env.dir.path()).filePath("data/tarvel/doruv3/school/logo1.png"));
    QTRY_VERIFY(shows(first));
    const int requests = env.service.requests().size();
    QVERIFY(requests >= 1);

    // Another label, and a URL that only differs before its last "/", use the file.
    NetworkPictureLabel second;
    second.loadPicture(env.service.baseUrl() + "/elsewhere/logo1.png?size=2");
    QVERIFY(shows(second));
    QCOMPARE(env.service.requests().size(), requests);
}

void TestNetworkPictureLabel::unusableNamesFetchNothing_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("empty") << QString();
    QTest::newRow("folder") << QStringLiteral("/pictures/");
    QTest::newRow("parent") << QStringLiteral("/pictures/..");
}

void TestNetworkPictureLabel::unusableNamesFetchNothing()
{
    QFETCH(QString, path);
    SchoolEnvironment env;
    NetworkPictureLabel label;
    label.loadPicture(path.isEmpty() ? QString() : env.service.baseUrl() + path);
    QTest::qWait(20);
    QVERIFY(env.service.requests().isEmpty());
    QVERIFY(!shows(label));
}

void TestNetworkPictureLabel::failedDownloadLeavesNoPicture()
{
    SchoolEnvironment env;
    env.service.route("GET", "/pictures/missing\\.png", Reply::text("gone", 404));
    NetworkPictureLabel label;
    label.loadPicture(env.pictureUrl("missing"));
    // The redirect probe and the download are both refused; the download's partial file
    // goes when its reply has ended.
    QTRY_COMPARE(env.count("/pictures/missing\\.png"), 2);
    QTRY_VERIFY(!QFile::exists(DownFileThread::partialPath(label.picturePath())));
    QVERIFY(!QFile::exists(label.picturePath()));
    QVERIFY(!shows(label));
}

void TestNetworkPictureLabel::destroyedDuringItsDownload()
{
    SchoolEnvironment env;
    // The redirect probe is answered; the body never comes.
    env.service.route("GET", "/pictures/slow\\.png", [](const LoopbackService::Request &req) {
        Reply reply = Reply::text(SchoolEnvironment::png());
        reply.hang = req.method == "GET";
        return reply;
    });
    QString path;
    {
        NetworkPictureLabel label;
        label.loadPicture(env.pictureUrl("slow"));
        path = label.picturePath();
        QTRY_COMPARE(env.count("/pictures/slow\\.png"), 2);   // probe and download
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(20);
    QVERIFY(!QFile::exists(path));
}

QTEST_MAIN(TestNetworkPictureLabel)
#include "tst_networkpicturelabel.moc"
