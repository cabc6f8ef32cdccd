// The sample platform's reading shop as the reading shelf sees it: every article of a
// channel's list opens a page with the title the list showed.

#include "mnetworkhelper.h"
#include "mserviceconfig.h"
#include "readingcache.h"
#include "testworkdir.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

// Starts the sample platform as a separate process, points the service configuration at it and
// compares each listed article with the page its link opens. initTestCase has to finish first,
// because the addresses built by ReadingCache depend on the services file the platform writes.
// Each test row fetches one batch of a channel and then follows every link in it.
class TestReadingSample : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void listTitlesMatchArticles_data();
    void listTitlesMatchArticles();

private:
    QJsonObject get(const QString &url);
    TestWorkDir m_dir;
    QProcess m_platform;
};

void TestReadingSample::initTestCase()
{
    const QString tool = QDir(QCoreApplication::applicationDirPath())
                             .absoluteFilePath("../../tools/sample-platform/sample-platform");
    // Skipping here skips every test of the class, so a build without the tool does not fail.
    if (!QFileInfo(tool).isExecutable())
        QSKIP("sample platform not built");
    // Port 0 conventionally lets the system pick a free port, so the address is known only from
    // the services file.
    m_platform.start(tool, {"--port", "0", "--services", m_dir.filePath("services.ini")});
    QVERIFY(m_platform.waitForStarted());
    // A started process is not yet a listening one; the entry in the file shows that the platform
    // has written its addresses.
    QTRY_VERIFY_WITH_TIMEOUT(m_dir.readFile("services.ini").contains("encyclopedia="), 10000);
    // Must be set before reload, which otherwise would not see the new file.
    qputenv("TARVEL_SERVICES", m_dir.filePath("services.ini").toUtf8());
    MServiceConfig::reload();
}

void TestReadingSample::cleanupTestCase()
{
    m_platform.kill();
    m_platform.waitForFinished();
}

// Blocks until the reply is in. A body that is no JSON object gives an empty object, which shows
// up in the caller as an empty list or title.
QJsonObject TestReadingSample::get(const QString &url)
{
    MNetworkHelper network;
    return QJsonDocument::fromJson(network.getDataByBlock(url, 5000)).object();
}

void TestReadingSample::listTitlesMatchArticles_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<int>("batch");   // 0: the first batch, else a later one

    QTest::newRow("first batch") << "94011" << 0;
    QTest::newRow("second batch") << "94011" << 2;
    QTest::newRow("another category's channel") << "94023" << 0;
    // With five articles a batch, 13 split into 5, 5 and 3, so batch 3 is the short last one.
    QTest::newRow("channel of 13 articles, last batch") << "90013" << 3;
}

void TestReadingSample::listTitlesMatchArticles()
{
    QFETCH(QString, channel);
    QFETCH(int, batch);
    const QString url = batch == 0 ? ReadingCache::channelProductUrl(channel, 5, "0")
                                   : ReadingCache::channelProductPagedUrl(channel, 5, "0", 0, batch);
    const QJsonArray list = get(url).value("data").toArray();
    QVERIFY(!list.isEmpty());
    for (const QJsonValue &entry : list) {
        // Each entry of the data array is itself an array, with the article as its first element.
        const QJsonObject article = entry.toArray().first().toObject();
        const QString link = article.value("detail_link").toString();
        const QJsonObject page = get(link).value("data").toObject();
        QCOMPARE(page.value("title").toString(), article.value("title").toString());
        QVERIFY(page.value("text_content").toString().contains(article.value("title").toString()));
    }
}

QTEST_MAIN(TestReadingSample)
#include "tst_readingsample.moc"
