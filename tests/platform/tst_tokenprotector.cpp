/*
 * Checks that sealed bytes open again only under the key file that sealed them. The key path is
 * static state of MTokenProtector, so init() points it into a new work folder and cleanup() resets
 * it. protect() makes a key file where there is none; unprotect() must not, and when it fails it
 * must leave its output as it was.
 */
#include "mtokenprotector.h"
#include "testworkdir.h"

#include <QFile>
#include <QTest>

class tst_TokenProtector : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void foreignBytesFail_data();
    void foreignBytesFail();
    void anotherUsersKeyFails();
    void missingKeyIsNotRemade();

private:
    TestWorkDir *m_dir = nullptr;
};

// Qt Test calls this before each data row, so a row never starts with the key of another.
void tst_TokenProtector::init()
{
    m_dir = new TestWorkDir;
    MTokenProtector::setKeyFilePath(m_dir->filePath("config/tarvel-school/token.key"));
}

void tst_TokenProtector::cleanup()
{
    // Reset before the folder goes, so the static path does not outlive it.
    MTokenProtector::setKeyFilePath(QString());
    delete m_dir;
    m_dir = nullptr;
}

void tst_TokenProtector::roundTrip_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::newRow("token") << QByteArray("3f9a0c1d-session-token");
    QTest::newRow("empty") << QByteArray();
    // The explicit length keeps the leading zero byte; without it the array would be empty.
    QTest::newRow("binary") << QByteArray("\x00\xff\x10 zh \xe4\xb8\xad", 10);
}

void tst_TokenProtector::roundTrip()
{
    QFETCH(QByteArray, plain);
    const QByteArray a = MTokenProtector::protect(plain);
    const QByteArray b = MTokenProtector::protect(plain);
    QVERIFY(!a.isEmpty());
    QVERIFY(a != b);   // a fresh nonce each time
    // Any array contains the empty one, so the check would fail for that row.
    if (!plain.isEmpty())
        QVERIFY(!a.contains(plain));
    QByteArray out = "junk";
    QVERIFY(MTokenProtector::unprotect(a, &out));
    QCOMPARE(out, plain);
    QVERIFY(MTokenProtector::unprotect(b, &out));
    QCOMPARE(out, plain);
    // The key file is the user's alone.
    const QString key = MTokenProtector::keyFilePath();
    QCOMPARE(QFile::permissions(key) & 0x0fff, QFile::ReadUser | QFile::WriteUser);
}

void tst_TokenProtector::foreignBytesFail_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("plain token of an earlier version") << QByteArray("a1b2c3d4e5f6");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("magic only") << QByteArray("TVP1");
    QTest::newRow("magic and garbage") << QByteArray("TVP1").append(QByteArray(60, 'x'));
}

void tst_TokenProtector::foreignBytesFail()
{
    QFETCH(QByteArray, data);
    // With a key in place, a refusal below comes from the data and not from an absent key.
    MTokenProtector::protect("make the key");
    QByteArray out = "unchanged";
    QVERIFY(!MTokenProtector::unprotect(data, &out));
    QCOMPARE(out, QByteArray("unchanged"));
}

void tst_TokenProtector::anotherUsersKeyFails()
{
    const QByteArray sealed = MTokenProtector::protect("secret");
    QByteArray tampered = sealed;
    tampered[tampered.size() - 1] = char(tampered.at(tampered.size() - 1) ^ 1);
    QVERIFY(!MTokenProtector::unprotect(tampered, nullptr));

    MTokenProtector::setKeyFilePath(m_dir->filePath("other-user/token.key"));
    // Makes a key at the new path, so the refusal is due to a different key.
    MTokenProtector::protect("the other user's key");
    QVERIFY(!MTokenProtector::unprotect(sealed, nullptr));
}

void tst_TokenProtector::missingKeyIsNotRemade()
{
    const QByteArray sealed = MTokenProtector::protect("secret");
    QVERIFY(QFile::remove(MTokenProtector::keyFilePath()));
    QVERIFY(!MTokenProtector::unprotect(sealed, nullptr));
    QVERIFY(!QFile::exists(MTokenProtector::keyFilePath()));
}

QTEST_MAIN(tst_TokenProtector)
#include "tst_tokenprotector.moc"
