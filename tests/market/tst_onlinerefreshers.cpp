/*
 * Runs two background threads against a local HTTP service and checks the signals, files and
 * database rows they leave behind. The gift thread runs in two passes: the first fetches the list
 * and announces it, and startDownloadSlot() starts it again to download the files. The
 * recommendation thread compares stored channel versions with the server's and fetches
 * applications and pictures only where they differ. init() prepares the working folder, the
 * database, the service and its settings in that order, and cleanup() releases the database before
 * the folder goes.
 */
#include "loopbackservice.h"
#include "mappdownloadandinstall.h"
#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "mglobal.h"
#include "mpackagefolders.h"
#include "mrecommendappthread.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "testworkdir.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

// The background refreshers against the loopback market: the gift list and gift downloads,
// and the recommended applications per channel; error pages and malformed bodies included.
class TestOnlineRefreshers : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void giftRefreshNobodySignedIn();
    void giftRefresh_data();
    void giftRefresh();
    void giftRefreshPutsInterruptedFirst();
    void giftDownloads();
    void giftDownloadFailureLeavesNothing();

    void recommendNewChannel();
    void recommendChangedAndUnchanged();
    void recommendBadReplies_data();
    void recommendBadReplies();

private:
    void runAndWait(QThread &thread);
    QStringList recommendRows(int channel, const QString &language);

    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<LoopbackService> m_loop;
};

void TestOnlineRefreshers::init()
{
    // The cap stays below the 5000 ms that the tests wait for a thread, so a stuck request ends
    // before the wait does.
    MTimeouts::setCap(3000);
    m_dir = std::make_unique<TestWorkDir>();
    QVERIFY(checkDatabase());
    m_loop = std::make_unique<LoopbackService>();
    QVERIFY(m_loop->start());
    // The order matters: the service is running before its settings are written, and reload()
    // comes after the file so that the refreshers pick it up.
    QVERIFY(m_loop->writeServicesFile(m_dir->filePath("services.ini")));
    MServiceConfig::reload();
    // The space in the uid makes the request paths and download keys show whether it is carried
    // through correctly.
    g_tarvelUid = QStringLiteral("u 5");
}

void TestOnlineRefreshers::cleanup()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(MDatabaseManager::releaseConnection());
    g_tarvelUid.clear();
    m_loop.reset();
    m_dir.reset();
    // Reloaded once the folder is gone, so the settings of the stopped service do not stay in
    // memory.
    MServiceConfig::reload();
}

// The spy is connected before the thread starts, and waiting runs this thread's event loop. The
// download passes need their own spy, because startDownloadSlot() starts the thread itself.
void TestOnlineRefreshers::runAndWait(QThread &thread)
{
    QSignalSpy done(&thread, &QThread::finished);
    thread.start();
    QVERIFY(done.wait(5000));
}

// Each row reads title, picture path and id, joined by ?@?. Paths are converted back from their
// stored form to compare with filePath(), and the rows are sorted so that no test depends on the
// database's order.
QStringList TestOnlineRefreshers::recommendRows(int channel, const QString &language)
{
    MDatabaseManager db;
    QStringList rows;
    db.selectRecoderFromRecommandAppInfo(rows, channel, language);
    for (QString &r : rows)
        r = MPackageFolders::fromStoredForm(r);
    rows.sort();
    return rows;
}

void TestOnlineRefreshers::giftRefreshNobodySignedIn()
{
    g_tarvelUid.clear();
    MAppDownloadAndInstall gifts;
    QSignalSpy arrived(&gifts, &MAppDownloadAndInstall::newGiftArrived);
    runAndWait(gifts);
    // The signal still comes, with an empty list, so a receiver hears the outcome even when there
    // was nothing to ask for.
    QCOMPARE(arrived.count(), 1);
    QCOMPARE(arrived.at(0).at(0).toStringList(), QStringList());
    QVERIFY(m_loop->requests().isEmpty());
}

void TestOnlineRefreshers::giftRefresh_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("expected");
    const QByteArray good = R"([{"status":200,"cid":53,"data":[{"id":12,"title":"小熊","face_path":"http://x/f.png",
        "download_path":"http://x/a/b.tpa","size":"2.5"}]},{"status":500,"cid":59,"data":[{"id":1}]},
        {"status":200,"cid":"51","data":[{"id":"9","title":"Game","face_path":"","download_path":"http://x/g.apk","size":1024}]}])";
    QTest::newRow("two good groups, one error group")
        << 200 << good
        << QStringList{"53::12::小熊::http://x/f.png::tpa::2.5", "51::9::Game::::apk::1024"};
    QTest::newRow("error page") << 500 << QByteArray("<html>oops</html>") << QStringList();
    QTest::newRow("malformed body") << 200 << QByteArray(R"([{"status":200,"cid":53,"data":[{"id":12)") << QStringList();
    // The body would yield a list only if it were evaluated, so it has to count as malformed.
    QTest::newRow("script, never run") << 200 << QByteArray("(function(){return [{status:200}]})()") << QStringList();
    QTest::newRow("object instead of list") << 200 << QByteArray(R"({"status":200,"data":[]})") << QStringList();
}

void TestOnlineRefreshers::giftRefresh()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QStringList, expected);
    m_loop->route("GET", "/market/api/application/mydownloads/.*", LoopbackService::Reply::json(body, status));
    MAppDownloadAndInstall gifts;
    QSignalSpy arrived(&gifts, &MAppDownloadAndInstall::newGiftArrived);
    runAndWait(gifts);
    QCOMPARE(arrived.count(), 1);
    QCOMPARE(arrived.at(0).at(0).toStringList(), expected);
    const auto requests = m_loop->requestsTo("/market/api/application/mydownloads/.*");
    QCOMPARE(requests.size(), 1);
    // One request covers the three channels 51, 53 and 59; the path is compared in decoded form,
    // with the space back in the uid.
    QCOMPARE(requests.at(0).path,
             QString("/market/api/application/mydownloads/u 5/zh/51,53,59/0/0.json"));
}

void TestOnlineRefreshers::giftRefreshPutsInterruptedFirst()
{
    // urlfile holds an unfinished download in two lines: the task (channel, id, address) and then
    // the gift entry as it is shown.
    QVERIFY(m_dir->writeFile("urlfile", QString("53::12::http://x/a/b.tpa\n53::12::小熊::http://x/f.png::tpa::2.5").toUtf8()));
    m_loop->route("GET", "/market/api/application/mydownloads/.*",
                  LoopbackService::Reply::json(R"([{"status":200,"cid":53,"data":[{"id":12,"title":"小熊","face_path":"http://x/f.png","download_path":"http://x/a/b.tpa","size":"2.5"}]}])"));
    MAppDownloadAndInstall gifts;
    QSignalSpy arrived(&gifts, &MAppDownloadAndInstall::newGiftArrived);
    runAndWait(gifts);
    const QStringList list = arrived.at(0).at(0).toStringList();
    // The interrupted gift comes first and the same gift from the server follows. They are not
    // merged, and taskList() keeps one task per entry in the same order.
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0), QString("53::12::小熊::http://x/f.png::tpa::2.5"));
    QCOMPARE(gifts.taskList(), (QStringList{"53::12::http://x/a/b.tpa", "53::12::http://x/a/b.tpa"}));
}

void TestOnlineRefreshers::giftDownloads()
{
    const QString base = m_loop->baseUrl();
    // One arg() call fills all the %1 places. The fourth gift has a file: address and must not be
    // fetched.
    const QByteArray list = QString(R"([{"status":200,"cid":53,"data":[
        {"id":12,"title":"a","face_path":"","download_path":"%1/files/gift.tpa","size":"1"},
        {"id":13,"title":"b","face_path":"","download_path":"%1/files/app.apk","size":"1"},
        {"id":14,"title":"c","face_path":"","download_path":"%1/files/book.pdf","size":"1"},
        {"id":15,"title":"d","face_path":"","download_path":"file:///etc/passwd","size":"1"}]}])").arg(base).toUtf8();
    m_loop->route("GET", "/market/api/application/mydownloads/.*", LoopbackService::Reply::json(list));
    LoopbackService::Reply file;
    file.body = QByteArray(5000, 'z');
    file.contentType = "application/octet-stream";
    file.ranges = true;
    m_loop->route("GET", "/files/.*", file);

    MAppDownloadAndInstall gifts;
    // The list pass has to finish first, because it sets up the tasks. The spies are created after
    // it and so record only the download pass.
    runAndWait(gifts);
    QSignalSpy tpa(&gifts, &MAppDownloadAndInstall::tpaDownloaded);
    QSignalSpy apk(&gifts, &MAppDownloadAndInstall::apkDownloaded);
    QSignalSpy progress(&gifts, &MAppDownloadAndInstall::appDownloadProgress);
    QSignalSpy done(&gifts, &QThread::finished);
    gifts.startDownloadSlot();
    QVERIFY(done.wait(5000));
    QCOMPARE(tpa.count(), 1);
    QCOMPARE(tpa.at(0).at(0).toString(), m_dir->filePath("gift.tpa"));
    QCOMPARE(tpa.at(0).at(1).toInt(), 53);
    // The key joins uid and gift id, while the progress signal below joins channel and gift id.
    QCOMPARE(tpa.at(0).at(2).toString(), QString("u 5:12"));
    QCOMPARE(apk.count(), 1);
    QCOMPARE(apk.at(0).at(2).toString(), QString("u 5:13"));
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.at(0).at(0).toString(), QString("53:12"));
    // A file that is neither tpa nor apk is saved but raises neither of the two signals.
    QVERIFY(QFileInfo::exists(m_dir->filePath("book.pdf")));
    // With every task dealt with, nothing is left to resume and the file is removed.
    QVERIFY(!QFileInfo::exists(m_dir->filePath("urlfile")));
    QList<LoopbackService::Request> fetched;
    // Only GET requests count as fetches, as the log can hold other methods for the same address.
    for (const auto &r : m_loop->requestsTo("/files/.*"))
        if (r.method == "GET")
            fetched << r;
    QCOMPARE(fetched.size(), 3);
    // The requested address differs from the listed one: "gift.tpa" becomes a folder "gift",
    // followed by the uid and a file named after the channel. The local file keeps the name
    // gift.tpa.
    QVERIFY(fetched.at(0).path.startsWith("/files/gift/u 5/"));
    QVERIFY(fetched.at(0).path.endsWith("/53.tpa"));
}

void TestOnlineRefreshers::giftDownloadFailureLeavesNothing()
{
    const QString base = m_loop->baseUrl();
    m_loop->route("GET", "/market/api/application/mydownloads/.*",
                  LoopbackService::Reply::json(QString(R"([{"status":200,"cid":53,"data":[
        {"id":12,"title":"a","face_path":"","download_path":"%1/files/gift.tpa","size":"1"}]}])").arg(base).toUtf8()));
    LoopbackService::Reply cut;
    cut.body = QByteArray(5000, 'z');
    // The connection ends after 100 of 5000 bytes. The thread must still finish, announce nothing
    // and remove the partial file as well as the task list, so this download is not resumed later.
    cut.cutAfter = 100;
    cut.ranges = true;
    m_loop->route("GET", "/files/.*", cut);
    MAppDownloadAndInstall gifts;
    runAndWait(gifts);
    QSignalSpy tpa(&gifts, &MAppDownloadAndInstall::tpaDownloaded);
    QSignalSpy done(&gifts, &QThread::finished);
    gifts.startDownloadSlot();
    QVERIFY(done.wait(5000));
    QCOMPARE(tpa.count(), 0);
    QVERIFY(!QFileInfo::exists(m_dir->filePath("gift.tpa")));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("gift.tpa.tmp")));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("urlfile")));
}

void TestOnlineRefreshers::recommendNewChannel()
{
    const QString base = m_loop->baseUrl();
    // Routes are patterns, hence the escaped dot; the requested path really ends in "/.json" with
    // nothing before the dot.
    m_loop->route("GET", "/market/api/category/reserved/list/zh/\\.json",
                  LoopbackService::Reply::json(R"({"status":200,"data":[{"id":51,"update_time":"100"},{"id":53,"update_time":"7"}]})"));
    m_loop->route("GET", "/market/api/application/reserved/51/zh/\\.json",
                  LoopbackService::Reply::json(QString(R"({"status":200,"data":[{"id":"a1","title":"识字卡片","face_path":"%1/pics/card.png"},
                      {"id":"../a2","title":"Two","face_path":"%1/pics/x/y:z.png"}]})").arg(base).toUtf8()));
    m_loop->route("GET", "/pics/.*", LoopbackService::Reply::text("png"));
    // A picture already in the folder is used as it is, which leaves one picture to fetch.
    QVERIFY(m_dir->writeFile("a1_card.png", "already here"));

    MRecommendAppThread thread;
    thread.setLanguage("zh");
    // Channel 51 has no stored version yet, so it counts as new.
    thread.setChannelList({51});
    runAndWait(thread);
    // A picture is saved as id, underscore and the last part of its address, with slashes and
    // colons removed: "../a2" and "x/y:z.png" give "..a2_yz.png", which stays inside the folder.
    // The id in the row keeps its original form.
    QCOMPARE(recommendRows(51, "zh"),
             (QStringList{"Two?@?" + m_dir->filePath("..a2_yz.png") + "?@?../a2",
                          "识字卡片?@?" + m_dir->filePath("a1_card.png") + "?@?a1"}));
    QCOMPARE(m_dir->readFile("a1_card.png"), QByteArray("already here"));
    QCOMPARE(m_dir->readFile("..a2_yz.png"), QByteArray("png"));
    int pictureGets = 0;
    for (const auto &r : m_loop->requestsTo("/pics/.*"))
        pictureGets += r.method == "GET";
    QCOMPARE(pictureGets, 1);
    MDatabaseManager db;
    QMap<int, QString> versions;
    db.selectRecoderFromRecommandAppListVersion(versions, "zh");
    QCOMPARE(versions.value(51), QString("100"));
}

void TestOnlineRefreshers::recommendChangedAndUnchanged()
{
    MDatabaseManager db;
    // Three cases: 51 differs from the server (1 against 2), 53 is the same (7), and 59 does not
    // appear in the server's reply.
    QVERIFY(db.insertRecoderToRecommandAppListVersion(51, "1", "zh"));
    QVERIFY(db.insertRecoderToRecommandAppListVersion(53, "7", "zh"));
    QVERIFY(db.insertRecoderToRecommandAppListVersion(59, "3", "zh"));
    QVERIFY(m_dir->writeFile("old_pic.png", "old"));
    QVERIFY(m_dir->writeFile("keep.png", "keep"));
    QVERIFY(db.insertRecoderToRecommandAppInfo("Old", m_dir->filePath("old_pic.png"), "old", "zh", 51));
    // This picture lies in a subfolder. Its row is replaced along with the channel, but the file
    // has to stay, unlike old_pic.png.
    QVERIFY(m_dir->writeFile("sub/out.png", "not ours"));
    QVERIFY(db.insertRecoderToRecommandAppInfo("Outside", m_dir->filePath("sub/out.png"), "out", "zh", 51));
    QVERIFY(db.insertRecoderToRecommandAppInfo("Same", m_dir->filePath("keep.png"), "same", "zh", 53));
    QVERIFY(db.insertRecoderToRecommandAppInfo("NoVersion", m_dir->filePath("keep.png"), "nov", "zh", 59));
    m_loop->route("GET", "/market/api/category/reserved/list/zh/\\.json",
                  LoopbackService::Reply::json(R"({"status":200,"data":[{"id":51,"update_time":"2"},{"id":53,"update_time":"7"}]})"));
    m_loop->route("GET", "/market/api/application/reserved/51/zh/\\.json",
                  LoopbackService::Reply::json(R"({"status":200,"data":[{"id":"n1","title":"新的","face_path":""}]})"));
    MRecommendAppThread thread;
    thread.setLanguage("zh");
    thread.setChannelList({51, 53, 59});
    runAndWait(thread);
    // The old rows are replaced, not added to. An application without a picture has an empty
    // middle field, so two separators meet.
    QCOMPARE(recommendRows(51, "zh"), QStringList{"新的?@??@?n1"});
    QVERIFY(!QFileInfo::exists(m_dir->filePath("old_pic.png")));
    QVERIFY(QFileInfo::exists(m_dir->filePath("sub/out.png")));
    QCOMPARE(recommendRows(53, "zh").size(), 1);
    QCOMPARE(recommendRows(59, "zh").size(), 1);
    QVERIFY(QFileInfo::exists(m_dir->filePath("keep.png")));
    // Neither the unchanged channel nor the one the server left out may cause a request for its
    // applications.
    QVERIFY(m_loop->requestsTo("/market/api/application/reserved/5[39]/.*").isEmpty());
    QMap<int, QString> versions;
    db.selectRecoderFromRecommandAppListVersion(versions, "zh");
    QCOMPARE(versions.value(51), QString("2"));
    QCOMPARE(versions.value(59), QString("3"));
}

void TestOnlineRefreshers::recommendBadReplies_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("error page") << 502 << QByteArray("<html>bad gateway</html>");
    QTest::newRow("malformed") << 200 << QByteArray(R"({"status":200,"data":[{"id":51,)");
    // Here the HTTP status is fine but the status inside the body is not, so the update_time "9"
    // must be ignored.
    QTest::newRow("status not 200") << 200 << QByteArray(R"({"status":404,"data":[{"id":51,"update_time":"9"}]})");
}

void TestOnlineRefreshers::recommendBadReplies()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    MDatabaseManager db;
    QVERIFY(db.insertRecoderToRecommandAppListVersion(51, "1", "zh"));
    QVERIFY(db.insertRecoderToRecommandAppInfo("Old", "p", "old", "zh", 51));
    // Both addresses give the same bad reply, so the result does not depend on how far the thread
    // gets.
    m_loop->route("GET", "/market/api/category/reserved/list/.*", LoopbackService::Reply::json(body, status));
    m_loop->route("GET", "/market/api/application/reserved/.*", LoopbackService::Reply::json(body, status));
    MRecommendAppThread thread;
    thread.setLanguage("zh");
    thread.setChannelList({51, 60});
    runAndWait(thread);
    // The known channel is left alone; the new one gets an empty version and no rows.
    QCOMPARE(recommendRows(51, "zh"), QStringList{"Old?@?p?@?old"});
    QCOMPARE(recommendRows(60, "zh"), QStringList());
    QMap<int, QString> versions;
    db.selectRecoderFromRecommandAppListVersion(versions, "zh");
    QCOMPARE(versions.value(51), QString("1"));
    // contains() is needed because value() returns an empty string for a missing channel too.
    QVERIFY(versions.contains(60));
}

QTEST_MAIN(TestOnlineRefreshers)
#include "tst_onlinerefreshers.moc"
