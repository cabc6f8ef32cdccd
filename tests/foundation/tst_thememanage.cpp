#include "mglobal.h"
#include "mthememanage.h"

#include <QPointer>
#include <QTest>

class tst_ThemeManage : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void paths_data();
    void paths();
    void sharedInstanceFollowsItsOwner();
};

void tst_ThemeManage::cleanup()
{
    g_themePath = QStringLiteral(":/");
}

void tst_ThemeManage::paths_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("getter");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    const QString ext = "/home/p/themes/blue/";
    QTest::newRow("public built-in") << ":/" << "public" << "x.png" << ":/public/x.png";
    QTest::newRow("public external") << ext << "public" << "b.png" << ext + "/other/public/b.png";
    QTest::newRow("appsdes folder") << ":/" << "appsdes" << "" << ":/appsdes/";
    QTest::newRow("online test built-in") << ":/" << "onlineTest" << "a.png" << ":/onlineTest/exam/a.png";
    QTest::newRow("online test external") << ext << "onlineTest" << "a.png" << ext + "/onlineTest/exam/a.png";
    QTest::newRow("my course") << ":/" << "myCourse" << "c.png" << ":/myCourse/c.png";
    QTest::newRow("my notes") << ext << "myNotes" << "n.png" << ext + "/myNotes/n.png";
    QTest::newRow("comment edit") << ":/" << "commentEdit" << "e.png" << ":/other/commentEdit/e.png";
    QTest::newRow("statistics") << ":/" << "statistics" << "s.png" << ":/other/statistics/s.png";
    QTest::newRow("handwriting") << ext << "handwriting" << "h.png" << ext + "/other/handwritingboard/h.png";
}

void tst_ThemeManage::paths()
{
    QFETCH(QString, root);
    QFETCH(QString, getter);
    QFETCH(QString, file);
    QFETCH(QString, expected);
    g_themePath = root;
    QObject owner;
    MThemeManage *t = MThemeManage::getInstance(&owner);
    QCOMPARE(t->isExternalTheme(), root != ":/");
    QCOMPARE(t->themeRoot(), root);
    QString path;
    if (getter == "public") path = t->getPublicPath(file);
    else if (getter == "appsdes") path = t->getAppsDesPath(file);
    else if (getter == "onlineTest") path = t->getOnlineTestPath("exam", file);
    else if (getter == "myCourse") path = t->getMyCoursePath(file);
    else if (getter == "myNotes") path = t->getMyNotesPath(file);
    else if (getter == "commentEdit") path = t->getCommentEditPath(file);
    else if (getter == "statistics") path = t->getStatisticsPath(file);
    else if (getter == "handwriting") path = t->getHandwritingBoardPath(file);
    QCOMPARE(path, expected);
}

void tst_ThemeManage::sharedInstanceFollowsItsOwner()
{
    auto *first = new QObject;
    QPointer<MThemeManage> a = MThemeManage::getInstance(first);
    QCOMPARE(MThemeManage::getInstance(nullptr), a.data());   // shared while its owner lives
    QCOMPARE(a->parent(), first);
    delete first;
    QVERIFY(a.isNull());
    QObject second;
    MThemeManage *b = MThemeManage::getInstance(&second);
    QVERIFY(b);
    QCOMPARE(b->parent(), &second);
    // No state: a theme change shows at once.
    g_themePath = QStringLiteral("/t/");
    QCOMPARE(b->getPublicPath("p.png"), QString("/t//other/public/p.png"));
}

QTEST_MAIN(tst_ThemeManage)
#include "tst_thememanage.moc"
