/*
 * Runs the editor on a fresh work directory that holds both the app database and the list of
 * installed apps. A test first fills one or both, then calls build(), since the page takes its
 * entries from them while it is set up. Check marks and Save are worked by invoking their clicked
 * signal, and the result is read back from the database, not just from the page. The pupil is the
 * global user id, "9" here, and the shelf being edited is 47; rows of other users and shelves
 * serve as the control.
 */
#include "mapkmanager.h"
#include "mappmanager.h"
#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "mglobal.h"
#include "mpackagefolders.h"
#include "mscrollitem.h"
#include "screenscaledata.h"
#include "testworkdir.h"

#include <QFile>
#include <QLabel>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

// The app shelves editor: which entries are offered, the check marks, Save writing only the
// changes once, and the list's height.
class TestApkManager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void listing();
    void toggleTwiceWritesNothing();
    void saveTwiceInsertsOnce();
    void uncheckDeletes();
    void uncheckRemovesOnlyThatPackage();
    void labelHoldingTheSeparator();
    void oddCountHeight_data();
    void oddCountHeight();

private:
    void writeInstalled(const QStringList &entries);
    MApkManager *build();
    // The marks are named by their index in displayList(), so mark(0) belongs to the first entry.
    // The result is null when there is no such entry.
    QWidget *mark(int i) { return m_page->moveWidget()->findChild<QWidget *>(QString::number(i)); }
    // The count takes in rows of every user, shelf and package with that activity name, so a test
    // with several such rows has to allow for the others.
    int rows(const QString &activity);

    std::unique_ptr<TestWorkDir> m_dir;
    // The frame is the page's parent and so owns it. m_page is valid from build() until cleanup()
    // resets the frame.
    std::unique_ptr<QWidget> m_frame;
    MApkManager *m_page = nullptr;
};

void TestApkManager::init()
{
    // The directory comes first because the database is set up inside it.
    m_dir = std::make_unique<TestWorkDir>();
    QVERIFY(checkDatabase());
    g_tarvelUid = QStringLiteral("9");
}

void TestApkManager::cleanup()
{
    // The order matters: the page goes, then objects it had marked for later deletion, which no
    // event loop would collect here. Only then is the connection released, and the directory is
    // removed last, when nothing has files open in it.
    m_frame.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(MDatabaseManager::releaseConnection());
    g_tarvelUid.clear();
    m_dir.reset();
}

// Opening for writing empties the file, so a second call replaces the list. Each entry is one line
// of label, package and activity, and the file is closed on return, before build() reads it. A
// failed open marks the test as failed but returns only from this helper.
void TestApkManager::writeInstalled(const QStringList &entries)
{
    QFile file(MAppManager::apkListFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (const QString &entry : entries)
        file.write(entry.toUtf8() + "\n");
}

MApkManager *TestApkManager::build()
{
    m_frame = std::make_unique<QWidget>();
    m_frame->resize(1110, 620);
    m_page = new MApkManager(m_frame.get());
    m_page->initWidget();
    m_frame->show();
    return m_page;
}

int TestApkManager::rows(const QString &activity)
{
    MDatabaseManager db;
    return db.selectRecoderFromAppinfoByActivityname(activity);
}

// Four apps are installed and three offered. For com.paint the label comes from its shelf row,
// "Paint", and not from the installed list, which calls it 画图.
void TestApkManager::listing()
{
    {
        MDatabaseManager db;
        db.insertRecoderToAppinfo("Paint", "com.paint", "Main.apk", "", "apk", 47, "0", "9");
        db.insertRecoderToAppinfo("Chess", "com.chess", "Board.apk", "", "apk", 12, "0", "9");
    }
    writeInstalled({QStringLiteral("画图?@?com.paint?@?Main.apk"), QStringLiteral("Chess?@?com.chess?@?Board.apk"),
                    QStringLiteral("拼图?@?com.puzzle?@?Main.apk"), QStringLiteral("Ant?@?a.paint?@?Main.apk")});
    build();
    // On this shelf first; the one on another shelf is not offered; a package whose name ends
    // like a listed one is its own entry.
    QCOMPARE(m_page->displayList(),
             (QStringList{"Paint?@?com.paint?@?Main.apk", MPackageFolders::toStoredForm(QStringLiteral("拼图")) + "?@?com.puzzle?@?Main.apk",
                          "Ant?@?a.paint?@?Main.apk"}));
    QCOMPARE(m_page->selectedList(), (QList<bool>{true, false, false}));
    // The children's order is not relied on, only that the label kept in stored form appears on
    // screen as readable text.
    const auto entries = m_page->moveWidget()->findChildren<MScrollItem *>("entry");
    QStringList labels;
    for (MScrollItem *entry : entries)
        labels << entry->text();
    QVERIFY(labels.contains(QStringLiteral("拼图")));
}

void TestApkManager::toggleTwiceWritesNothing()
{
    writeInstalled({"Puzzle?@?com.puzzle?@?Main.apk"});
    build();
    QMetaObject::invokeMethod(mark(0), "clicked");
    QMetaObject::invokeMethod(mark(0), "clicked");
    // Two clicks cancel out, so the entry counts as unchanged. Save then has nothing to write and
    // still reports success.
    QCOMPARE(m_page->changedList(), QList<bool>{false});
    QMetaObject::invokeMethod(m_page->findChild<QWidget *>("Save"), "clicked");
    QCOMPARE(rows("Main.apk"), 0);
    QCOMPARE(m_page->messageLabel()->text(), QStringLiteral("Save success"));
}

void TestApkManager::saveTwiceInsertsOnce()
{
    writeInstalled({"Puzzle?@?com.puzzle?@?Main.apk"});
    build();
    QMetaObject::invokeMethod(mark(0), "clicked");
    QWidget *save = m_page->findChild<QWidget *>("Save");
    QMetaObject::invokeMethod(save, "clicked");
    // The first Save has to make the new state the starting point; otherwise the second would see
    // the same change again and insert a second row.
    QMetaObject::invokeMethod(save, "clicked");
    QCOMPARE(rows("Main.apk"), 1);
    MDatabaseManager db;
    QStringList shelf;
    db.selectRecoderFromAppinfoByTypeAndChannelid(shelf, "apk", 47, "9");
    QCOMPARE(shelf, QStringList{"Puzzle?@?com.puzzle?@?Main.apk"});
}

void TestApkManager::uncheckDeletes()
{
    {
        MDatabaseManager db;
        db.insertRecoderToAppinfo("Paint", "com.paint", "Main.apk", "", "apk", 47, "0", "9");
        db.insertRecoderToAppinfo("Paint", "com.paint", "Main.apk", "", "apk", 47, "0", "10");
    }
    // No installed list is written here: the shelf row alone is enough to give a checked entry.
    // The row of user 10 adds none.
    build();
    QCOMPARE(m_page->selectedList(), QList<bool>{true});
    QMetaObject::invokeMethod(mark(0), "clicked");
    QMetaObject::invokeMethod(m_page->findChild<QWidget *>("Save"), "clicked");
    QCOMPARE(rows("Main.apk"), 1);    // the other user's row stays
}

// Unchecking an entry takes its package off every shelf of the pupil; another package whose
// activity has the same name stays on its shelf, wherever that is.
void TestApkManager::uncheckRemovesOnlyThatPackage()
{
    {
        MDatabaseManager db;
        db.insertRecoderToAppinfo("Paint", "com.paint", "Main.apk", "", "apk", 47, "0", "9");
        db.insertRecoderToAppinfo("Puzzle", "com.puzzle", "Main.apk", "", "apk", 47, "0", "9");
        db.insertRecoderToAppinfo("Paint", "com.paint", "Main.apk", "", "apk", 12, "0", "9");
        db.insertRecoderToAppinfo("Ant", "a.paint", "Main.apk", "", "apk", 12, "0", "9");
    }
    build();
    QCOMPARE(m_page->displayList(), (QStringList{"Paint?@?com.paint?@?Main.apk", "Puzzle?@?com.puzzle?@?Main.apk"}));
    QMetaObject::invokeMethod(mark(0), "clicked");
    QMetaObject::invokeMethod(m_page->findChild<QWidget *>("Save"), "clicked");
    QCOMPARE(m_page->messageLabel()->text(), QStringLiteral("Save success"));
    MDatabaseManager db;
    QStringList shelf;
    db.selectRecoderFromAppinfoByTypeAndChannelid(shelf, "apk", 47, "9");
    QCOMPARE(shelf, QStringList{"Puzzle?@?com.puzzle?@?Main.apk"});
    // The same list is passed again and expected to hold Ant alone, so the query has to replace
    // what the first call left in it.
    db.selectRecoderFromAppinfoByTypeAndChannelid(shelf, "apk", 12, "9");
    QCOMPARE(shelf, QStringList{"Ant?@?a.paint?@?Main.apk"});
}

// A label holding the row separator is one label: shown whole, and its entry saved as it is.
void TestApkManager::labelHoldingTheSeparator()
{
    {
        MDatabaseManager db;
        db.insertRecoderToAppinfo("Tom?@?Jerry", "com.cartoon", "Main.apk", "", "apk", 47, "0", "9");
    }
    build();
    QCOMPARE(m_page->displayList().size(), 1);
    QCOMPARE(m_page->selectedList(), QList<bool>{true});
    const auto entries = m_page->moveWidget()->findChildren<MScrollItem *>("entry");
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first()->text(), QStringLiteral("Tom?@?Jerry"));
    QMetaObject::invokeMethod(mark(0), "clicked");
    QMetaObject::invokeMethod(m_page->findChild<QWidget *>("Save"), "clicked");
    QCOMPARE(rows("Main.apk"), 0);
    // The row inserted at the start has been deleted by now, so what the query below finds was
    // written by the page itself, column by column.
    QMetaObject::invokeMethod(mark(0), "clicked");
    QMetaObject::invokeMethod(m_page->findChild<QWidget *>("Save"), "clicked");
    MDatabaseManager db;
    bool ok = false;
    QSqlQuery query = db.execSql("select labtext, packagename, activityname from appinfo", &ok);
    QVERIFY(ok && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("Tom?@?Jerry"));
    QCOMPARE(query.value(1).toString(), QStringLiteral("com.cartoon"));
    QCOMPARE(query.value(2).toString(), QStringLiteral("Main.apk"));
}

// Two entries share a line and an odd one takes a line of its own, so three entries need two
// lines.
void TestApkManager::oddCountHeight_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("lines");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("two") << 2 << 1;
    QTest::newRow("three") << 3 << 2;
}

void TestApkManager::oddCountHeight()
{
    QFETCH(int, count);
    QFETCH(int, lines);
    QStringList entries;
    // One arg() call fills both places marked %1, which keeps label and package in step.
    for (int i = 0; i < count; ++i)
        entries << QStringLiteral("App %1?@?com.app%1?@?Main.apk").arg(i);
    writeInstalled(entries);
    build();
    QCOMPARE(m_page->displayList().size(), count);
    const double yScale = ScreenScaleData::desktopSize().height() / 720.0;
    // A line is 95 high and 15 is added once, so an empty list still has a height. On a screen
    // 1080 high the scale is 1.5, and two lines give 205 * 1.5 = 307.5, cut to 307.
    QCOMPARE(m_page->moveWidget()->height(), int((lines * 95 + 15) * yScale));
}

QTEST_MAIN(TestApkManager)
#include "tst_apkmanager.moc"
