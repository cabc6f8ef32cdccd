/*
 * Runs the opener against a local HTTP service that plays the market and a platform double that
 * records which packages are started. An opening has two steps: donwloadTPA or loadLocalTPA
 * returns when the package lies unpacked in the cache or the attempt has failed, with
 * packageFolder() empty after a failure, and openCachedTPA then starts what was found. The tests
 * follow the traces on four sides: requests at the service, files in the download and cache
 * folders, rows of onlinetpacache and started packages.
 */
#include "loopbackservice.h"
#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "mglobal.h"
#include "mopenonlinetpa.h"
#include "mpackagefolders.h"
#include "mprogresswidget.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "platformdouble.h"
#include "pngbytes.h"
#include "samplepackages.h"
#include "testworkdir.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

// The online package opener against the loopback market: first and second opening, aborts
// by the overlay and by the platform's dialog, refused names, failed transfers and unpacks,
// library packages and local archives.
class TestOpenOnlineTpa : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void firstThenCachedOpening();
    void cachedOpeningStartsTheSameFolder_data();
    void cachedOpeningStartsTheSameFolder();
    void overlayEscapeAbortsSlowTransfer();
    void platformDismissAbortsWithoutOverlay();
    void refusedNames_data();
    void refusedNames();
    void failedTransfer_data();
    void failedTransfer();
    void failedUnpackLeavesNoCacheFolder();
    void libraryPackageCopiedOwnerWritableOnly();
    void localArchive();
    void picturesFeedTheOverlay();

private:
    QByteArray archiveBytes(const QList<SamplePackages::Entry> &entries);
    void serve(const QString &name, const QByteArray &body, int delayMs = 0, bool hang = false);
    QString url(const QString &name) const { return m_loop->baseUrl() + "/market/online/" + name; }
    int rows(const QString &where = QString(), const QVariantList &values = {});
    QString downloadPath(const QString &name) const { return MOpenOnlineTPA::downloadFolder() + "/" + name; }

    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<LoopbackService> m_loop;
};

void TestOpenOnlineTpa::init()
{
    MTimeouts::setCap(3000);
    m_dir = std::make_unique<TestWorkDir>();
    QVERIFY(checkDatabase());
    m_loop = std::make_unique<LoopbackService>();
    QVERIFY(m_loop->start());
    QVERIFY(m_loop->writeServicesFile(m_dir->filePath("services.ini")));
    // Read again once the services file is there. cleanup reads it once more after the folder is
    // gone, so that no address of this test stays behind.
    MServiceConfig::reload();
    g_tarvelUid = QStringLiteral("5");
}

void TestOpenOnlineTpa::cleanup()
{
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(MDatabaseManager::releaseConnection());
    g_tarvelUid.clear();
    m_loop.reset();
    m_dir.reset();
    MServiceConfig::reload();
}

QByteArray TestOpenOnlineTpa::archiveBytes(const QList<SamplePackages::Entry> &entries)
{
    const QString path = m_dir->filePath("made.tpa");
    if (!SamplePackages::writeArchive(path, entries))
        return QByteArray();
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    f.close();
    // The same name is used for each archive, so the file goes as soon as its bytes are read.
    QFile::remove(path);
    return bytes;
}

void TestOpenOnlineTpa::serve(const QString &name, const QByteArray &body, int delayMs, bool hang)
{
    LoopbackService::Reply reply;
    reply.body = body;
    reply.contentType = "application/octet-stream";
    reply.delayMs = delayMs;
    reply.hang = hang;
    // A route is a regular expression, as the .* in other tests shows, so the dot in 42.tpa has to
    // be escaped to match only itself.
    m_loop->route("GET", "/market/online/" + QRegularExpression::escape(name), reply);
}

// where is the whole clause with its keyword, or empty to count the table; values fill its
// question marks in order. A failed query gives -1, which no expected count equals.
int TestOpenOnlineTpa::rows(const QString &where, const QVariantList &values)
{
    MDatabaseManager db;
    bool ok = false;
    QSqlQuery q = db.execSql("select count(*) from onlinetpacache " + where, &ok, values);
    return ok && q.next() ? q.value(0).toInt() : -1;
}

void TestOpenOnlineTpa::firstThenCachedOpening()
{
    PlatformDouble platform;
    serve("42.tpa", archiveBytes(SamplePackages::contentPackage("Abc.tpa", {"tpa_zh_CN=字母歌"})));
    const QString cache = MPackageFolders::onlineCacheRoot() + "/42.tpa";
    {
        MOpenOnlineTPA opener(QStringList(), nullptr);
        QSignalSpy finished(&opener, &MOpenOnlineTPA::openTPAFinished);
        QSignalSpy progress(&opener, &MOpenOnlineTPA::downloadPregressSignal);
        opener.donwloadTPA(url("42.tpa"), nullptr);
        // The last piece of the address names the cache folder and the archive brings the inner
        // one, so the package lies in 42.tpa/Abc.tpa.
        QCOMPARE(opener.packageFolder(), cache + "/Abc.tpa");
        QVERIFY(!opener.alreadyCached());
        QVERIFY(!progress.isEmpty());
        QVERIFY(!QFileInfo::exists(downloadPath("42.tpa")));
        // Starting is a step of its own: 5 comes out as the start mode and 77 as the row's appid.
        opener.openCachedTPA(5, "77");
        QCOMPARE(finished.count(), 1);
    }
    QCOMPARE(m_loop->requestsTo("/market/online/.*").size(), 1);
    QCOMPARE(platform.startedPackages().size(), 1);
    QCOMPARE(platform.startedPackages().at(0).path, cache + "/Abc.tpa");
    QCOMPARE(platform.startedPackages().at(0).mode, 5);
    // The row names the cache folder of the whole archive, not the package folder Abc.tpa inside
    // it, which is the one that is started.
    QCOMPARE(rows("where pathname = ? and url = ? and appid = '77'", {MPackageFolders::toStoredForm(cache), url("42.tpa")}), 1);
    // The profile lists the unpacked folder; nothing was recorded as installed.
    QVERIFY(m_dir->readFile("data/tpaprofile/kids").contains("42.tpa/Abc.tpa"));
    MDatabaseManager db;
    bool ok = false;
    QSqlQuery none = db.execSql("select count(*) from appinfo", &ok);
    QVERIFY(ok && none.next());
    QCOMPARE(none.value(0).toInt(), 0);

    // Second opening: no request, the time refreshed, the size as first recorded.
    db.execSql("update onlinetpacache set time = 1, size = 123.5", &ok);
    QVERIFY(ok);
    m_loop->clearRequests();
    {
        MOpenOnlineTPA opener(QStringList(), nullptr);
        QSignalSpy finished(&opener, &MOpenOnlineTPA::openTPAFinished);
        opener.donwloadTPA(url("42.tpa"), nullptr);
        QVERIFY(opener.alreadyCached());
        opener.openCachedTPA(5, QString());
        QCOMPARE(finished.count(), 1);
    }
    QVERIFY(m_loop->requests().isEmpty());
    QCOMPARE(platform.startedPackages().size(), 2);
    QSqlQuery row = db.execSql("select time, size from onlinetpacache", &ok);
    QVERIFY(ok && row.next());
    // Time was set to 1 and size to 123.5 by hand above, so the row shows which of the two the
    // cached opening writes again.
    QVERIFY(row.value(0).toDouble() > 1.0);
    QCOMPARE(row.value(1).toDouble(), 123.5);
    QCOMPARE(rows(), 1);
}

void TestOpenOnlineTpa::cachedOpeningStartsTheSameFolder_data()
{
    QTest::addColumn<QStringList>("folders");   // in archive order
    QTest::newRow("lower case first") << QStringList{"a.tpa", "B.tpa", "c.tpa"};
    QTest::newRow("upper case first") << QStringList{"B.tpa", "c.tpa", "a.tpa"};
    // The dot sorts before letters, so .Z.tpa is the one expected although it is hidden and second
    // in the archive.
    QTest::newRow("hidden folder") << QStringList{"a.tpa", ".Z.tpa"};
}

// An archive with several package folders: the first opening and every cached one start the
// same folder, the first in ordinal order (upper case before lower case).
void TestOpenOnlineTpa::cachedOpeningStartsTheSameFolder()
{
    QFETCH(QStringList, folders);
    QList<SamplePackages::Entry> entries;
    for (const QString &folder : qAsConst(folders))
        entries += SamplePackages::contentPackage(folder);
    serve("61.tpa", archiveBytes(entries));
    QStringList sorted = folders;
    // Plain QString order compares character codes: B is 0x42 and a is 0x61, so B.tpa comes first
    // in both of the first two rows.
    std::sort(sorted.begin(), sorted.end());
    const QString expected = MPackageFolders::onlineCacheRoot() + "/61.tpa/" + sorted.first();

    PlatformDouble platform;
    for (int opening = 0; opening < 3; ++opening) {
        // A new opener each time, so the choice cannot be remembered in the object; opening 0
        // downloads, while 1 and 2 find the cache.
        MOpenOnlineTPA opener(QStringList(), nullptr);
        opener.donwloadTPA(url("61.tpa"), nullptr);
        QCOMPARE(opener.alreadyCached(), opening > 0);
        QCOMPARE(opener.packageFolder(), expected);
        opener.openCachedTPA(5, QString());
    }
    QCOMPARE(platform.startedPackages().size(), 3);
    for (const auto &started : platform.startedPackages())
        QCOMPARE(started.path, expected);
}

void TestOpenOnlineTpa::overlayEscapeAbortsSlowTransfer()
{
    PlatformDouble platform;
    // The hanging reply keeps donwloadTPA waiting until the abort. It lets events run meanwhile,
    // and without that the two timers below could not fire.
    serve("slow.tpa", archiveBytes(SamplePackages::contentPackage("Slow.tpa")), 0, true);
    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    auto *overlay = new MProgressWidget(&owner);
    QSignalSpy overlayFinished(overlay, &MProgressWidget::finished);
    MOpenOnlineTPA opener(QStringList(), &owner);
    QSignalSpy opened(&opener, &MOpenOnlineTPA::openTPAFinished);
    serve("42.tpa", archiveBytes(SamplePackages::contentPackage("Abc.tpa")));
    // Differs from the refused result, an empty string, so the comparison below also shows that
    // the timer ran.
    QString nestedFolder = "not run";
    // A second opening started while the first waits is refused, not interleaved.
    QTimer::singleShot(30, this, [this, &nestedFolder] {
        MOpenOnlineTPA nested(QStringList(), nullptr);
        nested.donwloadTPA(url("42.tpa"), nullptr);
        nestedFolder = nested.packageFolder();
    });
    // Escape comes 50 ms after the nested attempt, so the first opening is still waiting when that
    // one is refused.
    QTimer::singleShot(80, overlay, [overlay] { QTest::keyRelease(overlay, Qt::Key_Escape); });
    opener.donwloadTPA(url("slow.tpa"), overlay);
    QCOMPARE(nestedFolder, QString());
    QVERIFY(m_loop->requestsTo("/market/online/42\\.tpa").isEmpty());
    QCOMPARE(overlayFinished.count(), 1);
    QVERIFY(!overlay->isVisible());
    QVERIFY(opener.packageFolder().isEmpty());
    QVERIFY(!QFileInfo::exists(downloadPath("slow.tpa")));
    QVERIFY(!QFileInfo::exists(MPackageFolders::onlineCacheRoot() + "/slow.tpa"));
    // After an abort the second step must do nothing: no signal, no start and no row.
    opener.openCachedTPA(5, QString());
    QCOMPARE(opened.count(), 0);
    QVERIFY(platform.startedPackages().isEmpty());
    QCOMPARE(rows(), 0);
}

void TestOpenOnlineTpa::platformDismissAbortsWithoutOverlay()
{
    PlatformDouble platform;
    serve("slow.tpa", archiveBytes(SamplePackages::contentPackage("Slow.tpa")), 0, true);
    platform.plugin()->showProgressDialog("正在加载");
    MOpenOnlineTPA opener(QStringList(), nullptr);
    // With no overlay the abort has to come from the platform's dialog; the dismissal arrives
    // while donwloadTPA waits.
    QTimer::singleShot(50, [&platform] { platform.userDismissesProgressDialog(); });
    opener.donwloadTPA(url("slow.tpa"), nullptr);
    QVERIFY(opener.packageFolder().isEmpty());
    QVERIFY(!QFileInfo::exists(downloadPath("slow.tpa")));
    QVERIFY(!platform.progressDialogShown());
}

void TestOpenOnlineTpa::refusedNames_data()
{
    QTest::addColumn<QString>("address");
    // The last piece of the address becomes a file name in the download folder and a folder name
    // in the cache, so it has to be a plain name. Dot dot, for one, would lead out of the cache
    // root.
    const QString base = "/market/online/";
    QTest::newRow("query in last piece") << base + "42.tpa?v=2";
    QTest::newRow("empty last piece") << base;
    QTest::newRow("dot dot") << base + "..";
    QTest::newRow("dot") << base + ".";
    QTest::newRow("colon") << base + "a:b.tpa";
    QTest::newRow("backslash") << base + "..\\..\\x.tpa";
    // The name 42.tpa would do here; it is the scheme that is refused.
    QTest::newRow("file scheme") << "file:///etc/42.tpa";
    QTest::newRow("empty") << QString();
}

void TestOpenOnlineTpa::refusedNames()
{
    QFETCH(QString, address);
    PlatformDouble platform;
    serve("42.tpa", archiveBytes(SamplePackages::contentPackage("Abc.tpa")));
    const QString full = address.startsWith('/') ? m_loop->baseUrl() + address : address;
    platform.plugin()->showProgressDialog("正在加载");
    MOpenOnlineTPA opener(QStringList(), nullptr);
    QSignalSpy opened(&opener, &MOpenOnlineTPA::openTPAFinished);
    opener.donwloadTPA(full, nullptr);
    QVERIFY(opener.packageFolder().isEmpty());
    // A refusal has to close the dialog that was opened beforehand, as no transfer follows that
    // could do it later.
    QVERIFY(!platform.progressDialogShown());
    opener.openCachedTPA(5, QString());
    QVERIFY(m_loop->requests().isEmpty());
    QCOMPARE(opened.count(), 0);
    QVERIFY(platform.startedPackages().isEmpty());
    QCOMPARE(QDir(MPackageFolders::onlineCacheRoot()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void TestOpenOnlineTpa::failedTransfer_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("cutAfter");
    QTest::newRow("server error page") << 500 << qint64(-1);
    QTest::newRow("not found") << 404 << qint64(-1);
    QTest::newRow("cut half way") << 200 << qint64(40);
}

void TestOpenOnlineTpa::failedTransfer()
{
    QFETCH(int, status);
    QFETCH(qint64, cutAfter);
    PlatformDouble platform;
    LoopbackService::Reply reply;
    reply.status = status;
    // The body is a good archive even for 500 and 404, so it is the status that has to stop the
    // opening and not a failing unpack.
    reply.body = archiveBytes(SamplePackages::contentPackage("Abc.tpa"));
    // With 40 the reply breaks off after that many bytes under status 200, so a good status alone
    // must not count as a complete transfer.
    reply.cutAfter = cutAfter;
    m_loop->route("GET", "/market/online/42\\.tpa", reply);
    MOpenOnlineTPA opener(QStringList(), nullptr);
    opener.donwloadTPA(url("42.tpa"), nullptr);
    QVERIFY(opener.packageFolder().isEmpty());
    QVERIFY(!QFileInfo::exists(downloadPath("42.tpa")));
    QVERIFY(!QFileInfo::exists(MPackageFolders::onlineCacheRoot() + "/42.tpa"));
    opener.openCachedTPA(5, QString());
    QVERIFY(platform.startedPackages().isEmpty());
}

void TestOpenOnlineTpa::failedUnpackLeavesNoCacheFolder()
{
    PlatformDouble platform;
    // A library package without its library: unpacked, then refused.
    serve("bad.tpa", archiveBytes(SamplePackages::libraryPackage("Bad.tpa", "LoadLib=1", {})));
    {
        MOpenOnlineTPA opener(QStringList(), nullptr);
        opener.donwloadTPA(url("bad.tpa"), nullptr);
        QVERIFY(opener.packageFolder().isEmpty());
    }
    // Left in place, the folder could be taken for a cached package at the next attempt.
    QVERIFY(!QFileInfo::exists(MPackageFolders::onlineCacheRoot() + "/bad.tpa"));
    QVERIFY(!QFileInfo::exists(downloadPath("bad.tpa")));
    // The next attempt downloads again instead of opening a broken folder.
    MOpenOnlineTPA again(QStringList(), nullptr);
    again.donwloadTPA(url("bad.tpa"), nullptr);
    QVERIFY(!again.alreadyCached());
    QCOMPARE(m_loop->requestsTo("/market/online/.*").size(), 2);
}

void TestOpenOnlineTpa::libraryPackageCopiedOwnerWritableOnly()
{
    PlatformDouble platform;
    // Here the option has blanks around the equals sign, in the test above it has none; both
    // spellings have to be read.
    serve("lib.tpa", archiveBytes(SamplePackages::libraryPackage("Game.tpa", "LoadLib = 1", {"libgame.so"})));
    MOpenOnlineTPA opener(QStringList(), nullptr);
    opener.donwloadTPA(url("lib.tpa"), nullptr);
    opener.openCachedTPA(5, "9");
    const QString copy = MOpenOnlineTPA::onlineLibraryFolder() + "/libgame.so";
    QVERIFY(QFileInfo::exists(copy));
    const QFileDevice::Permissions p = QFile::permissions(copy);
    // Others may run the copy, but a write bit for group or others would let them change the code
    // that is started later.
    QVERIFY(p & QFileDevice::ExeOther);
    QVERIFY(!(p & QFileDevice::WriteOther));
    QVERIFY(!(p & QFileDevice::WriteGroup));
    QCOMPARE(platform.startedPackages().size(), 1);
    QCOMPARE(platform.startedPackages().at(0).libraryPath, copy);
}

void TestOpenOnlineTpa::localArchive()
{
    PlatformDouble platform;
    {
        MOpenOnlineTPA opener(QStringList(), nullptr);
        // A file that is not there ends like a failed download: no folder, and the second step
        // starts nothing.
        opener.loadLocalTPA(m_dir->filePath("missing/7.tpa"));
        QVERIFY(opener.packageFolder().isEmpty());
        opener.openCachedTPA(5, QString());
        QVERIFY(platform.startedPackages().isEmpty());
    }
    const QString local = m_dir->filePath("故事/7.tpa");
    QDir().mkpath(QFileInfo(local).absolutePath());
    QVERIFY(SamplePackages::writeArchive(local, SamplePackages::contentPackage("Story.tpa")));
    MOpenOnlineTPA opener(QStringList(), nullptr);
    opener.loadLocalTPA(local);
    // The file name alone names the cache folder; the Chinese folder it lies in leaves no trace
    // there.
    QCOMPARE(opener.packageFolder(), MPackageFolders::onlineCacheRoot() + "/7.tpa/Story.tpa");
    opener.openCachedTPA(5, QString());
    // The local archive stays, unlike a downloaded one, which is deleted after unpacking.
    QVERIFY(QFileInfo::exists(local));
    QCOMPARE(platform.startedPackages().size(), 1);
    QCOMPARE(rows("where url = ?", {local}), 1);
    QVERIFY(m_loop->requests().isEmpty());
}

void TestOpenOnlineTpa::picturesFeedTheOverlay()
{
    const QByteArray png = pngBytes(QSize(8, 8), Qt::red, QImage::Format_RGB32);
    LoopbackService::Reply pictureReply;
    pictureReply.body = png;
    pictureReply.contentType = "image/png";
    m_loop->route("GET", "/market/ads/.*", pictureReply);
    serve("42.tpa", archiveBytes(SamplePackages::contentPackage("Abc.tpa")));

    QWidget owner;
    auto *overlay = new MProgressWidget(&owner);
    // Three cases: a picture whose address has a query, which is allowed here unlike in a package
    // address, one without a route, and one that is not http. Only the first may reach the
    // overlay.
    const QStringList pictures{m_loop->baseUrl() + "/market/ads/one.png?size=big",
                               m_loop->baseUrl() + "/market/nothing/here.png",
                               "file:///etc/passwd"};
    MOpenOnlineTPA opener(pictures, &owner);
    opener.donwloadTPA(url("42.tpa"), overlay);
    QCOMPARE(overlay->pictureList.size(), 1);
    QVERIFY(overlay->pictureList.at(0).startsWith(MOpenOnlineTPA::downloadFolder() + "/"));
    QVERIFY(QFileInfo::exists(overlay->pictureList.at(0)));
    // Pictures that fail must not stop the package itself.
    QVERIFY(!opener.packageFolder().isEmpty());
    QVERIFY(!overlay->isVisible());
}

QTEST_MAIN(TestOpenOnlineTpa)
#include "tst_mopenonlinetpa.moc"
