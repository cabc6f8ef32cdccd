/*
 * Spot-checks two kinds of lookup: getLocalizedCategoryIds(), which fills a map from locale name
 * to category id, and the fixed name tables, which are read by index. The map belongs to the
 * caller and is merged into, not replaced, so the tests look both at new entries and at those that
 * were there before.
 */
#include "mcategoryids.h"
#include "mglobal.h"
#include "mstatictables.h"

#include <QCoreApplication>
#include <QTest>

// The category ids by locale and the fixed name tables.
class tst_LookupTables : public QObject
{
    Q_OBJECT
private slots:
    void categoryIds_data();
    void categoryIds();
    void categoryRowsAreComplete();
    void unknownCategoryLeavesTheMap();
    void staticTables();
};

void tst_LookupTables::categoryIds_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("value");   // "-" for no entry
    QTest::newRow("571 zh") << 571 << "zh_CN" << "10973";
    // An exception: for 571 the Czech entry is the Chinese one, while in other rows with real ids
    // it follows the English one.
    QTest::newRow("571 cs takes zh") << 571 << "cs_CZ" << "10973";
    QTest::newRow("197 zh") << 197 << "zh_CN" << "5573";
    QTest::newRow("424 en") << 424 << "en_GB" << "5585";
    QTest::newRow("1 ru") << 1 << "ru_RU" << "5735";
    QTest::newRow("51 fr") << 51 << "fr_FR" << "6609";
    QTest::newRow("425 zh") << 425 << "zh_CN" << "7295";
    QTest::newRow("616 pt_BR") << 616 << "pt_BR" << "9923";
    // 423 has no Portuguese entries, which is why categoryRowsAreComplete() leaves it out of its
    // list.
    QTest::newRow("423 pt_BR none") << 423 << "pt_BR" << "-";
    QTest::newRow("423 pt_PT none") << 423 << "pt_PT" << "-";
    QTest::newRow("423 cs") << 423 << "cs_CZ" << "5577";
    QTest::newRow("652 zh placeholder") << 652 << "zh_CN" << "zh_CN_652";
    QTest::newRow("652 pt_BR borrows 651") << 652 << "pt_BR" << "pt_BR_651";
    QTest::newRow("652 cs borrows 651") << 652 << "cs_CZ" << "cs_CZ_651";
    QTest::newRow("651 en") << 651 << "en_GB" << "en_GB_651";
    QTest::newRow("653 cs") << 653 << "cs_CZ" << "cs_CZ_653";
    QTest::newRow("112 zh") << 112 << "zh_CN" << "zh_CN_112";
}

void tst_LookupTables::categoryIds()
{
    QFETCH(int, id);
    QFETCH(QString, locale);
    QFETCH(QString, value);
    QMap<QString, QString> ids;
    getLocalizedCategoryIds(id, ids);
    // Presence is checked by itself, because value() gives an empty string for a missing entry.
    QCOMPARE(ids.contains(locale), value != "-");
    if (value != "-")
        QCOMPARE(ids.value(locale), value);
}

void tst_LookupTables::categoryRowsAreComplete()
{
    const int rows[] = {1, 51, 53, 57, 59, 112, 197, 359, 424, 425, 527, 571, 616, 651, 652, 653};
    for (int id : rows) {
        QMap<QString, QString> ids;
        getLocalizedCategoryIds(id, ids);
        QVERIFY2(ids.size() == 11, qPrintable(QString::number(id)));
        // A placeholder contains its own locale name, as in "zh_CN_112", so two locales cannot
        // share one. The comparisons make sense only for rows with real ids.
        if (id != 652 && !ids.value("zh_CN").startsWith("zh_CN_")) {
            QCOMPARE(ids.value("pt_BR"), ids.value("pt_PT"));
            if (id != 571)
                QCOMPARE(ids.value("cs_CZ"), ids.value("en_GB"));
        }
    }
    // The caller's way: read at the locale name.
    QMap<QString, QString> ids{{"zh_CN", "old"}, {"xx_XX", "kept"}};
    // The old "zh_CN" entry is overwritten, and the unknown locale stays as it was.
    getLocalizedCategoryIds(571, ids);
    QString locale;
    getLocaleName(locale);
    // Holds only where getLocaleName() gives a locale whose id for 571 is 10973, such as zh_CN.
    QCOMPARE(ids.value(locale), QString("10973"));
    QCOMPARE(ids.value("xx_XX"), QString("kept"));
}

void tst_LookupTables::unknownCategoryLeavesTheMap()
{
    QMap<QString, QString> ids;
    getLocalizedCategoryIds(2, ids);
    QVERIFY(ids.isEmpty());
    ids.insert("zh_CN", "1");
    getLocalizedCategoryIds(-1, ids);
    QCOMPARE(ids.size(), 1);
}

void tst_LookupTables::staticTables()
{
    QCOMPARE(QString(g_homeTileKeys[0]), QString("login"));
    QCOMPARE(QString(g_homeTileKeys[10]), QString("onlineeducation"));
    // Reading the last name through the count ties the constant to the table: a name added at the
    // end without a new count shows up here.
    QCOMPARE(QString(g_homeTileKeys[kHomeTileKeyCount - 1]), QString("theme"));
    QCOMPARE(QString(g_userMenuNames[3]), QString("exitlogin"));
    QCOMPARE(QString(g_settingsIconNames[2]), QString("settings_time"));
    QCOMPARE(QString(regionLevelNames[0]), QString("province/city"));
    QCOMPARE(QString(regionLevelNames[kRegionLevelCount - 1]), QString("courses"));
    // Without a translation translate() returns the source text, so the result is empty only if
    // one of the two is.
    QCOMPARE(QCoreApplication::translate("QObject", regionLevelNames[3]).isEmpty(), false);
}

QTEST_MAIN(tst_LookupTables)
#include "tst_lookuptables.moc"
