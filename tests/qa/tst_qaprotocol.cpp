/*
 * Checks the static helpers of MQaProtocol with fixed inputs and exact expected strings, without
 * sending a request. Most tests come in pairs: a _data slot fills a table of rows, and the slot of
 * the same name runs once per row and fetches the columns by name. Texts go through widen and
 * narrow, values through the body and address builders, replies through MServiceReply::parseMap
 * into isPostSuccess, and picture addresses through the naming functions. The tests share no
 * members; those that need the surroundings of a running client build their own QaEnvironment
 * first.
 */
#include "mqaprotocol.h"
#include "mservicereply.h"
#include "qaenvironment.h"

#include <QtTest>

// The service's addresses and bodies, the stored text form and the names of the "qa/" files.
class TestQaProtocol : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds these slots by name and pairs them through the _data suffix, so renaming one
    // of a pair means renaming the other.
    void storedTextForm_data();
    void storedTextForm();
    void everyValueIsEncoded();
    void postStatus_data();
    void postStatus();
    void fileNames_data();
    void fileNames();
    void thumbnailPerPicture_data();
    void thumbnailPerPicture();
    void namesStayInTheFolder_data();
    void namesStayInTheFolder();
};

void TestQaProtocol::storedTextForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("storedLength");
    QTest::newRow("ascii") << "http://h/a.png" << 14;
    // The length counts UTF-8 bytes, not characters: three characters of three bytes each give 9.
    // In the mixed row, eight ASCII characters and two Chinese ones give 8 + 6 = 14.
    QTest::newRow("chinese") << QStringLiteral("老师好") << 9;
    QTest::newRow("mixed") << QStringLiteral("a&b=c+d 数学") << 14;
    // One code point outside the basic plane is two QChars in memory but four bytes in UTF-8, so a
    // conversion that took each QChar alone would fail here.
    QTest::newRow("emoji") << QStringLiteral("\U0001F600") << 4;
    QTest::newRow("empty") << QString() << 0;
}

void TestQaProtocol::storedTextForm()
{
    QFETCH(QString, text);
    QFETCH(int, storedLength);
    const QString stored = MQaProtocol::widen(text);
    QCOMPARE(stored.size(), storedLength);
    for (const QChar c : stored)
        QVERIFY(c.unicode() < 256);
    // The length alone would not show a wrong byte; the way back must give exactly the text that
    // went in.
    QCOMPARE(MQaProtocol::narrow(stored), text);
}

void TestQaProtocol::everyValueIsEncoded()
{
    QaEnvironment env;
    QVERIFY(env.started);
    const QString body = QString::fromLatin1(
        MQaProtocol::textPostBody(QStringLiteral("12&x=1"), QStringLiteral("1001"), QStringLiteral("a&b=c+d 你")));
    // Each & or = inside a value must be escaped, or "12&x=1" would add a field x of its own. A
    // plain + would be read as a space by a form decoder, hence %2B, and 你 becomes its three UTF-8
    // bytes.
    QCOMPARE(body, QStringLiteral("pid=12%26x%3D1&uid=1001&utype=0&type=0&message=a%26b%3Dc%2Bd%20%E4%BD%A0"));
    QCOMPARE(QString::fromLatin1(MQaProtocol::filePostBody("7", "1001", 2, "ab&c")),
             QStringLiteral("pid=7&uid=1001&utype=0&type=2&sfile=ab%26c"));
    const QString check = MQaProtocol::uploadCheckUrl(QStringLiteral("1&a=b"), QStringLiteral("x y"));
    // Only the end of the address is compared, which leaves the host out of the test.
    QVERIFY(check.endsWith(QStringLiteral("/qa/online/isupload.json?uid=1%26a%3Db&md5=x%20y")));
    QVERIFY(MQaProtocol::uploadUrl(QStringLiteral("10/01")).endsWith(QStringLiteral("uploadfile.json?uid=10%2F01")));
    QVERIFY(MQaProtocol::historyUrl(QStringLiteral("1001"))
                .endsWith(QStringLiteral("/qa/online/messages.json?uid=1001&utype=0&p=1&size=100")));
}

void TestQaProtocol::postStatus_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("success");
    QTest::newRow("number") << QByteArray("{\"status\":200}") << true;
    QTest::newRow("text") << QByteArray("{\"status\":\"200\"}") << true;
    QTest::newRow("other") << QByteArray("{\"status\":500}") << false;
    // Guards against a check that drops the fraction and takes 200.5 for 200.
    QTest::newRow("fraction") << QByteArray("{\"status\":200.5}") << false;
    QTest::newRow("missing") << QByteArray("{\"msg_id\":1}") << false;
    // Broken JSON, no bytes at all and a list instead of an object must all end as a plain "not
    // successful".
    QTest::newRow("cut") << QByteArray("{\"status\":20") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("list") << QByteArray("[200]") << false;
}

void TestQaProtocol::postStatus()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, success);
    QCOMPARE(MQaProtocol::isPostSuccess(MServiceReply::parseMap(reply)), success);
}

void TestQaProtocol::fileNames_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("name");
    QTest::newRow("face") << "face" << "http://x/y/z.jpg" << "xyz.jpg";
    QTest::newRow("face with port") << "face" << "http://h:8080/f/a.png" << "h:8080fa.png";
    // The face name is the part between the first and second "//" with its slashes removed: "x/y"
    // becomes "xy", and "z.jpg" is lost. With no "//" there is no such part and the name is empty.
    QTest::newRow("face cut at a second //") << "face" << "http://x/y//z.jpg" << "xy";
    QTest::newRow("face without //") << "face" << "x/y.jpg" << "";
    // This name passes through unchanged; filePath is what refuses "..", as namesStayInTheFolder
    // checks.
    QTest::newRow("face dots") << "face" << "http://.." << "..";
    // Thumbnails: the short name before the digest of the whole path or address.
    QTest::newRow("thumb of a.b.jpg") << "thumb" << "a.b.jpg" << "a";
    // The short name ends at the first dot of the last piece, so the dot in the folder "p.q" must
    // not cut it.
    QTest::newRow("thumb of a path") << "thumb" << "/p.q/photo.png" << "photo";
    QTest::newRow("thumb of an address") << "thumb" << "http://h/u/9f3.jpg" << "9f3";
    QTest::newRow("last piece") << "last" << "http://h/u/9f3.mp4" << "9f3.mp4";
    QTest::newRow("last piece of a folder") << "last" << "http://h/u/" << "";
}

void TestQaProtocol::fileNames()
{
    QFETCH(QString, kind);
    QFETCH(QString, input);
    QFETCH(QString, name);
    // A kind other than "face" or "thumb" falls through to lastPiece. The expected thumb name goes
    // into the pattern unescaped, so keep those rows to letters and digits.
    if (kind == QLatin1String("face"))
        QCOMPARE(MQaProtocol::senderFaceName(input), name);
    else if (kind == QLatin1String("thumb"))
        QVERIFY(QRegularExpression("^" + name + "_[0-9a-f]{16}_thumb\\.jpg$")
                    .match(MQaProtocol::thumbnailName(input)).hasMatch());
    else
        QCOMPARE(MQaProtocol::lastPiece(input), name);
}

void TestQaProtocol::thumbnailPerPicture_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // Both names shorten to "2024" and the next row's to "cat", so only the digest of the whole
    // path keeps one picture's thumbnail from replacing the other's.
    QTest::newRow("dates as names") << "/home/p/2024.01.05.jpg" << "/home/p/2024.02.10.jpg";
    QTest::newRow("one name in two folders") << "/home/p/a/cat.jpg" << "/home/p/b/cat.jpg";
    QTest::newRow("two addresses of one name") << "http://h/u/1/x.jpg" << "http://h/u/2/x.jpg";
    QTest::newRow("chinese folders") << QStringLiteral("/图片/猫.png") << QStringLiteral("/照片/猫.png");
}

void TestQaProtocol::thumbnailPerPicture()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QVERIFY(MQaProtocol::thumbnailName(first) != MQaProtocol::thumbnailName(second));
    // One picture keeps its one name, and the name stays a single piece in the folder.
    QCOMPARE(MQaProtocol::thumbnailName(first), MQaProtocol::thumbnailName(QString(first)));
    QVERIFY(MQaProtocol::isSinglePiece(MQaProtocol::thumbnailName(second)));
}

void TestQaProtocol::namesStayInTheFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("kept");
    QTest::newRow("plain") << "xyz.jpg" << true;
    QTest::newRow("chinese") << QStringLiteral("头像.png") << true;
    // Only the whole names "." and ".." are refused; dots at the start of a longer name are fine.
    QTest::newRow("leading dots") << "..a" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("slash") << "../x" << false;
}

void TestQaProtocol::namesStayInTheFolder()
{
    QFETCH(QString, name);
    QFETCH(bool, kept);
    QaEnvironment env;
    const QString path = MQaProtocol::filePath(name);
    // A refused name shows as an empty path, so callers have to test for that before opening a
    // file.
    QCOMPARE(!path.isEmpty(), kept);
    if (kept) {
        QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(env.qaFile(QString())).absolutePath());
        QVERIFY(QFileInfo(env.qaFile(QString())).isDir());
    }
}

// Runs on a QCoreApplication without a GUI, so tests that need widgets or pixmaps cannot be added
// here.
QTEST_GUILESS_MAIN(TestQaProtocol)
#include "tst_qaprotocol.moc"
