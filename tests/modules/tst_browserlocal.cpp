// The installed-package grid of the my-course browsers: shelf rows to records, tile places,
// starting a package (plain, with a library, a Chinese folder in stored form), delete mode
// (a package goes at once, an application when the platform reports it), the signed-in pupil's
// rows only, and tiles for packages installed while the grid shows.

#include "browserenvironment.h"
#include "mcityclass.h"
#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "mglobal.h"
#include "mpackagefolders.h"
#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "msubmoduleflatstylewidget.h"
#include "mvscrollwidget.h"
#include "platformdouble.h"
#include "toastcatcher.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

namespace {
// The two grids differ in class and category: the twin reads 653 and MCityClass 47. Rows written
// for a test must carry the same number, or the grid opens without them. The caller owns the
// result; the parent would otherwise delete it.
MModuleBrowser *makeLocal(bool twin, QWidget *parent)
{
    if (twin)
        return new MSubmoduleFlatStyleWidget(653, QStringLiteral("mycourse"), parent);
    return new MCityClass(47, QStringLiteral("mycourse"), parent);
}

// Gives null when the tile has no label of that name. The tests dereference the result at once, so
// call it for tiles known to carry a mark.
QLabel *deleteMark(QWidget *tile)
{
    return tile->findChild<QLabel *>(QStringLiteral("deleteMark"));
}

// Emits the signal instead of sending mouse events, so hit testing and visibility play no part,
// and directly connected slots have finished when this returns. The cast is dereferenced
// unchecked: the tile must be an MScrollItem.
void tap(QWidget *tile)
{
    emit qobject_cast<MScrollItem *>(tile)->clicked();
}

} // namespace

// Qt Test runs each private slot as a test, once per row of its _data companion, with init() and
// cleanup() around every run. Most tests write shelf rows first and then open a grid, because the
// grid builds its tiles from the rows it finds; rows written later appear only through
// addAppItem().
class TestBrowserLocal : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void rowsToRecords_data();
    void rowsToRecords();
    void tilePlaces_data();
    void tilePlaces();
    void startsPackages_data();
    void startsPackages();
    void deleteModeMarks();
    void packageTileGoesAtOnce();
    void removalThatFailsKeepsTheTile_data();
    void removalThatFailsKeepsTheTile();
    void applicationGoesWhenReported();
    void favouriteFlagOnlyForThisPupil();
    void addedTiles();
    void addedEntryKeepsItsRow_data();
    void addedEntryKeepsItsRow();
    void actsWhileTilesArrive_data();
    void actsWhileTilesArrive();
    void emptyGridSaysSo_data();
    void emptyGridSaysSo();

private:
    // An installed package of the pupil in category 653 (or 47): its folder under the working
    // folder, with an icon; the shelf row holds the folder in stored form.
    QString installPackage(const QString &name, int category, const QString &uid = QStringLiteral("u7"),
                           const QStringList &extraFiles = QStringList(), const QString &parent = QStringLiteral("pkgs"))
    {
        // QDir::absoluteFilePath leaves an absolute path as it is, so parent may be relative to
        // the working folder, like the default, or a full path such as one below
        // MPackageFolders::tpaRoot().
        const QString folder = QDir::current().absoluteFilePath(parent + QLatin1Char('/') + name + QStringLiteral(".tpa"));
        // mkpath also succeeds for a folder that exists. Installing the same name for a second
        // pupil therefore shares the files and adds just another shelf row.
        QDir().mkpath(folder);
        QFile icon(folder + QStringLiteral("/icon.png"));
        if (icon.open(QIODevice::WriteOnly))
            icon.write(SchoolEnvironment::png());
        icon.close();
        for (const QString &file : extraFiles) {
            // An extra file may name a subfolder: for "Data/x.so" the Data folder has to exist
            // before the file can be opened for writing.
            QDir().mkpath(QFileInfo(folder + QLatin1Char('/') + file).absolutePath());
            QFile f(folder + QLatin1Char('/') + file);
            // Text files get the line that asks for a library, others the four bytes that start an
            // ELF file. The literal is split after \x7f because E is a hex digit and would
            // otherwise be read as part of the escape.
            if (f.open(QIODevice::WriteOnly))
                f.write(file.endsWith(QLatin1String(".txt")) ? "LoadLib = 1\n" : "\x7f" "ELF");
        }
        const QString stored = MPackageFolders::toStoredForm(folder);
        MDatabaseManager db;
        // The stored folder fills two columns, as the package rows in rowsToRecords_data() show.
        // The title goes in stored form, while the plain name serves as the app id.
        db.insertRecoderToAppinfo(MPackageFolders::toStoredForm(name), stored, stored, QString(), QStringLiteral("tpa"),
                                  category, name, uid);
        // The plain path is returned, not the stored form, so tests can compare it with what the
        // platform was asked to start or look for it on disk.
        return folder;
    }
    void recommend(const QString &title, int category, const QString &package)
    {
        // Only the picture's path is recorded; no image file is written for it here.
        MDatabaseManager db;
        db.openDatabase();
        // The row reads back as title, picture (package name column), package (activity column).
        db.insertRecoderToRecommandAppInfo(title, m_env->dir.filePath(package + QStringLiteral(".png")), package,
                                           QStringLiteral("zh"), category);
    }
    // Opens a grid and waits until it holds exactly the given number of tiles. On a timeout it
    // deletes the browser and returns null, so callers must check the result before using it.
    MModuleBrowser *openGrid(bool twin, int tiles)
    {
        MModuleBrowser *browser = makeLocal(twin, m_home);
        // QTRY_COMPARE leaves the enclosing function with a plain return when it fails, which does
        // not compile in a function returning a pointer. The lambda takes that return, so the size
        // has to be tested again below.
        [&] { QTRY_COMPARE(browser->localTileList().size(), tiles); }();
        if (browser->localTileList().size() != tiles) {
            delete browser;
            return nullptr;
        }
        return browser;
    }

    // The bed is the one owned object here; the three pointers after it refer to its members and
    // are valid only between init() and cleanup().
    BrowserTestBed *m_bed = nullptr;
    BrowserEnvironment *m_env = nullptr;
    PlatformDouble *m_platform = nullptr;
    QWidget *m_home = nullptr;   // the bed's
};

void TestBrowserLocal::init()
{
    // A new bed for each data row keeps shelf rows, started packages and widgets of one run out of
    // the next.
    m_bed = new BrowserTestBed;
    QVERIFY(m_bed->ready);
    m_env = &m_bed->env;
    m_platform = &m_bed->platform;
    m_home = &m_bed->home;
}

void TestBrowserLocal::cleanup()
{
    // The tests hold their browsers in local unique_ptrs, so these are destroyed before the bed
    // and its home widget, which is their parent.
    delete m_bed;
    m_bed = nullptr;
}

void TestBrowserLocal::rowsToRecords_data()
{
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QStringList>("expected");   // id, picture, link, detail link
    // The folder is put in stored form for the row, while the expected picture path has the
    // readable characters: the record must decode the folder for the icon but keep the link as
    // stored.
    const QString folder = MPackageFolders::toStoredForm(QStringLiteral("/p/故事.tpa"));
    QTest::newRow("package: icon in the decoded folder")
        << QByteArray("/h") << "T?@?" + folder + "?@?" + folder
        << QStringList{"tpa", QStringLiteral("/p/故事.tpa/icon.png"), folder, folder};
    QTest::newRow("application, HOME unset")
        << QByteArray() << "Game?@?com.game?@?game.apk"
        << QStringList{"apk", "/apkicon/com.game@game.png", "Game?@?com.game?@?game.apk", "com.game"};
    QTest::newRow("application under HOME")
        << QByteArray("/home/pupil") << "Game?@?com.game?@?game.apk"
        << QStringList{"apk", "/home/pupil/apkicon/com.game@game.png", "Game?@?com.game?@?game.apk", "com.game"};
    // Without a .tpa or .apk ending the second field is taken as the picture unchanged, the third
    // becomes the link, and the detail link stays empty.
    QTest::newRow("recommendation") << QByteArray("/h") << "Rec?@?/icons/r.png?@?com.rec"
                                    << QStringList{"rec", "/icons/r.png", "com.rec", ""};
    QTest::newRow("ending compared case-sensitively: .TPA is a recommendation")
        << QByteArray("/h") << "T?@?a?@?b.TPA" << QStringList{"rec", "a", "b.TPA", ""};
}

void TestBrowserLocal::rowsToRecords()
{
    QFETCH(QByteArray, home);
    QFETCH(QString, row);
    QFETCH(QStringList, expected);
    // HOME belongs to the whole process. It is put back before the first QCOMPARE, since a failing
    // check returns at once and would leave the changed value to later tests.
    const QByteArray saved = qgetenv("HOME");
    // isNull() and not isEmpty(): a null value means unset, which differs from HOME set to an
    // empty string.
    if (home.isNull())
        qunsetenv("HOME");
    else
        qputenv("HOME", home);
    // The record is allocated for the caller, who has to delete it.
    std::unique_ptr<ItemDataObj> record(MModuleBrowser::localRecordOf(row));
    qputenv("HOME", saved);
    // The extra parentheses keep the preprocessor from taking the commas inside the braces as
    // separators of macro arguments.
    QCOMPARE((QStringList{record->id, record->picture, record->link, record->detailLink}), expected);
    QCOMPARE(record->title, row.section(QStringLiteral("?@?"), 0, 0));
}

void TestBrowserLocal::tilePlaces_data()
{
    QTest::addColumn<bool>("twin");
    // Index 6 is the seventh tile. With six columns it is row 1, column 0: x 8, y 8 + 200 = 208.
    QTest::addColumn<QPoint>("tile6");
    QTest::addColumn<QSize>("size");
    // MCityClass: pitch 200, six columns, gap 8; the twin: pitch 238, five columns, gap 12.
    QTest::newRow("MCityClass") << false << QPoint(8, 208) << QSize(190, 190);
    // With five columns index 6 is row 1, column 1: x 12 + 238 = 250. Rows start at y 10 and lie
    // 340 apart, which gives 350.
    QTest::newRow("twin") << true << QPoint(250, 350) << QSize(228, 333);
}

void TestBrowserLocal::tilePlaces()
{
    QFETCH(bool, twin);
    QFETCH(QPoint, tile6);
    QFETCH(QSize, size);
    const int category = twin ? 653 : 47;
    for (int i = 0; i < 4; ++i)
        recommend(QStringLiteral("推荐%1").arg(i), category, QStringLiteral("com.rec%1").arg(i));
    // These three are written in the order 616, 112, 4057, yet the course is expected at index 4,
    // before the exam. The grid must order by category and not by time of insertion.
    recommend(QStringLiteral("练习"), 616, QStringLiteral("com.exam"));
    recommend(QStringLiteral("课程"), 112, QStringLiteral("com.course"));
    recommend(QStringLiteral("系列"), 4057, QStringLiteral("com.series"));
    // Four rows of the module's own category and one from each of the three others make seven
    // tiles.
    std::unique_ptr<MModuleBrowser> browser(openGrid(twin, 7));
    QVERIFY(browser);
    // The module's rows first, then 112, 616 and 4057.
    QCOMPARE(browser->localItems().at(4)->link, QStringLiteral("com.course"));
    QCOMPARE(browser->localItems().at(5)->link, QStringLiteral("com.exam"));
    QCOMPARE(browser->localTileList().at(6)->pos(), tile6);
    QCOMPARE(browser->localTileList().at(6)->size(), size);
    // A recommendation's icon is drawn at half size and named after its package.
    QVERIFY(browser->localTileList().at(6)->findChild<MScrollAnimItem *>(QStringLiteral("reccom.series")));
    auto *content = browser->findChild<MVScrollWidget *>(QStringLiteral("mycourse"))->widget();
    // The content ends a fixed distance below the top of the last row: 350 + 345 = 695 for the
    // twin, 208 + 240 = 448 for MCityClass.
    QCOMPARE(content->height(), tile6.y() + (twin ? 345 : 240));
}

void TestBrowserLocal::startsPackages_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("library");
    QTest::newRow("plain") << "Abc" << QStringList() << false;
    QTest::newRow("Chinese folder in stored form") << QStringLiteral("故事") << QStringList() << false;
    // installPackage() writes "LoadLib = 1" into resolution.txt, and Data/x.so is the library. The
    // start is then expected to name x.so in the platform's own tpalibs folder, not the one inside
    // the package.
    QTest::newRow("library package") << "Game" << QStringList{"resolution.txt", "Data/x.so"} << true;
}

void TestBrowserLocal::startsPackages()
{
    QFETCH(QString, name);
    QFETCH(QStringList, files);
    QFETCH(bool, library);
    const QString folder = installPackage(name, 653, QStringLiteral("u7"), files);
    std::unique_ptr<MModuleBrowser> browser(openGrid(true, 1));
    QVERIFY(browser);
    // In stored form each character stands for one UTF-8 byte, so toLatin1() gives the bytes back
    // and fromUtf8() reads them. The two characters of the Chinese name take three bytes each,
    // hence a title of six characters.
    QCOMPARE(QString::fromUtf8(browser->localItems().first()->title.toLatin1()), name);
    tap(browser->localTileList().first());
    // Read straight after the tap without waiting: the start has to reach the platform within the
    // click itself.
    const auto started = m_platform->startedPackages();
    QCOMPARE(started.size(), 1);
    // The platform must receive the real folder path, although the record's link holds the stored
    // form.
    QCOMPARE(started.first().path, folder);
    QCOMPARE(started.first().mode, 5);
    QCOMPARE(started.first().libraryPath,
             library ? PlatformDouble::plugin()->getFilesDir() + QStringLiteral("/data/tpalibs/x.so") : QString());
}

void TestBrowserLocal::deleteModeMarks()
{
    installPackage(QStringLiteral("Abc"), 653);
    recommend(QStringLiteral("推荐"), 653, QStringLiteral("com.rec"));
    std::unique_ptr<MModuleBrowser> browser(openGrid(true, 2));
    QVERIFY(browser);
    auto *button = browser->findChild<MScrollAnimItem *>(QStringLiteral("deleteApps"));
    QVERIFY(button);
    QVERIFY(browser->findChild<MScrollAnimItem *>(QStringLiteral("gotofavorite")));
    const QList<QWidget *> tiles = browser->localTileList();
    // The recommendation is found by its icon's object name, "rec" plus the package, so the test
    // does not depend on which kind of tile the grid places first.
    QWidget *rec = tiles.at(0)->findChild<MScrollAnimItem *>(QStringLiteral("reccom.rec")) ? tiles.at(0) : tiles.at(1);
    QWidget *package = rec == tiles.at(0) ? tiles.at(1) : tiles.at(0);
    emit button->clicked();
    QVERIFY(browser->deleteMode());
    // The browser is not shown in this test, so isVisible() would be false for every mark.
    // isVisibleTo() asks whether the mark would show if the browser did.
    QVERIFY(deleteMark(package)->isVisibleTo(browser.get()));
    QVERIFY(!deleteMark(rec)->isVisibleTo(browser.get()));
    // A recommendation has nothing to delete: a tap in delete mode leaves it.
    tap(rec);
    QCOMPARE(browser->localTileList().size(), 2);
    // The same button leaves the mode again; the marks have to go with it.
    emit button->clicked();
    QVERIFY(!browser->deleteMode());
    QVERIFY(!deleteMark(package)->isVisibleTo(browser.get()));
}

void TestBrowserLocal::packageTileGoesAtOnce()
{
    for (int i = 0; i < 6; ++i)
        installPackage(QStringLiteral("包%1").arg(i), 653);
    // This second holder shares the folder of the first package. It also lets the removal succeed:
    // the folder lies outside the package folders, where a last holder's files may not be deleted,
    // but with another holder left only the row has to go.
    installPackage(QStringLiteral("包0"), 653, QStringLiteral("someone-else"));
    std::unique_ptr<MModuleBrowser> browser(openGrid(true, 6));
    QVERIFY(browser);
    auto *content = browser->findChild<MVScrollWidget *>(QStringLiteral("mycourse"))->widget();
    const int twoRows = content->height();
    // This copy is taken before the removal, so its indexes keep meaning the old places:
    // tiles.at(1) is the tile that was second. Entry 0 dangles once the tile is deleted, which is
    // why it is followed through a QPointer.
    QList<QWidget *> tiles = browser->localTileList();
    const QPoint firstPlace = tiles.at(0)->pos();
    QPointer<QWidget> gone = tiles.at(0);
    emit browser->findChild<MScrollAnimItem *>(QStringLiteral("deleteApps"))->clicked();
    tap(gone);
    // The tile is hidden and off the lists at once, but the object itself is deleted later from
    // the event loop, hence the waiting check on the pointer further down.
    QVERIFY(gone->isHidden());
    QCOMPARE(browser->localTileList().size(), 5);
    QCOMPARE(browser->localItems().size(), 5);
    // The rest slide one place back; the emptied second row leaves the content.
    QTRY_COMPARE(tiles.at(1)->pos(), firstPlace);
    // The sixth tile moves from row 1 to the last column of row 0: 12 + 4 * 238 = 964.
    QTRY_COMPARE(tiles.at(5)->pos(), QPoint(964, 10));
    QCOMPARE(content->height(), twoRows - tiles.at(1)->height());
    QTRY_VERIFY(!gone);
    // Only this pupil's row went; the other pupil keeps the package.
    QCOMPARE(BrowserTestBed::cell(QStringLiteral("SELECT count(*) FROM appinfo WHERE uid = 'u7'"), {}), QStringLiteral("5"));
    QCOMPARE(BrowserTestBed::cell(QStringLiteral("SELECT count(*) FROM appinfo WHERE uid = 'someone-else'"), {}), QStringLiteral("1"));
    QVERIFY(!PlatformDouble::plugin()->isProgressDialogShown());
    // Deleting one package does not end delete mode, so the pupil can go on with the next.
    QVERIFY(browser->deleteMode());
}

void TestBrowserLocal::removalThatFailsKeepsTheTile_data()
{
    QTest::addColumn<bool>("inPackageFolders"); // else a folder outside them, which is never removed
    QTest::addColumn<bool>("sharedWithOther");  // another pupil holds the package too
    QTest::addColumn<bool>("shelfRefuses");     // the shelf refuses to delete rows
    // The expected outcome: true when the tile and the pupil's row are gone, false when everything
    // has to stay as it was.
    QTest::addColumn<bool>("gone");
    QTest::newRow("the only holder: row and files go") << true << false << false << true;
    QTest::newRow("held by another pupil: the row goes, the files stay") << true << true << false << true;
    QTest::newRow("the shelf refuses the delete") << true << false << true << false;
    QTest::newRow("shared, and the shelf refuses the delete") << true << true << true << false;
    // Here the pupil is the last holder, so the files would have to go too. Their folder may not
    // be removed, and so the row must remain as well.
    QTest::newRow("a folder that may not be removed") << false << false << false << false;
}

// A package leaves the grid only when its row and, for its last holder, its files are gone;
// otherwise its tile stays where it was and the pupil is told.
void TestBrowserLocal::removalThatFailsKeepsTheTile()
{
    QFETCH(bool, inPackageFolders);
    QFETCH(bool, sharedWithOther);
    QFETCH(bool, shelfRefuses);
    QFETCH(bool, gone);
    const QString parent = inPackageFolders ? MPackageFolders::tpaRoot() + QStringLiteral("/7.tpa") : QStringLiteral("pkgs");
    const QString folder = installPackage(QStringLiteral("故事"), 653, QStringLiteral("u7"), QStringList(), parent);
    if (sharedWithOther)
        installPackage(QStringLiteral("故事"), 653, QStringLiteral("someone-else"), QStringList(), parent);
    // A second package stays throughout, so the counts below tell a removal of one tile from an
    // emptied grid.
    installPackage(QStringLiteral("别的"), 653);
    std::unique_ptr<MModuleBrowser> browser(openGrid(true, 2));
    QVERIFY(browser);
    // The trigger comes after the rows are written and the grid is filled. It aborts any DELETE on
    // appinfo with an error, while inserts and reads go on working.
    if (shelfRefuses) {
        MDatabaseManager db;
        db.openDatabase();
        bool ok = false;
        db.execSql(QStringLiteral("CREATE TRIGGER keeprows BEFORE DELETE ON appinfo BEGIN SELECT RAISE(ABORT, 'read-only'); END"),
                   ok);
        QVERIFY(ok);
    }
    QWidget *tile = browser->localTileList().at(0);
    // Makes sure that the tile at index 0 is the package under test before it is tapped.
    QCOMPARE(QString::fromUtf8(browser->localItems().at(0)->title.toLatin1()), QStringLiteral("故事"));
    const QPoint place = tile->pos();
    emit browser->findChild<MScrollAnimItem *>(QStringLiteral("deleteApps"))->clicked();
    // Set up just before the tap, so the texts it holds come from the removal alone.
    ToastCatcher toasts;
    tap(tile);
    // Checked for both outcomes: a failed removal must not leave the progress dialog standing
    // either.
    QVERIFY(!PlatformDouble::plugin()->isProgressDialogShown());
    const QString rows = BrowserTestBed::cell(QStringLiteral("SELECT count(*) FROM appinfo WHERE uid = 'u7'"));
    if (gone) {
        QVERIFY(toasts.texts.isEmpty());
        QCOMPARE(browser->localTileList().size(), 1);
        QCOMPARE(browser->localItems().size(), 1);
        QCOMPARE(rows, QStringLiteral("1"));
        // The files outlive the row exactly when another pupil still holds the package.
        QCOMPARE(QFileInfo(folder).isDir(), sharedWithOther);
        return;
    }
    QCOMPARE(toasts.texts, QStringList{QStringLiteral("This could not be removed. Please try again later.")});
    QCOMPARE(browser->localTileList().size(), 2);
    QCOMPARE(browser->localTileList().at(0), tile);
    QVERIFY(!tile->isHidden());
    QCOMPARE(tile->pos(), place);
    QVERIFY(deleteMark(tile)->isVisibleTo(browser.get()));
    QCOMPARE(browser->localItems().size(), 2);
    QCOMPARE(rows, QStringLiteral("2"));
    // The files must survive a refused row delete, or the tile left in the grid would stand for a
    // package that no longer has its folder.
    QVERIFY(QFileInfo(folder + QStringLiteral("/icon.png")).isFile());
    QVERIFY(browser->deleteMode());
}

void TestBrowserLocal::applicationGoesWhenReported()
{
    installPackage(QStringLiteral("Abc"), 653);
    std::unique_ptr<MModuleBrowser> browser(openGrid(true, 1));
    QVERIFY(browser);
    // Another pupil holds the application too, so the platform is not asked to remove it and
    // the test reports the removal itself.
    MDatabaseManager db;
    // Both rows are written after the grid was filled, so the application has no tile until
    // addAppItem() announces it in the next step.
    db.insertRecoderToAppinfo(QStringLiteral("Game"), QStringLiteral("com.game"), QStringLiteral("game.apk"), QString(),
                              QStringLiteral("apk"), 653, QStringLiteral("g1"), QStringLiteral("someone-else"));
    db.insertRecoderToAppinfo(QStringLiteral("Game"), QStringLiteral("com.game"), QStringLiteral("game.apk"), QString(),
                              QStringLiteral("apk"), 653, QStringLiteral("g1"), QStringLiteral("u7"));
    browser->addAppItem(QStringLiteral("Game?@?com.game?@?game.apk::g1"), 653);
    QCOMPARE(browser->localTileList().size(), 2);
    QPointer<QWidget> application = browser->localTileList().at(1);
    QWidget *package = browser->localTileList().at(0);
    emit browser->findChild<MScrollAnimItem *>(QStringLiteral("deleteApps"))->clicked();
    tap(application);
    // Gives queued work a chance to run: the tile must still be there afterwards, because nothing
    // has reported the removal yet.
    QCoreApplication::processEvents();
    QVERIFY(application && !application->isHidden());
    // The browser remembers the application by its link, which is the full shelf row. A later
    // report is matched against the package name in it.
    QCOMPARE(browser->pendingApplication(), QStringLiteral("Game?@?com.game?@?game.apk"));
    // Another tap meanwhile (out of delete mode: it starts the package) changes nothing.
    emit browser->findChild<MScrollAnimItem *>(QStringLiteral("deleteApps"))->clicked();
    // The button was pressed again first, since in delete mode this tap would remove the package.
    // The pending application has to survive a tap on another tile.
    tap(package);
    // A report for some other application must not take the waiting tile away.
    browser->delApk(QStringLiteral("com.other"));
    QVERIFY(application && !application->isHidden());
    browser->delApk(QStringLiteral("com.game"));
    // The tile may already be deleted or only hidden until the event loop deletes it; both count
    // as gone.
    QVERIFY(!application || application->isHidden());
    QCOMPARE(browser->localTileList(), QList<QWidget *>{package});
    QVERIFY(!package->isHidden());
    QCOMPARE(browser->localItems().size(), 1);
    // The pupil's own row goes and the other pupil's stays, so the count without a uid, checked
    // next, is still one.
    QCOMPARE(BrowserTestBed::cell(QStringLiteral("SELECT count(*) FROM appinfo WHERE packagename = 'com.game' AND uid = 'u7'"), {}),
             QStringLiteral("0"));
    QCOMPARE(BrowserTestBed::cell(QStringLiteral("SELECT count(*) FROM appinfo WHERE packagename = 'com.game'"), {}), QStringLiteral("1"));
    // A repeated report does nothing.
    browser->delApk(QStringLiteral("com.game"));
    QCOMPARE(browser->localTileList(), QList<QWidget *>{package});
}

void TestBrowserLocal::favouriteFlagOnlyForThisPupil()
{
    installPackage(QStringLiteral("故事"), 653);
    installPackage(QStringLiteral("故事"), 653, QStringLiteral("someone-else"));
    std::unique_ptr<MModuleBrowser> browser(openGrid(true, 1));
    QVERIFY(browser);
    // In this mode a tap sets the favourite flag instead of starting the package, which is why no
    // start may be recorded below.
    browser->showAddFavIcon();
    QVERIFY(browser->favouriteMarkMode());
    tap(browser->localTileList().first());
    QVERIFY(m_platform->startedPackages().isEmpty());
    QCOMPARE(BrowserTestBed::cell(QStringLiteral("SELECT favourite FROM appinfo WHERE uid = 'u7'"), {}), QStringLiteral("true"));
    QCOMPARE(BrowserTestBed::cell(QStringLiteral("SELECT favourite FROM appinfo WHERE uid = 'someone-else'"), {}), QStringLiteral("false"));
}

void TestBrowserLocal::addedTiles()
{
    for (int i = 0; i < 10; ++i)
        recommend(QStringLiteral("推荐%1").arg(i), 653, QStringLiteral("com.rec%1").arg(i));
    std::unique_ptr<MModuleBrowser> browser(openGrid(true, 10));
    QVERIFY(browser);
    auto *content = browser->findChild<MVScrollWidget *>(QStringLiteral("mycourse"))->widget();
    // Delete mode is switched on before the new tile exists, so the mark must be shown when the
    // tile is made and not just when the button is pressed.
    emit browser->findChild<MScrollAnimItem *>(QStringLiteral("deleteApps"))->clicked();
    const QString folder = MPackageFolders::toStoredForm(QDir::current().absoluteFilePath(QStringLiteral("new.tpa")));
    browser->addAppItem(QStringLiteral("新?@?") + folder + QStringLiteral("?@?") + folder + QStringLiteral("::77"), 653);
    QCOMPARE(browser->localTileList().size(), 11);
    QWidget *added = browser->localTileList().last();
    // Added tiles follow their own rule, also in five columns: index 10 is row 2, column 0, so y
    // is 10 + 2 * 240 = 490.
    QCOMPARE(added->pos(), QPoint(10, 490));
    QCOMPARE(added->size(), QSize(190, 190));
    QCOMPARE(content->height(), 490 + 240);
    QVERIFY(deleteMark(added)->isVisibleTo(browser.get()));

    // An installed recommendation replaces its own tile, whatever was tapped last.
    QWidget *last = browser->localTileList().at(9);
    tap(last);   // a recommendation: nothing happens, but it is the last tapped tile
    QPointer<QWidget> recommended = browser->localTileList().at(3);
    // The package field matches the link of the fourth recommendation. One tile goes and one
    // comes, so the count stays at 11.
    browser->addAppItem(QStringLiteral("Game?@?com.rec3?@?game.apk::com.rec3"), 653);
    QCOMPARE(browser->localTileList().size(), 11);
    // If the tile has been deleted by now, data() is null, and the list does not contain null
    // either.
    QVERIFY(!browser->localTileList().contains(recommended.data()));
    QVERIFY(browser->localTileList().contains(last));
    QCOMPARE(browser->localItems().last()->id, QStringLiteral("apk"));
}

void TestBrowserLocal::addedEntryKeepsItsRow_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("appId");
    QTest::addColumn<QStringList>("expected");   // title, id, link
    const QString folder = MPackageFolders::toStoredForm(QStringLiteral("/p/课::一.tpa"));
    // The notice becomes "...tpa::77", with further "::" in title and folder. Only the last one
    // separates the app id; cutting at the first would leave a title of one character and no
    // folder.
    QTest::newRow("package folder holding '::'")
        << QStringLiteral("新::课?@?") + folder + QStringLiteral("?@?") + folder << "77"
        << QStringList{QStringLiteral("新::课"), "tpa", folder};
    // The title's own colon stands before "?@?", so it must not be dropped or mistaken for part of
    // the separator.
    QTest::newRow("application title holding '::' and ending in ':'")
        << "Game::Pro:?@?com.game?@?game.apk" << "12"
        << QStringList{"Game::Pro:", "apk", "Game::Pro:?@?com.game?@?game.apk"};
    QTest::newRow("plain application") << "Game?@?com.game?@?game.apk" << "com.game"
                                       << QStringList{"Game", "apk", "Game?@?com.game?@?game.apk"};
}

// An install notice is the shelf row, "::" and the app id: a title or folder holding "::"
// stays in its row, so the new tile has its own title and opens its own package.
void TestBrowserLocal::addedEntryKeepsItsRow()
{
    QFETCH(QString, row);
    QFETCH(QString, appId);
    QFETCH(QStringList, expected);
    // One installed package gives the grid a first tile to wait for; the announced entry then
    // becomes the second.
    installPackage(QStringLiteral("故事"), 653);
    std::unique_ptr<MModuleBrowser> browser(openGrid(true, 1));
    QVERIFY(browser);
    browser->addAppItem(row + QStringLiteral("::") + appId, 653);
    QCOMPARE(browser->localTileList().size(), 2);
    const ItemDataObj *added = browser->localItems().last();
    QCOMPARE((QStringList{added->title, added->id, added->link}), expected);
}

void TestBrowserLocal::actsWhileTilesArrive_data()
{
    // The test compares these words literally, and anything other than "delete" or "favourite"
    // takes the install branch.
    QTest::addColumn<QString>("action");
    QTest::newRow("delete mode") << "delete";
    QTest::newRow("favourite marks") << "favourite";
    QTest::newRow("package installed") << "install";
}

// A long shelf gets its tiles a few at a time from the event loop. Whatever the pupil does
// before the last one stands acts on every installed item, once, in grid order.
void TestBrowserLocal::actsWhileTilesArrive()
{
    QFETCH(QString, action);
    const int packages = 40;
    // The number is padded to two digits, "00" to "39", so the names sort the same as text and as
    // numbers.
    for (int i = 0; i < packages; ++i)
        installPackage(QStringLiteral("课%1").arg(i, 2, 10, QLatin1Char('0')), 653);
    // openGrid() would wait for all 40 tiles. This test needs the grid while it is still filling,
    // so it builds the browser itself.
    std::unique_ptr<MModuleBrowser> browser(makeLocal(true, m_home));
    QElapsedTimer clock;
    clock.start();
    // Handles events until the first tiles stand and then stops. The time limit keeps a grid that
    // never fills from hanging the test.
    while (browser->localTileList().isEmpty() && clock.elapsed() < 5000)
        QCoreApplication::processEvents();
    const int early = browser->localTileList().size();
    // Without this check the test could pass on a full or empty grid and say nothing about acting
    // midway.
    QVERIFY2(early > 0 && early < packages, qPrintable(QString::number(early)));

    int expected = packages;
    if (action == QLatin1String("delete")) {
        emit browser->findChild<MScrollAnimItem *>(QStringLiteral("deleteApps"))->clicked();
        QVERIFY(browser->deleteMode());
    } else if (action == QLatin1String("favourite")) {
        browser->showAddFavIcon();
        QVERIFY(browser->favouriteMarkMode());
    } else {
        const QString folder = MPackageFolders::toStoredForm(QDir::current().absoluteFilePath(QStringLiteral("新.tpa")));
        browser->addAppItem(QStringLiteral("新?@?") + folder + QStringLiteral("?@?") + folder + QStringLiteral("::77"), 653);
        expected = packages + 1;
    }
    // No events have been handled since the action, so the action itself must have built the tiles
    // that were still missing.
    QCOMPARE(browser->localTileList().size(), expected);
    QCOMPARE(browser->localItems().size(), expected);
    // Slices still queued add nothing more.
    QTest::qWait(50);
    QCOMPARE(browser->localTileList().size(), expected);

    const QList<QWidget *> tiles = browser->localTileList();
    for (int i = 0; i < packages; ++i) {
        QWidget *tile = tiles.at(i);
        if (i > 0) {
            // Grid order means each tile lies in a lower row than the one before, or further right
            // in the same row. A tile placed twice or out of turn fails here.
            const QPoint before = tiles.at(i - 1)->pos();
            QVERIFY2(tile->y() > before.y() || (tile->y() == before.y() && tile->x() > before.x()),
                     qPrintable(QStringLiteral("tile %1").arg(i)));
        }
        if (action == QLatin1String("delete"))
            QVERIFY2(deleteMark(tile)->isVisibleTo(browser.get()), qPrintable(QStringLiteral("tile %1").arg(i)));
        if (action == QLatin1String("favourite")) {
            auto *mark = tile->findChild<QLabel *>(QStringLiteral("localfavIcon"));
            // The order of the conditions matters: the label is checked for null before it is
            // used. A visible label without a picture would show the pupil nothing, so the pixmap
            // is checked too.
            QVERIFY2(mark && mark->isVisibleTo(browser.get()) && !mark->pixmap(Qt::ReturnByValue).isNull(),
                     qPrintable(QStringLiteral("tile %1").arg(i)));
        }
    }
    if (action == QLatin1String("install")) {
        // After every installed item, on the five-column rule: index 40 is row 8, column 0.
        QCOMPARE(tiles.last()->pos(), QPoint(10, 10 + 8 * 240));
        QCOMPARE(browser->localItems().last()->id, QStringLiteral("tpa"));
    }
}

void TestBrowserLocal::emptyGridSaysSo_data()
{
    QTest::addColumn<bool>("twin");
    QTest::addColumn<double>("scale");
    QTest::newRow("twin") << true << 1.0;
    QTest::newRow("MCityClass") << false << 1.0;
    QTest::newRow("twin on a small screen") << true << 0.625;
}

// With nothing installed the my-course grid shows the client's empty text instead of a blank
// page; it goes with the first tile and comes back when the last one is removed.
void TestBrowserLocal::emptyGridSaysSo()
{
    QFETCH(bool, twin);
    QFETCH(double, scale);
    // The override is static and has to be set before the grid is built, so that the grid is laid
    // out for this screen and scale.
    MModuleBrowser::setScreenOverride(QSize(1200, 720), scale);
    const int category = twin ? 653 : 47;
    // Looks the label up anew each time, because it goes with the first tile and comes back later;
    // a pointer kept from before could dangle. Null means there is no such label, or no scroll
    // area yet.
    auto emptyText = [](MModuleBrowser *browser) -> QLabel * {
        auto *scroll = browser->findChild<MVScrollWidget *>(QStringLiteral("mycourse"));
        return scroll && scroll->widget() ? scroll->widget()->findChild<QLabel *>(QStringLiteral("localempty")) : nullptr;
    };
    std::unique_ptr<MModuleBrowser> browser(makeLocal(twin, m_home));
    browser->show();
    // The scroll area does not have to exist right after construction; it may come from the event
    // loop.
    QTRY_VERIFY(browser->findChild<MVScrollWidget *>(QStringLiteral("mycourse")));
    QLabel *empty = emptyText(browser.get());
    QVERIFY(empty);
    QVERIFY(empty->isVisibleTo(browser.get()));
    QCOMPARE(empty->text(), QStringLiteral("Nothing here yet"));
    // Whole: the grid's content holds it.
    QVERIFY(empty->parentWidget()->rect().contains(empty->geometry()));

    // A package installed meanwhile takes its place; removing it brings the text back.
    const QString folder = installPackage(QStringLiteral("故事"), category, QStringLiteral("u7"), QStringList(),
                                          MPackageFolders::tpaRoot() + QStringLiteral("/8.tpa"));
    const QString stored = MPackageFolders::toStoredForm(folder);
    // The notice repeats the title and folder in the stored form installPackage() wrote, so that
    // the later delete finds the row.
    browser->addAppItem(MPackageFolders::toStoredForm(QStringLiteral("故事")) + QStringLiteral("?@?") + stored
                            + QStringLiteral("?@?") + stored + QStringLiteral("::s1"),
                        category);
    QCOMPARE(browser->localTileList().size(), 1);
    QTRY_VERIFY(!emptyText(browser.get()));
    // This package has no other holder, so its files must go too. That works because the folder
    // was made below tpaRoot(); elsewhere the removal would fail and the tile would stay.
    emit browser->findChild<MScrollAnimItem *>(QStringLiteral("deleteApps"))->clicked();
    tap(browser->localTileList().at(0));
    QVERIFY(browser->localTileList().isEmpty());
    QVERIFY(emptyText(browser.get()));
    QVERIFY(emptyText(browser.get())->isVisibleTo(browser.get()));
}

// The class with Q_OBJECT is defined in this .cpp, so the output of moc has to be included after
// it; without that its slots would not be found and the program would not link.
QTEST_MAIN(TestBrowserLocal)
#include "tst_browserlocal.moc"
