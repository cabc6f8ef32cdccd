/*
 * Checks which path the theme getters and themePicture() give, for the theme built into the
 * resources (":/") and for one installed on disk. The tests steer the code through the global
 * g_themePath, then ask the shared MThemeManage for a path and compare it as text. Installed
 * themes are made in temporary folders, because a file absent there is answered from the built-in
 * theme. The owners live no longer than one test, so the shared instance ends with it.
 */
#include "mglobal.h"
#include "mthememanage.h"
#include "themepicture.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace {
// An installed theme as the theme store gives them: the home screen's pictures and its
// description, nothing for the other screens.
struct HomeOnlyTheme
{
    QTemporaryDir dir;
    // The trailing slash is needed, since make() appends relative names directly. The folder name
    // holds Chinese, a space and a dot, so such paths are covered too.
    QString root() const { return dir.path() + QStringLiteral("/主题 Ocean.tpa/"); }
    // Creates the home files plus extra, named relative to root(), and returns false at the first
    // that can't be made. The files are empty: a lookup finds them, but they don't load as
    // pictures.
    bool make(const QStringList &extra = {})
    {
        const QStringList files = QStringList{"themeconfig.ini", "image/homebackground.jpg",
                                              "image/mycourse_zh.png", "image/mycourse_zh_press.png"}
            + extra;
        for (const QString &file : files) {
            const QString path = root() + file;
            if (!QDir().mkpath(QFileInfo(path).path()))
                return false;
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly))
                return false;
        }
        return true;
    }
};
} // namespace

class tst_ThemeManage : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void paths_data();
    void paths();
    void missingPicturesComeFromTheBuiltInTheme_data();
    void missingPicturesComeFromTheBuiltInTheme();
    void sharedInstanceFollowsItsOwner();
};

void tst_ThemeManage::cleanup()
{
    // Runs after each data row too. Without it g_themePath would go on naming a temporary folder
    // that is already deleted.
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
    // An installed theme keeps these under other/public, the built-in one directly under public.
    // The expected text has a double slash, "blue//other/public/b.png", since ext ends in one and
    // the rest starts with one; the comparison is by characters.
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
    // An installed theme that brings the file it is asked for.
    QTemporaryDir themes;
    // The temporary folder goes in front of both strings, so "/home/p/themes/blue/" becomes a real
    // place inside it. The expected file must exist before the getter runs, or the built-in path
    // would come back.
    if (root != ":/") {
        root.prepend(themes.path());
        expected.prepend(themes.path());
        QVERIFY(QDir().mkpath(QFileInfo(expected).path()));
        QFile made(expected);
        QVERIFY(made.open(QIODevice::WriteOnly));
    }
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
    // On the heap, so that the owner can be ended halfway. The QPointer turns null when the
    // instance goes with it, where a plain pointer would dangle.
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
    QTemporaryDir themes;
    const QString root = themes.path() + QStringLiteral("/t/");
    QVERIFY(QDir().mkpath(root + QStringLiteral("other/public")));
    QFile picture(root + QStringLiteral("other/public/p.png"));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    g_themePath = root;
    QCOMPARE(b->getPublicPath("p.png"), root + QStringLiteral("/other/public/p.png"));
}

void tst_ThemeManage::missingPicturesComeFromTheBuiltInTheme_data()
{
    QTest::addColumn<QString>("asked");      // how the screen asks for it
    QTest::addColumn<QString>("relative");   // under the installed theme's root; "" for none
    QTest::addColumn<QString>("builtIn");    // what it gets when the theme lacks it
    QTest::newRow("my notes picture") << "myNotes:line_title.png" << "" << ":/myNotes/line_title.png";
    // split(':') keeps empty parts, so "myNotes:" gives "myNotes" and "", and the getter is asked
    // for the folder itself.
    QTest::newRow("my notes folder") << "myNotes:" << "" << ":/myNotes/";
    QTest::newRow("exam picture") << "onlineTest:qs:qsList_bg.png" << "" << ":/onlineTest/qs/qsList_bg.png";
    QTest::newRow("public picture") << "public:stars.png" << "" << ":/public/stars.png";
    QTest::newRow("screen picture by name") << "themePicture:image/exam/rightArrow.png" << "" << ":/image/exam/rightArrow.png";
    // The name follows the installed layout; the built-in answer has no other/, as the two keep
    // public pictures in different places.
    QTest::newRow("public picture by name") << "themePicture:other/public/stars.png" << "" << ":/public/stars.png";
    QTest::newRow("home picture the theme has") << "themePicture:image/homebackground.jpg"
                                                << "image/homebackground.jpg" << "";
    QTest::newRow("notes folder the theme has") << "myNotes:" << "myNotes/" << "";
}

// A theme that holds only the home screen's pictures leaves no other screen without its art.
void tst_ThemeManage::missingPicturesComeFromTheBuiltInTheme()
{
    QFETCH(QString, asked);
    QFETCH(QString, relative);
    QFETCH(QString, builtIn);
    HomeOnlyTheme theme;
    // A folder row needs a file inside, so "myNotes/" gets myNotes/line_title.png and exists. The
    // home picture needs no extra, as make() creates it anyway.
    QVERIFY(theme.make(relative.endsWith('/') ? QStringList{relative + "line_title.png"} : QStringList{}));
    g_themePath = theme.root();
    QObject owner;
    MThemeManage *t = MThemeManage::getInstance(&owner);
    const QStringList parts = asked.split(':');
    QString path;
    if (parts[0] == "myNotes") path = t->getMyNotesPath(parts[1]);
    else if (parts[0] == "onlineTest") path = t->getOnlineTestPath(parts[1], parts[2]);
    else if (parts[0] == "public") path = t->getPublicPath(parts[1]);
    else path = themePicture(parts[1]);
    // An empty builtIn marks the rows where the installed theme must win. Start and end are
    // checked apart, so one slash or two after the root both pass.
    if (builtIn.isEmpty()) {
        QVERIFY2(path.startsWith(theme.root()), qPrintable(path));
        QVERIFY(path.endsWith(relative));
        return;
    }
    QCOMPARE(path, builtIn);
    // The right text isn't enough: the built-in picture must also load, and the built-in folder
    // must exist.
    if (!builtIn.endsWith('/'))
        QVERIFY2(!QPixmap(path).isNull(), qPrintable(path));
    else
        QVERIFY(QFileInfo(path).isDir());
}

// QPixmap needs a GUI application object, which this macro sets up.
QTEST_MAIN(tst_ThemeManage)
#include "tst_thememanage.moc"
