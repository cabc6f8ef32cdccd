#include "loopbackservice.h"
#include "streamedpost.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

#include <memory>
#include <vector>

// The loopback service's request log: a request's path is decoded exactly once, so a test can
// tell how a "%" travelled, and the raw path keeps the form that was sent. A request body
// above the service's bound is refused before it is held, and the service goes on serving.
class TestLoopbackService : public QObject
{
    Q_OBJECT
private slots:
    void pathDecodedOnce_data();
    void pathDecodedOnce();
    void answersWhileManyConnectionsAreKept();
    void bodyAboveTheBoundIsRefused_data();
    void bodyAboveTheBoundIsRefused();
    void clientSeesTheRefusal();
};

namespace {
const qint64 kBound = 64 * 1024;
const QByteArray kPartHead = "--b0und\r\nContent-Disposition: form-data; name=\"upload\"; filename=\"a.bin\"\r\n"
                             "Content-Type: application/octet-stream\r\n\r\n";
const QByteArray kFormEnd = "\r\n--b0und--\r\n";

// Starts service with the small bound: "/up" takes a body, "/next" answers.
bool startBounded(LoopbackService &service)
{
    service.setBodyLimit(kBound);
    service.route("POST", QStringLiteral("/up"), LoopbackService::Reply::text("taken"));
    service.route("GET", QStringLiteral("/next"), LoopbackService::Reply::text("served"));
    return service.start();
}

// Status and body of a GET within 10 s.
QPair<int, QByteArray> fetch(QNetworkAccessManager &manager, const QString &url)
{
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(url)));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    finished.wait(10000);
    const QPair<int, QByteArray> result{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    reply->deleteLater();
    return result;
}
} // namespace

void TestLoopbackService::pathDecodedOnce_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("path");

    QTest::newRow("encoded percent before hex digits") << QByteArray("/f/a%2541") << QStringLiteral("/f/a%41");
    QTest::newRow("encoded percent at the end") << QByteArray("/f/100%25") << QStringLiteral("/f/100%");
    QTest::newRow("encoded percent before an encoded blank") << QByteArray("/f/%2520x") << QStringLiteral("/f/%20x");
    QTest::newRow("blank") << QByteArray("/f/a%20b") << QStringLiteral("/f/a b");
    QTest::newRow("chinese") << QByteArray("/f/%E5%B0%8F%E7%86%8A.tpa") << QStringLiteral("/f/小熊.tpa");
}

void TestLoopbackService::pathDecodedOnce()
{
    QFETCH(QByteArray, sent);
    QFETCH(QString, path);

    LoopbackService service;
    QVERIFY(service.start());
    service.route("GET", QStringLiteral("/f/.*"), LoopbackService::Reply::text("ok"));

    QNetworkAccessManager manager;
    const QUrl url = QUrl::fromEncoded(service.baseUrl().toLatin1() + sent, QUrl::StrictMode);
    QVERIFY(url.isValid());
    QNetworkReply *reply = manager.get(QNetworkRequest(url));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(3000));
    QCOMPARE(reply->readAll(), QByteArray("ok"));
    reply->deleteLater();

    const QList<LoopbackService::Request> seen = service.requests();
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first().path, path);
    QCOMPARE(seen.first().rawPath.toLatin1(), sent);
}

// The client keeps many connections open between requests (the sample platform serves the whole
// client). A new request is answered while they are all still kept, not only once some of them
// have timed out and been closed by the service.
void TestLoopbackService::answersWhileManyConnectionsAreKept()
{
    LoopbackService service;
    QVERIFY(service.start());
    service.route("GET", QStringLiteral("/f/.*"), LoopbackService::Reply::text("ok"));

    std::vector<std::unique_ptr<QTcpSocket>> kept;
    for (int i = 0; i < 24; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QStringLiteral("127.0.0.1"), quint16(service.port()));
        QVERIFY(socket->waitForConnected(10000));
        socket->write("GET /f/kept HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n\r\n");
        QVERIFY(socket->waitForReadyRead(10000));
        socket->readAll();
        kept.push_back(std::move(socket));
    }

    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(service.baseUrl() + "/f/new")));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(30000));
    QCOMPARE(reply->readAll(), QByteArray("ok"));
    reply->deleteLater();
    QCoreApplication::processEvents();
    for (const auto &socket : kept)
        QCOMPARE(socket->state(), QAbstractSocket::ConnectedState);
}

// A body above the bound is answered 413 and never reaches a route; a body whose length is
// announced is refused before the service reads it (the sender is stopped long before its
// end), a chunked one once what came passes the bound. A body at the bound is taken whole.
void TestLoopbackService::bodyAboveTheBoundIsRefused_data()
{
    QTest::addColumn<bool>("chunked");
    QTest::addColumn<bool>("multipart");
    QTest::addColumn<qint64>("made");
    QTest::addColumn<int>("status");

    const qint64 far = 64 * 1024 * 1024;
    QTest::newRow("announced, far above") << false << false << far << 413;
    QTest::newRow("announced, one byte above") << false << false << kBound + 1 << 413;
    QTest::newRow("announced, at the bound") << false << false << kBound << 200;
    QTest::newRow("chunked, far above") << true << false << far << 413;
    QTest::newRow("chunked, at the bound") << true << false << kBound << 200;
    QTest::newRow("announced form, far above") << false << true << far << 413;
    QTest::newRow("chunked form, far above") << true << true << far << 413;
    QTest::newRow("chunked form, within the bound") << true << true << kBound / 2 << 200;
}

void TestLoopbackService::bodyAboveTheBoundIsRefused()
{
    QFETCH(bool, chunked);
    QFETCH(bool, multipart);
    QFETCH(qint64, made);
    QFETCH(int, status);

    LoopbackService service;
    QVERIFY(startBounded(service));

    StreamedPost post;
    post.head = "POST /up HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
        + QByteArray(multipart ? "multipart/form-data; boundary=b0und" : "application/octet-stream") + "\r\n";
    post.before = multipart ? kPartHead : QByteArray();
    post.made = made;
    post.after = multipart ? kFormEnd : QByteArray();
    post.chunked = chunked;
    const StreamedPost::Answer answer = post.send(service.port());
    QVERIFY2(answer.status == status, answer.text.left(300).constData());

    const QList<LoopbackService::Request> taken = service.requestsTo(QStringLiteral("/up"));
    if (status == 413) {
        QVERIFY(taken.isEmpty());
        if (made > 1024 * 1024)
            QVERIFY2(!answer.allSent && answer.bodySent < made,
                     qPrintable(QStringLiteral("%1 of %2 bytes taken").arg(answer.bodySent).arg(made)));
    } else {
        QCOMPARE(taken.size(), 1);
        if (multipart) {
            QCOMPARE(taken.first().parts.size(), 1);
            QCOMPARE(taken.first().parts.first().content, QByteArray(int(made), 'x'));
        } else {
            QCOMPARE(taken.first().body, QByteArray(int(made), 'x'));
        }
    }
    // And it goes on serving.
    QNetworkAccessManager manager;
    QCOMPARE(fetch(manager, service.baseUrl() + "/next"), qMakePair(200, QByteArray("served")));
}

// A client that sends a body above the bound gets the refusal as its answer, not a broken
// connection, although it was still sending when the answer came; its next request is served.
void TestLoopbackService::clientSeesTheRefusal()
{
    LoopbackService service;
    QVERIFY(startBounded(service));

    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(service.baseUrl() + "/up"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
    QNetworkReply *reply = manager.post(request, QByteArray(8 * 1024 * 1024, 'u'));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    QVERIFY(finished.wait(30000));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 413);
    QVERIFY(reply->readAll().contains("413"));
    reply->deleteLater();
    QVERIFY(service.requestsTo(QStringLiteral("/up")).isEmpty());
    QCOMPARE(fetch(manager, service.baseUrl() + "/next"), qMakePair(200, QByteArray("served")));
}

QTEST_MAIN(TestLoopbackService)
#include "tst_loopbackservice.moc"
