#include "mplatformplugin.h"

#include <QtTest>

// The network state as the home screen asks for it: services on this machine need no network.
class tst_PlatformNetwork : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The test environment counts as online; these cases decide for themselves.
        qunsetenv("TARVEL_TEST");
        qunsetenv("TARVEL_ASSUME_ONLINE");
    }

    void cleanup()
    {
        MPlatformPlugin::getInstance()->setServiceHosts({});
        MPlatformPlugin::getInstance()->setInterfaceProbe(nullptr);
    }

    void localHost_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("local");
        QTest::newRow("IPv4 loopback") << "127.0.0.1" << true;
        // The whole 127 block is loopback, not just 127.0.0.1.
        QTest::newRow("other IPv4 loopback") << "127.8.9.10" << true;
        QTest::newRow("IPv6 loopback") << "::1" << true;
        QTest::newRow("bracketed IPv6 loopback") << "[::1]" << true;
        // Host names are compared without regard to case.
        QTest::newRow("localhost") << "LocalHost" << true;
        QTest::newRow("under localhost") << "school.localhost" << true;
        QTest::newRow("empty") << "" << false;
        // This address means all interfaces when listening; it does not name this machine as a
        // service host.
        QTest::newRow("any address") << "0.0.0.0" << false;
        QTest::newRow("private address") << "192.168.1.5" << false;
        // The name must end in localhost, as "school.localhost" does; beginning with it is not
        // enough.
        QTest::newRow("name that starts like it") << "localhost.example.org" << false;
        QTest::newRow("name that starts like a loopback") << "127.0.0.1.example.org" << false;
        QTest::newRow("Chinese host") << QString::fromUtf8("学校.中国") << false;
    }

    void localHost()
    {
        QFETCH(QString, host);
        QFETCH(bool, local);
        QCOMPARE(MPlatformPlugin::isLocalHost(host), local);
    }

    void servicesOnThisMachine_data()
    {
        QTest::addColumn<QStringList>("hosts");
        QTest::addColumn<bool>("interfacesUp");
        QTest::addColumn<bool>("connected");
        const QStringList local{"127.0.0.1", "localhost", "::1"};
        QTest::newRow("all local, no network") << local << false << true;
        // One host elsewhere is enough to make the answer depend on the interfaces.
        QTest::newRow("one remote, no network") << (local + QStringList{"account.example.org"}) << false << false;
        QTest::newRow("one remote, network") << (local + QStringList{"account.example.org"}) << true << true;
        // An empty list must not pass as "all hosts are local".
        QTest::newRow("none handed over, no network") << QStringList() << false << false;
        QTest::newRow("an empty host, no network") << QStringList{"127.0.0.1", ""} << false << false;
    }

    void servicesOnThisMachine()
    {
        QFETCH(QStringList, hosts);
        QFETCH(bool, interfacesUp);
        QFETCH(bool, connected);
        MPlatformPlugin *platform = MPlatformPlugin::getInstance();
        // The flag is captured by value, because the probe stays installed after this function
        // returns, until cleanup.
        platform->setInterfaceProbe([interfacesUp] { return interfacesUp; });
        platform->setServiceHosts(hosts);
        QCOMPARE(platform->isNetworkConnected(), connected);
        // The override of the tests still wins.
        platform->setNetworkOverride(0);
        QVERIFY(!platform->isNetworkConnected());
        platform->setNetworkOverride(-1);
    }
};

QTEST_MAIN(tst_PlatformNetwork)
#include "tst_platformnetwork.moc"
