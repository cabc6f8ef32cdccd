#include "urltofilename.h"

#include <QtTest>

class TestUrlToFileName : public QObject
{
    Q_OBJECT
private slots:
    void wholeUrl_data();
    void wholeUrl();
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
    QTest::newRow("query dropped") << "http://h/a/b.jpg?size=2/3" << "httphab.jpg";
    QTest::newRow("fragment dropped") << "http://h/a.jpg#x/y" << "httpha.jpg";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("only slashes") << "///" << "";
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

void TestUrlToFileName::lastPiece_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "http://h/p/q.tpa" << "q.tpa";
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
