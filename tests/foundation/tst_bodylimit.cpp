// Replies read into memory end once they pass the memory limit, with or without an announced
// length: every reader gives a long body up while it is still arriving, never after reading it
// whole.

#include "loopbackservice.h"
#include "mbodylimit.h"
#include "mdownloader.h"
#include "mjsondownandanalysis.h"
#include "mnetworkhelper.h"
#include "mtimeouts.h"
#include "mtransferfetch.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QtTest>

using Reply = LoopbackService::Reply;

class TestBodyLimit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void longBodiesAreGivenUpWhileTheyArrive_data();
    void longBodiesAreGivenUpWhileTheyArrive();

private:
    LoopbackService *m_service = nullptr;
};

namespace {
const qint64 kLimit = 64 * 1024;
// Far more than the limit and than what the sockets on both sides can hold between them (the
// kernel may let them grow to tens of megabytes).
const qint64 kBody = qint64(256) << 20;
const int kWaitMs = 20000;

// Reads url with the named reader; the body it hands back (empty when it gave up).
QByteArray readWith(const QString &reader, const QString &url)
{
    if (reader == QLatin1String("downloader")) {
        MDownloader downloader;
        return downloader.get(url, kWaitMs);
    }
    if (reader == QLatin1String("transfer")) {
        QNetworkAccessManager manager;
        MTransferFetch fetch(&manager);
        fetch.setTimeout(kWaitMs);
        const MTransferFetch::Result result = fetch.get(QNetworkRequest(QUrl(url)));
        return result.tooLarge ? QByteArray() : result.body + "(not refused)";
    }
    if (reader == QLatin1String("helper")) {
        MNetworkHelper helper;
        return helper.getDataByBlock(url, kWaitMs);
    }
    MJsonDownAndAnalysis page;
    QByteArray data;
    return page.downloadData(url, data, kWaitMs) ? data + "(not refused)" : data;
}
} // namespace

void TestBodyLimit::init()
{
    MTimeouts::setCap(kWaitMs);
    MBodyLimit::setBytes(kLimit);
    m_service = new LoopbackService;
    QVERIFY(m_service->start());
}

void TestBodyLimit::cleanup()
{
    delete m_service;
    m_service = nullptr;
    MBodyLimit::setBytes(0);
    MTimeouts::setCap(3000);
}

void TestBodyLimit::longBodiesAreGivenUpWhileTheyArrive_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<bool>("chunked");
    for (const char *reader : {"downloader", "transfer", "helper", "page"}) {
        QTest::addRow("%s, streamed without a length", reader) << QString::fromLatin1(reader) << true;
        QTest::addRow("%s, with a length", reader) << QString::fromLatin1(reader) << false;
    }
}

void TestBodyLimit::longBodiesAreGivenUpWhileTheyArrive()
{
    QFETCH(QString, reader);
    QFETCH(bool, chunked);
    Reply big = Reply::text(QByteArray());
    big.generatedLength = kBody;
    big.omitLength = chunked;
    m_service->route("GET", "/big", big);

    const QByteArray body = readWith(reader, m_service->baseUrl() + "/big");
    QVERIFY2(body.isEmpty(), body.right(40).constData());
    // Stopping the service waits for its writer, which ends once the client has gone.
    m_service->stop();
    const qint64 sent = m_service->generatedBytesSent();
    QVERIFY2(sent < kBody / 2, qPrintable(QStringLiteral("%1 of %2 bytes sent").arg(sent).arg(kBody)));
}

QTEST_MAIN(TestBodyLimit)
#include "tst_bodylimit.moc"
