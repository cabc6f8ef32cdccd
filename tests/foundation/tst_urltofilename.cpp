/*
 * Checks three ways to turn an address into a file name: the whole address without its separators,
 * the same with the query cut off, and the piece after the last slash. Tables pair an address with
 * its exact name, where an empty name means that no usable one is left. Long addresses are checked
 * by size, start and difference instead, so the tests don't depend on the digest's exact text.
 */
#include "urltofilename.h"

#include <QtTest>

class TestUrlToFileName : public QObject
{
    Q_OBJECT
private slots:
    void wholeUrl_data();
    void wholeUrl();
    void queryMakesTwoFiles();
    void longNamesEndInADigest_data();
    void longNamesEndInADigest();
    void cacheNameCutsAtTheQueryOnly_data();
    void cacheNameCutsAtTheQueryOnly();
    void lastPiece_data();
    void lastPiece();
};

void TestUrlToFileName::wholeUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");
    QTest::newRow("scheme host path") << "S://H/p/q.png" << "SHpq.png";
    QTest::newRow("double slash") << "a//b" << "ab";
    QTest::newRow("reserved characters") << "c:\\x*y" << "cxy";
    QTest::newRow("all of them") << "h:/a\"b<c>d|e*f\\g.jpg" << "habcdefg.jpg";
    QTest::newRow("query stays") << "http://h/a/b.jpg?size=2/3" << "httphab.jpg?size=23";
    QTest::newRow("fragment stays") << "http://h/a.jpg#x/y" << "httpha.jpg#xy";
    QTest::newRow("chinese") << QString::fromUtf8("http://h/图片.png") << QString::fromUtf8("httph图片.png");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("only slashes") << "///" << "";
    // Without its slashes this is ".", which names a folder, so the result is empty. "../../x"
    // leaves "....x", an ordinary name, which stays.
    QTest::newRow("dot") << "/./" << "";
    QTest::newRow("dot dot") << "../" << "";
    QTest::newRow("dots joined stay one name") << "../../x" << "....x";
}

void TestUrlToFileName::wholeUrl()
{
    QFETCH(QString, url);
    QFETCH(QString, name);
    QCOMPARE(urlToFileName(url), name);
    QVERIFY(!urlToFileName(url).contains('/'));
}

// Two pictures of one script address told apart by their query are two cached files.
void TestUrlToFileName::queryMakesTwoFiles()
{
    QVERIFY(urlToFileName("http://h/a.jsp?id=1") != urlToFileName("http://h/a.jsp?id=2"));
    QCOMPARE(urlToFileName("http://h/a.jsp?id=1"), QString("httpha.jsp?id=1"));
}

void TestUrlToFileName::longNamesEndInADigest_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("other");   // differs from url only past the cut
    const QString base = "http://h/" + QString(300, 'a');
    QTest::newRow("long path") << base + "1.png" << base + "2.png";
    // The whole-address name would be 414 bytes here; without the query it is just "httphp.png"
    // for both addresses.
    QTest::newRow("long query") << "http://h/p.png?x=" + QString(400, 'q') + "1"
                                << "http://h/p.png?x=" + QString(400, 'q') + "2";
    // The name would be 126 characters but 366 bytes, so a limit counted in characters would miss
    // it.
    const QString chinese = "http://h/" + QString(120, QChar(0x56fe));   // 3 bytes each
    QTest::newRow("chinese") << chinese + "1" << chinese + "2";
}

void TestUrlToFileName::longNamesEndInADigest()
{
    QFETCH(QString, url);
    QFETCH(QString, other);
    const bool queryOnly = url.contains('?');   // the cache name drops the query
    for (auto name : {urlToFileName(url), urlToCacheFileName(url)}) {
        // 255 bytes is the usual limit for one file name on Linux. A cut inside a three-byte
        // character would show as the replacement character tested below.
        QVERIFY(name.toUtf8().size() <= 255);
        QVERIFY(!name.contains('/'));
        QVERIFY(!name.contains(QChar::ReplacementCharacter));
    }
    // A bare digest would fail here: most of the room must go to the readable start.
    QVERIFY(urlToFileName(url).toUtf8().size() >= 200);
    QVERIFY(urlToFileName(url).startsWith("httph"));
    QCOMPARE(urlToFileName(url), urlToFileName(url));
    // The kept starts are equal, so the digest has to take in the part cut off.
    QVERIFY(urlToFileName(url) != urlToFileName(other));
    if (queryOnly)
        QCOMPARE(urlToCacheFileName(url), urlToCacheFileName(other));
    else
        QVERIFY(urlToCacheFileName(url) != urlToCacheFileName(other));
}

void TestUrlToFileName::cacheNameCutsAtTheQueryOnly_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");
    QTest::newRow("query cut") << "http://h/a/b.jpg?size=2/3" << "httphab.jpg";
    QTest::newRow("fragment stays") << "http://h/a.jpg#x/y" << "httpha.jpg#xy";
    // The cut is made at the ? even after a #, so "#x" stays and "?y" goes.
    QTest::newRow("fragment then query") << "http://h/a.jpg#x?y" << "httpha.jpg#x";
    QTest::newRow("dot dot") << "../?x" << "";
}

void TestUrlToFileName::cacheNameCutsAtTheQueryOnly()
{
    QFETCH(QString, url);
    QFETCH(QString, name);
    QCOMPARE(urlToCacheFileName(url), name);
}

void TestUrlToFileName::lastPiece_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "http://h/p/q.tpa" << "q.tpa";
    // The query must go before the last slash is looked for, or the answer would be "c".
    QTest::newRow("query with slash") << "http://h/p/q.png?a=b/c" << "q.png";
    QTest::newRow("ends in slash") << "http://h/p/" << "";
    QTest::newRow("dot dot") << "http://h/p/.." << "";
    QTest::newRow("dot") << "http://h/." << "";
    QTest::newRow("no slash") << "name.jpg" << "name.jpg";
}

void TestUrlToFileName::lastPiece()
{
    QFETCH(QString, url);
    QFETCH(QString, name);
    QCOMPARE(urlLastFileName(url), name);
}

QTEST_GUILESS_MAIN(TestUrlToFileName)
#include "tst_urltofilename.moc"
