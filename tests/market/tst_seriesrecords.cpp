// The series records as the readers fill them from service replies: ids lists, picture lists,
// alternative links, link kinds and the text forms of values.

#include "mservicereply.h"
#include "seriesrecords.h"

#include <QtTest>

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
// row. Some replies go through MServiceReply::parseMap and others are hand-built maps, because
// fill() and fromMap() take a QVariantMap either way.
class TestSeriesRecords : public QObject
{
    Q_OBJECT
private slots:
    void landIds_data();
    void landIds();
    void pictures_data();
    void pictures();
    void alternativeUrl_data();
    void alternativeUrl();
    void linkKind_data();
    void linkKind();
    void itemTextsAreTrimmedAndConverted();
    void commentFields();
    void descriptionAssignsEveryFieldAndAppendsPictures();
};

void TestSeriesRecords::landIds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("three") << "[12][30][7]" << QStringList{"12", "30", "7"};
    QTest::newRow("one") << "[5]" << QStringList{"5"};
    // An empty pair of brackets still counts as an entry, so the list keeps one element for each
    // pair.
    QTest::newRow("trailing empty") << "[5][]" << QStringList{"5", ""};
    // Empty text gives a list holding one empty string, not an empty list: code that counts lands
    // must not take a size of 1 as proof that there is one.
    QTest::newRow("empty value") << "" << QStringList{""};
    QTest::newRow("no brackets") << "42" << QStringList{"42"};
    QTest::newRow("chinese stays") << "[甲][乙]" << QStringList{"甲", "乙"};
}

void TestSeriesRecords::landIds()
{
    QFETCH(QString, text);
    QFETCH(QStringList, ids);
    // The parser is checked alone and again through fill(), which must store its result unchanged.
    QCOMPARE(AppsDesObj::parseLandIds(text), ids);
    AppsDesObj d;
    d.fill(QVariantMap{{"land_ids", text}});
    QCOMPARE(d.landIds, ids);
}

void TestSeriesRecords::pictures_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("pictures");
    // Each entry is itself a list, and only its first object counts: "x" is second in its entry
    // and is dropped.
    QTest::newRow("in order") << QByteArray(R"({"img_arr":[[{"img_i":"a.png"}],[{"img_i":"b.png"},{"img_i":"x"}]]})")
                              << QStringList{"a.png", "b.png"};
    QTest::newRow("empty entry adds nothing") << QByteArray(R"({"img_arr":[[],[{"img_i":"b.png"}]]})")
                                              << QStringList{"b.png"};
    QTest::newRow("object entry adds nothing") << QByteArray(R"({"img_arr":[{"img_i":"a.png"},[{"img_i":"b"}]]})")
                                               << QStringList{"b"};
    // An entry whose first object lacks img_i adds an empty string, unlike an empty entry, which
    // adds nothing.
    QTest::newRow("missing img_i adds empty") << QByteArray(R"({"img_arr":[[{"other":1}]]})") << QStringList{""};
    QTest::newRow("missing list") << QByteArray(R"({"title":"t"})") << QStringList{};
    QTest::newRow("not a list") << QByteArray(R"({"img_arr":"a.png"})") << QStringList{};
}

void TestSeriesRecords::pictures()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, pictures);
    AppsDesObj d;
    d.fill(MServiceReply::parseMap(json));
    QCOMPARE(d.pictures, pictures);
}

void TestSeriesRecords::alternativeUrl_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("alternative");
    QTest::newRow("last wins") << QByteArray(R"({"broadcast_url_arr":[{"broadcast_url":"a.mp3"},{"broadcast_url":"b.mp3"}]})")
                               << "b.mp3";
    QTest::newRow("empty list") << QByteArray(R"({"broadcast_url_arr":[]})") << "";
    QTest::newRow("missing") << QByteArray(R"({"id":1})") << "";
    // The last element decides even when it has no link, so the "a" before it does not survive as
    // a fallback.
    QTest::newRow("last without a link clears") << QByteArray(R"({"broadcast_url_arr":[{"broadcast_url":"a"},{}]})") << "";
}

void TestSeriesRecords::alternativeUrl()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, alternative);
    QCOMPARE(AppLinkObj::fromMap(MServiceReply::parseMap(json), QString()).alternativeUrl, alternative);
}

void TestSeriesRecords::linkKind_data()
{
    QTest::addColumn<QString>("aid");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("seriesAid");
    QTest::addColumn<int>("kind");
    // A positive aid gives kind 1 whatever the series says; here the series aid is 0.
    QTest::newRow("item to buy") << "12" << "http://h/a.mp3" << "0" << 1;
    // With aid 0, the subscribe marker in the link gives kind 1 only when the series aid is
    // positive. The next row has the same link with series aid 0 and falls to kind 2.
    QTest::newRow("subscription in a paid series") << "0" << "http://h/redirect:subscribe/1" << "15" << 1;
    QTest::newRow("subscription in a free series") << "0" << "http://h/redirect:subscribe/1" << "0" << 2;
    QTest::newRow("marker is case-sensitive") << "0" << "http://h/REDIRECT:SUBSCRIBE" << "15" << 2;
    // "abc" does not count as an aid and there is no link to fall back on, so kind 0 remains.
    QTest::newRow("not a number, no link") << "abc" << "" << "15" << 0;
    QTest::newRow("free link") << "" << "http://h/a.mp4" << "" << 2;
    QTest::newRow("negative aid") << "-3" << "http://h/a.mp4" << "" << 2;
    // 99999999999 is above 2147483647, so a conversion to a 32-bit int would fail and lose the
    // purchase; the expected kind is still 1.
    QTest::newRow("aid beyond int") << "99999999999" << "" << "" << 1;
    QTest::newRow("aid with spaces") << " 7 " << "" << "" << 1;
}

void TestSeriesRecords::linkKind()
{
    QFETCH(QString, aid);
    QFETCH(QString, url);
    QFETCH(QString, seriesAid);
    QFETCH(int, kind);
    const AppLinkObj link = AppLinkObj::fromMap(QVariantMap{{"aid", aid}, {"broadcast_url", url}}, seriesAid);
    QCOMPARE(link.linkKind, kind);
}

void TestSeriesRecords::itemTextsAreTrimmedAndConverted()
{
    const AppLinkObj link = AppLinkObj::fromMap(
        MServiceReply::parseMap(R"({"id":9,"title":"  小青蛙 \n","broadcast_url":" http://h/a.mp3\t","aid":0,"lrc_path":null})"),
        QString());
    QCOMPARE(link.id, QString("9"));
    QCOMPARE(link.title, QString("小青蛙"));
    QCOMPARE(link.broadcast_url, QString("http://h/a.mp3"));
    QCOMPARE(link.aid, QString("0"));
    // QCOMPARE treats a null and an empty QString as equal, so this shows that a JSON null leaves
    // no text, not which of the two it leaves.
    QCOMPARE(link.lrc_path, QString());
    QCOMPARE(link.linkKind, 2);
}

void TestSeriesRecords::commentFields()
{
    const CommentObj c = CommentObj::fromMap(MServiceReply::parseMap(
        R"({"id":31,"pid":0,"uid":"77","uc_id":true,"content":"好听！","u_face":"http://h/f.png","dateline":"2013-05-01 10:00"})"));
    QCOMPARE(c.id, QString("31"));
    QCOMPARE(c.pid, QString("0"));
    QCOMPARE(c.uc_id, QString("true"));
    QCOMPARE(c.zhName, QString());   // no name: the row still draws its date
    QCOMPARE(c.content, QString("好听！"));
    QCOMPARE(c.reserved, QString());
    QCOMPARE(c.dateline, QString("2013-05-01 10:00"));
}

void TestSeriesRecords::descriptionAssignsEveryFieldAndAppendsPictures()
{
    AppsDesObj d;
    // The record starts with old values to show the difference: the single fields and landIds are
    // replaced, while pictures only grows. Filling one record twice therefore collects the
    // pictures of both replies.
    d.title = "old";
    d.pictures = QStringList{"kept.png"};
    d.landIds = QStringList{"1", "2"};
    d.fill(MServiceReply::parseMap(R"({"id":5,"star":80,"is_has_lower_level":true,"img_arr":[[{"img_i":"n.png"}]]})"));
    QCOMPARE(d.id, QString("5"));
    QCOMPARE(d.title, QString());   // a missing title clears the old one: not loaded
    QCOMPARE(d.star, QString("80"));
    QCOMPARE(d.is_has_lower_level, QString("true"));
    QCOMPARE(d.pictures, (QStringList{"kept.png", "n.png"}));
    // A reply without land_ids ends like one with empty text: the two old ids go and one empty
    // string takes their place.
    QCOMPARE(d.landIds, QStringList{""});
}

// No application object is created, so tests added here can't rely on an event loop or widgets.
QTEST_APPLESS_MAIN(TestSeriesRecords)
#include "tst_seriesrecords.moc"
