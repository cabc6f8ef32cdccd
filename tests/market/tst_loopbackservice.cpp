#include "loopbackservice.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

#include <memory>
#include <vector>

// The loopback service's request log: a request's path is decoded exactly once, so a test can
// tell how a "%" travelled, and the raw path keeps the form that was sent.
class TestLoopbackService : public QObject
{
    Q_OBJECT
private slots:
    void pathDecodedOnce_data();
    void pathDecodedOnce();
    void answersWhileManyConnectionsAreKept();
};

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

QTEST_MAIN(TestLoopbackService)
#include "tst_loopbackservice.moc"
