/*
 * Checks the typed table operations of MDatabaseManager by storing known rows and comparing what
 * the selects hand back as separator-joined strings. Each test function, and each data row of a
 * data-driven one, gets its own work directory from init(), so tests count on empty tables and
 * share no rows. The add helpers fill one family of tables, and the test then selects, deletes or
 * inserts again on the same manager. The table-driven tests carry the select itself as a callable
 * column, so one body serves many operations. Lists are pre-filled with junk rows to tell selects
 * that empty the list from those that add to it.
 */
#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "testworkdir.h"

#include <QDateTime>
#include <QtTest>

#include <functional>
#include <memory>

using ListSelect = std::function<bool(MDatabaseManager &, QStringList &)>;
// Test data columns store values by meta-type, so the function type has to be declared at global
// scope, before the first addColumn() or QFETCH that uses it. The common signature hides the
// differing arguments of the selects: each callable fills the list and returns the select's
// success.
Q_DECLARE_METATYPE(ListSelect)

// The typed table operations of the database manager, family by family.
class TestDatabaseTables : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this pair around every test function and again around every data row, so rows
    // of one table never see each other's records.
    void init();
    void cleanup();

    // QtTest finds the data function by the test's name plus "_data", so the two must be renamed
    // together.
    void shelfListSelects_data();
    void shelfListSelects();
    void shelfEntriesAndTitles();
    void favouriteFlagSelect();

    void collectionListSelects_data();
    void collectionListSelects();
    void historyAndFavouriteKeys();
    void websitesAndReadingChannels();

    void recommendedVersions();
    void recommendedApplications();

    void onlinePackageCache();

    void messageSelects_data();
    void messageSelects();
    void questionListAndPortraits();

private:
    // Helpers stay out of the slots section because QtTest would run a private slot without
    // arguments as a test. A failed QVERIFY inside one returns from the helper only; the calling
    // test goes on, already marked as failed.
    void addShelf(MDatabaseManager &db);
    void addCollections(MDatabaseManager &db);
    void addMessages(MDatabaseManager &db);

    // Owned from init() to cleanup(); it has to outlast the database connection, which cleanup()
    // releases first.
    std::unique_ptr<TestWorkDir> m_dir;
};

namespace {
// Two rows rather than one, so that their order is checked as well when a select is expected to
// keep them.
const QStringList kJunk{"left over 1", "left over 2"};

// Makes comparisons independent of the order in which the database returns rows. Expected lists
// must therefore be written in string order: "Zoo again?@?..." comes before "Zoo?@?..." because a
// space sorts before a question mark.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Stores one message with 23 values bound by position, so a value added or moved here must move in
// the column list and the placeholders too. The day in send_time is not padded: as text,
// "2024-01-9" sorts after "2024-01-12". The expected orders in this file follow the number order
// of the ids, which a text sort on send_time would not give.
void insertMessage(MDatabaseManager &db, qint64 msgId, qint64 questionId, const QString &ucUid,
                   const QString &userFace, const QString &content)
{
    // The questions-and-answers code stores every column of a message, in table order.
    QVariantList values{msgId, questionId, "s1", "0", "r1", QString("title %1").arg(msgId), content,
                        "text", "teacher", "1", QString("2024-01-%1").arg(msgId), ucUid, "Teacher",
                        "t@example.org", "f.mp3", "md5", "/files/f.mp3", "12", "audio", userFace,
                        "/thumb.png", "3", "/faces/f.png"};
    bool ok = false;
    db.execSql("insert into aqlist (msg_id, question_id, sender_id, isfirst, rev_id, msg_title, "
               "msg_content, msg_type, user_type, status, send_time, uc_uid, user_name, user_email, "
               "file_name, file_md5, file_path, file_size, file_type, user_face, file_thumb_img, "
               "file_play_time, face_path) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
               "?, ?, ?, ?, ?, ?, ?)",
               &ok, values);
    // QVERIFY leaves the function with a plain return, which is why this helper has to return
    // void.
    QVERIFY(ok);
}

// Builds the row a message select should give for insertMessage(): twelve of the stored columns in
// the select's own order, with the text at index 4 and the face at index 8. The face is a
// parameter because selects replace the stored one. The fixed values and the "hello" text must
// match what insertMessage() and addMessages() store: id 13 starts "13:@:1:@:title
// 13:@:2024-01-13:@:hello 13".
QString messageRow(qint64 msgId, qint64 questionId, const QString &face)
{
    return QStringList{QString::number(msgId), QString::number(questionId),
                       QString("title %1").arg(msgId), QString("2024-01-%1").arg(msgId),
                       QString("hello %1").arg(msgId), "teacher", "f.mp3", "/files/f.mp3", face,
                       "audio", "/thumb.png", "3"}
        .join(":@:");
}
} // namespace

void TestDatabaseTables::init()
{
    // The directory comes first, so that checkDatabase() already runs inside the new work area.
    m_dir = std::make_unique<TestWorkDir>();
    QVERIFY(checkDatabase());
}

void TestDatabaseTables::cleanup()
{
    // The managers and queries of a test are locals and are gone by now, so nothing still uses the
    // connection when it is released. Only then may the directory go.
    QVERIFY(MDatabaseManager::releaseConnection());
    m_dir.reset();
}

// ---- Shelf entries and package titles ----------------------------------------------------

void TestDatabaseTables::addShelf(MDatabaseManager &db)
{
    // Arguments: labtext, packagename, activityname, libname, type, channelid, appid, uid.
    QVERIFY(db.insertRecoderToAppinfo("Maths", "pkg.maths", "act.maths", "/lib/m.so", "apk", 112, "501", "7"));
    // Story is stored for users 7 and 8 with the same activity, package and appid. Selects by user
    // must find one row each, while the count by activity gives 2. Channel 653 of user 7 holds
    // Story and Paint, and Maths sits alone in 112, so a filter that is ignored shows up as an
    // extra row.
    QVERIFY(db.insertRecoderToAppinfo("Story", "/tpa/story", "/tpa/story", "", "tpa", 653, "9001", "7"));
    QVERIFY(db.insertRecoderToAppinfo("Story", "/tpa/story", "/tpa/story", "", "tpa", 653, "9001", "8"));
    QVERIFY(db.insertRecoderToAppinfo("Paint", "pkg.paint", "act.paint", "", "apk", 653, "502", "7"));
}

// Expected rows are in string order, as shelfListSelects() sorts the result before it compares. A
// row is title, package and activity joined by "?@?"; the select with appid adds a fourth field.
void TestDatabaseTables::shelfListSelects_data()
{
    QTest::addColumn<ListSelect>("select");
    QTest::addColumn<QStringList>("rows");
    const QString story = "Story?@?/tpa/story?@?/tpa/story";
    const QString paint = "Paint?@?pkg.paint?@?act.paint";
    const QString maths = "Maths?@?pkg.maths?@?act.maths";
    QTest::newRow("by channel")
        << ListSelect([](MDatabaseManager &db, QStringList &l) { return db.selectRecoderFromAppinfoByChannelid(l, 653, "7"); })
        << QStringList{paint, story};
    QTest::newRow("by channel, other user")
        << ListSelect([](MDatabaseManager &db, QStringList &l) { return db.selectRecoderFromAppinfoByChannelid(l, 653, "8"); })
        << QStringList{story};
    QTest::newRow("by channel, unknown user")
        << ListSelect([](MDatabaseManager &db, QStringList &l) { return db.selectRecoderFromAppinfoByChannelid(l, 653, "9"); })
        << QStringList();
    // The type alone reaches across channels: Maths is in 112 and Paint in 653. The next case adds
    // channel 653 and leaves only Paint.
    QTest::newRow("by type")
        << ListSelect([](MDatabaseManager &db, QStringList &l) { return db.selectRecoderFromAppinfoByType(l, "apk", "7"); })
        << QStringList{maths, paint};
    QTest::newRow("by type and channel")
        << ListSelect([](MDatabaseManager &db, QStringList &l) { return db.selectRecoderFromAppinfoByTypeAndChannelid(l, "apk", 653, "7"); })
        << QStringList{paint};
    QTest::newRow("with appid")
        << ListSelect([](MDatabaseManager &db, QStringList &l) { return db.selectRecoderWithAppidFromAppinfo(l, "tpa", 653, "8"); })
        << QStringList{story + "?@?9001"};
    // addShelf() never sets the favourite flag, yet asking for "false" must find both entries of
    // the channel. An entry nobody has marked has to read as "false" and not as an unset value.
    QTest::newRow("favourite flag default")
        << ListSelect([](MDatabaseManager &db, QStringList &l) { return db.selectFavouriteRecoderFromAppinfo(l, 653, "false", "7"); })
        << QStringList{paint, story};
    QTest::newRow("favourite flag set")
        << ListSelect([](MDatabaseManager &db, QStringList &l) { return db.selectFavouriteRecoderFromAppinfo(l, 653, "true", "7"); })
        << QStringList();
}

void TestDatabaseTables::shelfListSelects()
{
    QFETCH(ListSelect, select);
    QFETCH(QStringList, rows);
    MDatabaseManager db;
    addShelf(db);
    QStringList list = kJunk; // emptied first
    // Finding nothing is still a success: the unknown user's case expects true together with an
    // empty list, so the junk must be gone as well.
    QVERIFY(select(db, list));
    QCOMPARE(sorted(list), rows);
}

void TestDatabaseTables::shelfEntriesAndTitles()
{
    MDatabaseManager db;
    addShelf(db);

    // The key is activityname, packagename and uid: a second insert fails and keeps the first.
    QVERIFY(!db.insertRecoderToAppinfo("Other", "/tpa/story", "/tpa/story", "", "tpa", 653, "1", "7"));
    // This lookup takes no user. Both users' entries with appid 9001 read the same, so the answer
    // does not depend on which of them is picked.
    QCOMPARE(db.selectRecoderFromAppinfoByAppid("9001"), QString("Story?@?/tpa/story?@?/tpa/story"));

    // Counted over all users; deleting one user's entry leaves the other's.
    QCOMPARE(db.selectRecoderFromAppinfoByActivityname("/tpa/story"), 2);
    // Deletion goes by activity and user together, so the count drops from 2 to 1 and the entry of
    // user 8 is still listed below.
    QVERIFY(db.deleteRecoderFromAppinfo("/tpa/story", "7"));
    QCOMPARE(db.selectRecoderFromAppinfoByActivityname("/tpa/story"), 1);
    QCOMPARE(db.selectRecoderFromAppinfoByActivityname("nothing"), 0);
    QStringList rows;
    QVERIFY(db.selectRecoderFromAppinfoByChannelid(rows, 653, "8"));
    QCOMPARE(rows, QStringList{"Story?@?/tpa/story?@?/tpa/story"});

    QCOMPARE(db.selectAppidFromAppinfo("act.maths"), QString("501"));
    // The two lookups report a miss differently: an unknown activity gives the text "0", an
    // unknown appid gives an empty string. Callers must test for the right one.
    QCOMPARE(db.selectAppidFromAppinfo("nothing"), QString("0"));
    QCOMPARE(db.selectRecoderFromAppinfoByAppid("501"), QString("Maths?@?pkg.maths?@?act.maths"));
    QCOMPARE(db.selectRecoderFromAppinfoByAppid("404"), QString());

    // Titles: no key, the last matching row wins, deletion covers every language.
    QVERIFY(db.insertRecoderToTpaname("9001", "Story", "en"));
    QVERIFY(db.insertRecoderToTpaname("9001", QString::fromUtf8("故事"), "zh"));
    QVERIFY(db.insertRecoderToTpaname("9001", QString::fromUtf8("新故事"), "zh"));
    QVERIFY(db.insertRecoderToTpaname("9002", "Paint", "zh"));
    QCOMPARE(db.selectRecoderFromTpaname("9001", "zh"), QString::fromUtf8("新故事"));
    QCOMPARE(db.selectRecoderFromTpaname("9001", "en"), QString("Story"));
    // A missing language gives an empty title. There is no falling back to another language,
    // although "en" and "zh" are both stored for this appid.
    QCOMPARE(db.selectRecoderFromTpaname("9001", "fr"), QString());
    QVERIFY(db.deleteRecoderFromTpaname("9001"));
    QCOMPARE(db.selectRecoderFromTpaname("9001", "zh"), QString());
    QCOMPARE(db.selectRecoderFromTpaname("9001", "en"), QString());
    // Deletion goes by appid, so the title of another package in the same language stays.
    QCOMPARE(db.selectRecoderFromTpaname("9002", "zh"), QString("Paint"));
}

void TestDatabaseTables::favouriteFlagSelect()
{
    MDatabaseManager db;
    addShelf(db);
    // The module browsers mark an entry by its title through the raw execution.
    bool ok = false;
    // The flag is stored as the text "true", the same text the favourite select is given. The
    // update names neither user nor channel, so it marks every entry with that title; here Paint
    // exists once.
    db.execSql("update appinfo set favourite = ? where labtext = ?", &ok, {"true", "Paint"});
    QVERIFY(ok);
    QStringList rows;
    QVERIFY(db.selectFavouriteRecoderFromAppinfo(rows, 653, "true", "7"));
    QCOMPARE(rows, QStringList{"Paint?@?pkg.paint?@?act.paint"});
    // The list is passed on without being cleared. Since the select empties it first, Paint from
    // the previous call must not turn up next to Story.
    QVERIFY(db.selectFavouriteRecoderFromAppinfo(rows, 653, "false", "7"));
    QCOMPARE(rows, QStringList{"Story?@?/tpa/story?@?/tpa/story"});
}

// ---- Favourites, history, saved web sites and reading channels ----------------------------

void TestDatabaseTables::addCollections(MDatabaseManager &db)
{
    // The second argument is the category and the last one the user. m1 and m2 share category 5,
    // while m3 in category 6 must stay out of their list. User 8 gets no favourite here.
    QVERIFY(db.insertRecoderToFavorite("m1", "5", "Shapes", "/pic/1.png", "http://x/1", "4", "1", "7"));
    QVERIFY(db.insertRecoderToFavorite("m2", "5", "Colours", "/pic/2.png", "http://x/2", "3", "0", "7"));
    QVERIFY(db.insertRecoderToFavorite("m3", "6", "Songs", "/pic/3.png", "http://x/3", "5", "0", "7"));
    // Arguments: mid, categoryid, picturename, name, url, uid.
    QVERIFY(db.insertRecoderToWebsiteFavorite("-1", "5573", "/icon.png", "Zoo", "http://zoo", "7"));
    // Accepted because the name differs, although address and user are the same. The fourth insert
    // repeats the first for user 8 and is accepted because the user differs.
    QVERIFY(db.insertRecoderToWebsiteFavorite("-1", "5573", "/icon.png", "Zoo again", "http://zoo", "7"));
    QVERIFY(db.insertRecoderToWebsiteFavorite("-1", "5573", "/icon.png", "Space", "http://space", "7"));
    QVERIFY(db.insertRecoderToWebsiteFavorite("-1", "5573", "/icon.png", "Zoo", "http://zoo", "8"));
    // Arguments: mid, categoryid, picturename, url, name.
    QVERIFY(db.insertRecoderToCloudRead("c1", "207", "/c1.png", "http://c/1", "News"));
    // The same channel in a second category is a row of its own; the select for 207 must still
    // give c1 only once.
    QVERIFY(db.insertRecoderToCloudRead("c1", "208", "/c1.png", "http://c/1", "News"));
    QVERIFY(db.insertRecoderToCloudRead("c2", "207", "/c2.png", "http://c/2", "Tales"));
}

void TestDatabaseTables::collectionListSelects_data()
{
    QTest::addColumn<ListSelect>("select");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("favourites of a category")
        << ListSelect([](MDatabaseManager &db, QStringList &l) { return db.selectRecoderFromFavorite(l, "5", "7"); })
        << QStringList{"m1?@?Shapes?@?/pic/1.png?@?http://x/1?@?4?@?1", "m2?@?Colours?@?/pic/2.png?@?http://x/2?@?3?@?0"};
    QTest::newRow("favourites of another user")
        << ListSelect([](MDatabaseManager &db, QStringList &l) { return db.selectRecoderFromFavorite(l, "5", "8"); })
        << QStringList();
    // Site rows start with the name and end with the mid, an order that differs from the insert's
    // arguments. All sites here carry the mid -1, so only name, address and user tell them apart.
    QTest::newRow("web sites")
        << ListSelect([](MDatabaseManager &db, QStringList &l) { return db.selectRecoderFromWebsiteFavorite(l, "5573", "7"); })
        << QStringList{"Space?@?http://space?@?/icon.png?@?-1", "Zoo again?@?http://zoo?@?/icon.png?@?-1",
                       "Zoo?@?http://zoo?@?/icon.png?@?-1"};
    QTest::newRow("web sites of another user")
        << ListSelect([](MDatabaseManager &db, QStringList &l) { return db.selectRecoderFromWebsiteFavorite(l, "5573", "8"); })
        << QStringList{"Zoo?@?http://zoo?@?/icon.png?@?-1"};
    // Reading channels belong to no user: neither the insert nor the select takes a uid.
    QTest::newRow("reading channels")
        << ListSelect([](MDatabaseManager &db, QStringList &l) { return db.selectRecoderFromCloudRead(l, "207"); })
        << QStringList{"c1?@?/c1.png?@?http://c/1?@?News", "c2?@?/c2.png?@?http://c/2?@?Tales"};
}

void TestDatabaseTables::collectionListSelects()
{
    QFETCH(ListSelect, select);
    QFETCH(QStringList, rows);
    MDatabaseManager db;
    addCollections(db);
    QStringList list = kJunk;
    // As with the shelf, success does not depend on finding a row, and the junk must be gone
    // afterwards.
    QVERIFY(select(db, list));
    QCOMPARE(sorted(list), rows);
}

void TestDatabaseTables::historyAndFavouriteKeys()
{
    MDatabaseManager db;
    // The insert takes no time, so the manager stamps the row itself. Reading the clock just
    // before and just after it gives the range the stored milliseconds must fall into, whatever
    // the machine's speed.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    QVERIFY(db.insertRecoderToHistory("m1", "5", "Shapes", "/pic/1.png", "http://x/1", "7"));
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    // Opened again: refused, the first opening's time stays.
    QVERIFY(!db.insertRecoderToHistory("m1", "5", "Shapes again", "/pic/1.png", "http://x/1", "7"));
    // The same item is accepted for another user, so the history keeps one row per user and item.
    // The query below asks for user 7 and must find exactly one row.
    QVERIFY(db.insertRecoderToHistory("m1", "5", "Shapes", "/pic/1.png", "http://x/1", "8"));
    bool ok = false;
    QSqlQuery q = db.execSql("select time, labtext from history where uid = ?", &ok, {"7"});
    QVERIFY(ok);
    QVERIFY(q.next());
    QVERIFY(q.value(0).toLongLong() >= before && q.value(0).toLongLong() <= after);
    // The refused insert used the title "Shapes again", so the old title shows that the first row
    // was not overwritten.
    QCOMPARE(q.value(1).toString(), QString("Shapes"));
    QVERIFY(!q.next());

    addCollections(db);
    // A repeated favourite is refused and does not act as an update: the stored title must still
    // be "Shapes", not "Renamed".
    QVERIFY(!db.insertRecoderToFavorite("m1", "5", "Renamed", "", "", "", "", "7"));
    QStringList rows;
    QVERIFY(db.selectRecoderFromFavorite(rows, "5", "7"));
    QVERIFY(rows.contains("m1?@?Shapes?@?/pic/1.png?@?http://x/1?@?4?@?1"));
    // A wrong category does not stop the deletion; another user's favourite stays.
    QVERIFY(db.insertRecoderToFavorite("m1", "5", "Shapes", "", "", "", "", "8"));
    // Item and user alone decide what is deleted. m1 of user 7 goes although it was stored under
    // category 5, m2 stays because its id differs, and user 8 keeps m1.
    QVERIFY(db.deleteRecoderFromFavorite("m1", "999", "7"));
    QVERIFY(db.selectRecoderFromFavorite(rows, "5", "7"));
    QCOMPARE(rows, QStringList{"m2?@?Colours?@?/pic/2.png?@?http://x/2?@?3?@?0"});
    QVERIFY(db.selectRecoderFromFavorite(rows, "5", "8"));
    QCOMPARE(rows.size(), 1);
}

// Shows what makes a row unique in two similar tables. The refused site insert names category 1
// instead of 5573, so a category does not set two sites apart. For reading channels it does: c1
// stands in both 207 and 208 and is refused only when a category is repeated.
void TestDatabaseTables::websitesAndReadingChannels()
{
    MDatabaseManager db;
    addCollections(db);
    // The same site under the same name cannot be saved twice for one user.
    QVERIFY(!db.insertRecoderToWebsiteFavorite("-1", "1", "", "Zoo", "http://zoo", "7"));
    // Deleting by address removes it under every name, for that user only.
    QVERIFY(db.deleteRecoderFromWebsiteFavorite("http://zoo", "7"));
    QStringList rows;
    QVERIFY(db.selectRecoderFromWebsiteFavorite(rows, "5573", "7"));
    QCOMPARE(rows, QStringList{"Space?@?http://space?@?/icon.png?@?-1"});
    QVERIFY(db.selectRecoderFromWebsiteFavorite(rows, "5573", "8"));
    QCOMPARE(rows.size(), 1);

    // A channel may stand in several categories; one deletion removes it from all.
    QVERIFY(!db.insertRecoderToCloudRead("c1", "207", "", "", "Again"));
    QVERIFY(db.deleteRecoderFromCloudRead("c1"));
    QVERIFY(db.selectRecoderFromCloudRead(rows, "207"));
    QCOMPARE(rows, QStringList{"c2?@?/c2.png?@?http://c/2?@?Tales"});
    QVERIFY(db.selectRecoderFromCloudRead(rows, "208"));
    QVERIFY(rows.isEmpty());
}

// ---- Recommended applications -------------------------------------------------------------

void TestDatabaseTables::recommendedVersions()
{
    MDatabaseManager db;
    QVERIFY(db.insertRecoderToRecommandAppListVersion(112, "v1", "zh"));
    QVERIFY(db.insertRecoderToRecommandAppListVersion(653, "v7", "zh"));
    QVERIFY(db.insertRecoderToRecommandAppListVersion(112, "e1", "en"));
    // Channel and language together identify a row: 112 exists in "zh" and is refused, while 112
    // in "en" went in as a row of its own. A new version for an existing pair has to go through
    // the update.
    QVERIFY(!db.insertRecoderToRecommandAppListVersion(112, "v2", "zh"));
    QVERIFY(db.updateRecoderToRecommandAppListVersion(112, "v3", "zh"));
    // An update of a pair without a row changes nothing and still succeeds.
    QVERIFY(db.updateRecoderToRecommandAppListVersion(999, "v9", "zh"));

    // The stale entry shows that the map is emptied before it is filled; otherwise key 1 would
    // remain next to 112 and 653.
    QMap<int, QString> map{{1, "stale"}};
    QVERIFY(db.selectRecoderFromRecommandAppListVersion(map, "zh"));
    QCOMPARE(map, (QMap<int, QString>{{112, "v3"}, {653, "v7"}}));
    // A language without rows is a success that leaves an empty map, not a failure that leaves the
    // old content.
    QVERIFY(db.selectRecoderFromRecommandAppListVersion(map, "fr"));
    QVERIFY(map.isEmpty());
}

void TestDatabaseTables::recommendedApplications()
{
    MDatabaseManager db;
    // Arguments: labtext, packagename, activityname, language, channelid.
    QVERIFY(db.insertRecoderToRecommandAppInfo("Maths", "pkg.maths", "act.maths", "zh", 112));
    QVERIFY(db.insertRecoderToRecommandAppInfo("Paint", "pkg.paint", "act.paint", "zh", 112));
    QVERIFY(db.insertRecoderToRecommandAppInfo("Paint", "pkg.paint", "act.paint", "en", 112));
    QVERIFY(db.insertRecoderToRecommandAppInfo("Songs", "pkg.songs", "act.songs", "zh", 616));
    // Refused although the title is new: package, activity, language and channel repeat the
    // earlier Paint row, and the title does not make it a different one.
    QVERIFY(!db.insertRecoderToRecommandAppInfo("Paint 2", "pkg.paint", "act.paint", "zh", 112));

    // Appended after what the list held.
    QStringList rows = kJunk;
    // Unlike the shelf selects, this one keeps the list's content, so a caller who wants only new
    // rows must clear the list first. The junk is compared in place and only the appended part is
    // sorted.
    QVERIFY(db.selectRecoderFromRecommandAppInfo(rows, 112, "zh"));
    QCOMPARE(rows.mid(0, 2), kJunk);
    QCOMPARE(sorted(rows.mid(2)), (QStringList{"Maths?@?pkg.maths?@?act.maths", "Paint?@?pkg.paint?@?act.paint"}));

    // The user holds an entry whose appid is a recommended activity: it is not offered again.
    QVERIFY(db.insertRecoderToAppinfo("Paint", "pkg.paint", "act.paint", "", "apk", 112, "act.paint", "7"));
    // An entry without an appid hides nothing.
    QVERIFY(db.insertRecoderToAppinfo("Odd", "pkg.odd", "act.odd", "", "apk", 112, QString(), "7"));
    // For user 7, channel 112 in "zh" offers Maths and Paint, and the appid "act.paint" takes
    // Paint away. The entry without an appid matters because in SQL a NOT IN over values that
    // include NULL is never true, so one such entry could otherwise hide Maths too.
    rows = kJunk;
    QVERIFY(db.selectUninstalledRecoderFromRecommandAppInfo(rows, 112, "zh", "7"));
    QCOMPARE(rows, kJunk + QStringList{"Maths?@?pkg.maths?@?act.maths"});
    rows.clear();
    QVERIFY(db.selectUninstalledRecoderFromRecommandAppInfo(rows, 112, "zh", "8"));
    // User 8 holds no shelf entry, so both applications are offered; what user 7 holds must not
    // count.
    QCOMPARE(rows.size(), 2);

    // Deleting a channel removes it in every language.
    QVERIFY(db.deleteRecoderFromRecommandAppInfo(112));
    rows.clear();
    // Both selects append to the same list, so one check for emptiness afterwards covers both
    // languages.
    QVERIFY(db.selectRecoderFromRecommandAppInfo(rows, 112, "zh"));
    QVERIFY(db.selectRecoderFromRecommandAppInfo(rows, 112, "en"));
    QVERIFY(rows.isEmpty());
    QVERIFY(db.selectRecoderFromRecommandAppInfo(rows, 616, "zh"));
    QCOMPARE(rows, QStringList{"Songs?@?pkg.songs?@?act.songs"});
}

// ---- Online package cache records ---------------------------------------------------------

void TestDatabaseTables::onlinePackageCache()
{
    MDatabaseManager db;
    // 12.5 has an exact binary form, and the millisecond times are far below 2^53, so they pass
    // through a double column unchanged and can be compared as text.
    const double size = 12.5;
    const double first = 1700000000000.0;
    const double later = 1700000099999.0;
    QVERIFY(db.insertRecoderToOnlineTPAcache("/cache/a", "http://s/a.tpa", size, first, "41"));
    // The path is the key. Every other field differs here, so any value taken over from this
    // refused insert would show in record().
    QVERIFY(!db.insertRecoderToOnlineTPAcache("/cache/a", "http://s/other.tpa", 99.0, later, "42"));
    QVERIFY(db.updateRecoderToOnlineTPAcache("/cache/a", later));
    // Updating or deleting a path without a record changes nothing and still returns true, so the
    // result does not tell whether a record existed.
    QVERIFY(db.updateRecoderToOnlineTPAcache("/cache/none", later));
    QVERIFY(db.deleteRecoderFromOnlineTPAcache("/cache/none"));

    // Reads the record of /cache/a back past the typed operations, as no typed select is used
    // here. A failed query and a missing record both give an empty list, which the check after the
    // deletion relies on. Numbers are printed in fixed form, since the default format would turn
    // the time into an exponent.
    auto record = [&db]() {
        bool ok = false;
        QSqlQuery q = db.execSql("select url, size, time, appid from onlinetpacache where pathname = ?",
                                 &ok, {"/cache/a"});
        QStringList fields;
        if (ok && q.next())
            fields << q.value(0).toString() << QString::number(q.value(1).toDouble(), 'f', 1)
                   << QString::number(q.value(2).toDouble(), 'f', 0) << q.value(3).toString();
        return fields;
    };
    // Address, size and appid come from the first insert, and only the time comes from the update.
    QCOMPARE(record(), (QStringList{"http://s/a.tpa", "12.5", "1700000099999", "41"}));

    QVERIFY(db.deleteRecoderFromOnlineTPAcache("/cache/a"));
    QVERIFY(record().isEmpty());
    QVERIFY(db.insertRecoderToOnlineTPAcache("/cache/a", "http://s/new.tpa", size, first, "43"));
    // The path is free again after the deletion. The time is back to the earlier value, so nothing
    // of the updated record has survived.
    QCOMPARE(record(), (QStringList{"http://s/new.tpa", "12.5", "1700000000000", "43"}));
}

// ---- Question messages and sender portraits -----------------------------------------------

void TestDatabaseTables::addMessages(MDatabaseManager &db)
{
    // Question 1 of user 7: twelve messages; sender portraits for two of the three faces.
    for (int id = 1; id <= 12; ++id) {
        // Ids 1, 4, 7 and 10 get face a, ids 2, 5, 8 and 11 face b, and ids 3, 6, 9 and 12 a face
        // without a portrait row. Any ten messages in a row thus cover the three cases.
        const QString face = id % 3 == 0 ? "http://face/none" : id % 3 == 1 ? "http://face/a" : "http://face/b";
        insertMessage(db, id, 1, "7", face, QString("hello %1").arg(id));
    }
    // Same question, another user; and a second question of user 7.
    insertMessage(db, 13, 1, "8", "http://face/a", "hello 13");
    // Question 2 has a single message, but with the highest id, so it must lead the question list
    // although question 1 has more messages.
    insertMessage(db, 20, 2, "7", "http://face/a", "hello 20");
    bool ok = false;
    db.execSql("insert into headportriat (url, reurl, path) values (?, ?, ?)", &ok,
               {"http://face/a", "http://cdn/a", "/faces/a.png"});
    QVERIFY(ok);
    // The empty QVariant stores NULL as reurl: a portrait that exists but has no second address.
    db.execSql("insert into headportriat (url, reurl, path) values (?, ?, ?)", &ok,
               {"http://face/b", QVariant(), "/faces/b.png"});
    QVERIFY(ok);
}

void TestDatabaseTables::messageSelects_data()
{
    QTest::addColumn<ListSelect>("select");
    QTest::addColumn<QStringList>("rows");

    // The stored face is replaced by the portrait's reurl. Face b, whose reurl is NULL, and the
    // face without any portrait both come out as the fixed text "headportriat".
    auto face = [](int id) { return id % 3 == 1 ? QString("http://cdn/a") : QString("headportriat"); };
    // Ids 1 to 12 sit at indexes 0 to 11, so all.mid(2) below is ids 3 to 12, the ten newest.
    QStringList all;
    for (int id = 1; id <= 12; ++id)
        all << messageRow(id, 1, face(id));

    // The ten newest come before what the list held, oldest of the ten first.
    QTest::newRow("ten newest")
        << ListSelect([](MDatabaseManager &db, QStringList &l) { return db.selectRecoderFromAqlistTop10(l, "1", "7"); })
        << all.mid(2) + kJunk;
    // The full select adds its rows behind the list's content, whereas the ten newest go in front
    // of it.
    QTest::newRow("all, oldest first")
        << ListSelect([](MDatabaseManager &db, QStringList &l) { return db.selectAllRecoderFromAqlist(l, "1", "7"); })
        << kJunk + all;
    // Message 13 belongs to the same question but to user 8. It is newer than the twelve of user
    // 7, so it would push into their ten newest if the user were ignored.
    QTest::newRow("other user's message")
        << ListSelect([](MDatabaseManager &db, QStringList &l) { return db.selectAllRecoderFromAqlist(l, "1", "8"); })
        << kJunk + QStringList{messageRow(13, 1, "http://cdn/a")};
    QTest::newRow("unknown question")
        << ListSelect([](MDatabaseManager &db, QStringList &l) { return db.selectRecoderFromAqlistTop10(l, "99", "7"); })
        << kJunk;
}

void TestDatabaseTables::messageSelects()
{
    QFETCH(ListSelect, select);
    QFETCH(QStringList, rows);
    MDatabaseManager db;
    addMessages(db);
    QStringList list = kJunk;
    QVERIFY(select(db, list));
    // Compared without sorting, because the order of the messages and the place of the junk are
    // part of what these selects promise.
    QCOMPARE(list, rows);
}

void TestDatabaseTables::questionListAndPortraits()
{
    MDatabaseManager db;
    addMessages(db);
    QStringList rows = kJunk;
    QVERIFY(db.selectQuestionListFromAqlist(rows, "7"));
    // Two junk rows plus one row for each of the two questions of user 7; user 8's message adds
    // none.
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.mid(0, 2), kJunk);
    // One row per question, the question with the newest message first; six fields.
    const QStringList first = rows.at(2).split(":@:");
    QCOMPARE(first.size(), 6);
    QCOMPARE(first.at(0), QString("20"));
    QCOMPARE(first.at(1), QString("2"));
    // The last field is the face path stored with the message itself, not the path from the
    // portrait table.
    QCOMPARE(first.at(5), QString("/faces/f.png"));
    QCOMPARE(rows.at(3).split(":@:").at(1), QString("1"));

    rows = kJunk;
    QVERIFY(db.selectRecoderFromHeadportriat(rows, "http://face/a"));
    // Portrait rows are joined by "::", not by the ":@:" of the message rows.
    QCOMPARE(rows, kJunk + QStringList{"http://face/a::http://cdn/a::/faces/a.png"});
    rows.clear();
    QVERIFY(db.selectRecoderFromHeadportriat(rows, "http://face/b"));
    // The missing reurl stays as an empty field, so two separators meet and give four colons in a
    // row.
    QCOMPARE(rows, QStringList{"http://face/b::::/faces/b.png"});
    rows.clear();
    QVERIFY(db.selectRecoderFromHeadportriat(rows, "http://face/none"));
    QVERIFY(rows.isEmpty());

    // A message text holding the row separator stays one field; splitRecord gives it back.
    insertMessage(db, 30, 3, "7", "http://face/a", "a:@:b 100% @x %40");
    rows.clear();
    QVERIFY(db.selectAllRecoderFromAqlist(rows, "3", "7"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().split(":@:").size(), 12);
    // The text holds the separator, a lone percent sign and "%40", which is what "@" looks like
    // when percent-encoded. All of it must come back unchanged, so undoing the escape must not
    // touch look-alikes that were in the text from the start. Reading the field with a plain split
    // would give the escaped form.
    QCOMPARE(MDatabaseManager::splitRecord(rows.first()).at(4), QString("a:@:b 100% @x %40"));
    rows.clear();
    QVERIFY(db.selectQuestionListFromAqlist(rows, "7"));
    // The question list has to protect its separator as well: the row of question 3 must still
    // split into six fields.
    for (const QString &row : rows)
        QCOMPARE(row.split(":@:").size(), 6);
}

// Starts the tests with a QCoreApplication and no GUI. The moc output is included below because
// the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestDatabaseTables)
#include "tst_databasetables.moc"
