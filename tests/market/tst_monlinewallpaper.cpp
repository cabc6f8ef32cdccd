/*
 * Builds the chooser page on a 1200 by 720 home widget and drives it by emitting the tiles'
 * clicked signals and by key events. The page takes in the installed packages and g_themePath when
 * it is constructed, so a test sets these up first. Afterwards it changes through taps and
 * addThemeItem, and the tests follow it by tileLinks, selectedRoot, the check mark and the stored
 * babydata/theme value. Tiles are found by object name, which is the theme's root folder, store
 * for the shop or :/ for the built-in theme.
 */
#include "loopbackservice.h"
#include "mappmanager.h"
#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "mglobal.h"
#include "mmarketview.h"
#include "monlinewallpaper.h"
#include "mpackagefolders.h"
#include "mscrollitem.h"
#include "mserviceconfig.h"
#include "msettingsaccess.h"
#include "platformdouble.h"
#include "samplepackages.h"
#include "testworkdir.h"
#include "tpadownloadmanager.h"

#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The theme chooser: the tile grid's measures, which package entries become tiles, the page
// built from installed theme packages with the current theme marked, a tap that tells the
// opener before it stores the theme, packages installed while the page is open, the store
// tile and the keys that close the page.
class TestOnlineWallpaper : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void grid_data();
    void grid();
    void themeEntries_data();
    void themeEntries();
    void pageListsInstalledThemes();
    void tapAppliesThemeAfterTellingOpener();
    void addThemeItem_data();
    void addThemeItem();
    void storeTileKeepsOneStoreWindow();
    void keysClose_data();
    void keysClose();

private:
    // Installs a theme package whose folder is folderName, in category; returns its theme root.
    QString installTheme(const QString &archiveName, const QString &folderName, int category);
    MScrollItem *tile(MOnlineWallpaper &page, const QString &link) const;

    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<PlatformDouble> m_platform;
    std::unique_ptr<QWidget> m_home;
};

void TestOnlineWallpaper::init()
{
    m_dir = std::make_unique<TestWorkDir>();
    // Cleared after the new work folder is made and before the database is opened, so that no path
    // from an earlier test's folder is carried over.
    g_sdcardPath.clear();
    g_dataRootPath.clear();
    QVERIFY(checkDatabase());
    g_tarvelUid = QStringLiteral("5");
    g_themePath = QStringLiteral(":/");
    m_platform = std::make_unique<PlatformDouble>();
    m_home = std::make_unique<QWidget>();
    m_home->resize(1200, 720);
}

void TestOnlineWallpaper::cleanup()
{
    m_home.reset();
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_platform.reset();
    QVERIFY(MDatabaseManager::releaseConnection());
    g_tarvelUid.clear();
    g_themePath = QStringLiteral(":/");
    g_sdcardPath.clear();
    g_dataRootPath.clear();
    m_dir.reset();
}

// The theme root holds both names and ends in a slash: 1.tpa and Sea.tpa give 1.tpa/Sea.tpa/ below
// the package root. The result is empty if the archive cannot be written or the installation takes
// longer than a minute, so callers check it before use.
QString TestOnlineWallpaper::installTheme(const QString &archiveName, const QString &folderName, int category)
{
    QDir().mkpath(m_dir->filePath("downloads"));
    const QString path = m_dir->filePath("downloads/" + archiveName);
    const QList<SamplePackages::Entry> extra{
        {folderName + "/themeconfig.ini", "[background]\nwidth=1200\nheight=720\n"},
        {folderName + "/image/themeicon.png", SamplePackages::iconPng(folderName)}};
    if (!SamplePackages::writeArchive(path, SamplePackages::contentPackage(folderName, {}, extra)))
        return QString();
    MAppManager manager;
    manager.installTpa(path, category, QStringLiteral("5:") + QString::number(qHash(folderName) % 1000));
    // installTpa works on after it returns, so events are kept running until the package is no
    // longer being installed.
    if (!QTest::qWaitFor([&] { return !manager.isInstalling(path); }, 60000))
        return QString();
    return MPackageFolders::tpaRoot() + "/" + archiveName + "/" + folderName + "/";
}

MScrollItem *TestOnlineWallpaper::tile(MOnlineWallpaper &page, const QString &link) const
{
    for (auto *item : page.contentWidget()->findChildren<MScrollItem *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (item->objectName() == link)
            return item;
    }
    return nullptr;
}

void TestOnlineWallpaper::grid_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("yScale");
    QTest::addColumn<int>("index");
    QTest::addColumn<QRect>("tile");
    QTest::addColumn<int>("contentHeight");

    // 96 dpi: R 7, S 185, H 140, six columns, gap 12, indent 3.
    QTest::newRow("1200 first") << 1200 << 0.7 << 0 << QRect(15, 7, 185, 140) << 154;
    // The free 1200 - 6 * 185 = 90 pixels make seven gaps of 12, and half of the 6 left over is
    // the indent of 3. So the first tile is at 3 + 12 = 15 and the next at 15 + 185 + 12 = 212.
    QTest::newRow("1200 second") << 1200 << 0.7 << 1 << QRect(212, 7, 185, 140) << 154;
    QTest::newRow("1200 last of row") << 1200 << 0.7 << 5 << QRect(1000, 7, 185, 140) << 154;
    // Index 6 opens the second row at 7 + 140 + 7 = 154; the content ends one margin below that
    // tile, at 154 + 140 + 7 = 301.
    QTest::newRow("1200 second row") << 1200 << 0.7 << 6 << QRect(15, 154, 185, 140) << 301;
    // Exactly one tile wide: one column, no gap.
    QTest::newRow("one tile wide") << 185 << 0.7 << 2 << QRect(0, 301, 185, 140) << 448;
    // Narrower than a tile: still one column instead of a division by zero.
    QTest::newRow("narrower than a tile") << 100 << 0.7 << 1 << QRect(0, 154, 185, 140) << 301;
    // Unscaled, a tile is 265 by 200 with a margin of 10. Seven fit, the free 65 pixels make eight
    // gaps of 8, and the odd pixel gives no indent. Index 7 is the first of the second row, at 10
    // + 200 + 10 = 220.
    QTest::newRow("1920 at factor 1") << 1920 << 1.0 << 7 << QRect(8, 220, 265, 200) << 430;
}

void TestOnlineWallpaper::grid()
{
    QFETCH(int, width);
    QFETCH(double, yScale);
    QFETCH(int, index);
    QFETCH(QRect, tile);
    QFETCH(int, contentHeight);

    const MOnlineWallpaper::Grid grid = MOnlineWallpaper::gridFor(width, yScale);
    QCOMPARE(grid.tile(index), tile);
    QCOMPARE(grid.contentHeight(index, yScale), contentHeight);
    // The picture is the tile less 7 pixels each way, 185 - 7 = 178 and 140 - 7 = 133, moved in by
    // 3, half of 7 rounded down.
    if (width == 1200)
        QCOMPARE(grid.pictureRect(), QRect(3, 3, 178, 133));
}

void TestOnlineWallpaper::themeEntries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("isTheme");
    QTest::addColumn<QString>("root");

    const QString chinese = QStringLiteral("/w/data/tarvel/tpa/海洋.tpa");
    // The fields are parted by ?@?. The folders under /w are not created, so the decision has to
    // come from the text alone. The root is the folder with a slash added.
    QTest::newRow("package") << "Sea?@?/w/tpa/Sea.tpa?@?/w/tpa/Sea.tpa" << true << "/w/tpa/Sea.tpa/";
    // The record holds the path's UTF-8 bytes; the root is the text itself.
    QTest::newRow("stored form decoded")
        << "海洋?@?" + MPackageFolders::toStoredForm(chinese) + "?@?" + MPackageFolders::toStoredForm(chinese)
        << true << chinese + "/";
    // An application has three fields too, but dotted names in place of a folder path.
    QTest::newRow("application") << "Game?@?com.game?@?com.game.Main.apk" << false << "";
    QTest::newRow("recommended, not installed") << "Rec?@?http://x/1.png?@?12" << false << "";
    QTest::newRow("no folder field") << "Broken.tpa" << false << "";
    QTest::newRow("empty") << "" << false << "";
}

void TestOnlineWallpaper::themeEntries()
{
    QFETCH(QString, entry);
    QFETCH(bool, isTheme);
    QFETCH(QString, root);

    MOnlineWallpaper::ThemeEntry theme;
    QCOMPARE(MOnlineWallpaper::themeEntry(entry, &theme), isTheme);
    if (isTheme) {
        QCOMPARE(theme.link, root);
        QCOMPARE(theme.picture, root + "image/themeicon.png");
    }
}

void TestOnlineWallpaper::pageListsInstalledThemes()
{
    // The page lists packages of category 727; 3.tpa is installed in 653 and must not appear.
    const QString sea = installTheme("1.tpa", "Sea.tpa", 727);
    const QString forest = installTheme("2.tpa", "森林.tpa", 727);
    QVERIFY(!installTheme("3.tpa", "Game.tpa", 653).isEmpty());
    QVERIFY(!sea.isEmpty() && !forest.isEmpty());
    // Set before the page is built, because the mark is placed then. This is the readable path,
    // while the package record holds the stored form, so the page has to decode the record before
    // it can find the current theme.
    g_themePath = forest;

    MOnlineWallpaper page(m_home.get());
    QCOMPARE(page.geometry(), QRect(0, 0, 1200, 720));
    QCOMPARE(page.tileLinks(), (QStringList{"store", ":/", sea, forest}));
    QVERIFY(QDir(getDataRootPath() + "onlineBackground/picture").exists());
    // The current theme's tile carries the mark; the ordinary package has no tile.
    QCOMPARE(page.selectedRoot(), forest);
    // The home widget is not shown, so isVisible would be false here whatever the page does;
    // isHidden asks for the mark's own state.
    QVERIFY(!page.checkMark()->isHidden());
    QCOMPARE(page.checkMark()->geometry().center(), tile(page, forest)->geometry().center());
    QVERIFY(tile(page, "store"));
    QCOMPARE(page.contentWidget()->findChildren<MScrollItem *>(QString(), Qt::FindDirectChildrenOnly).size(), 4);
}

void TestOnlineWallpaper::tapAppliesThemeAfterTellingOpener()
{
    const QString sea = installTheme("1.tpa", "Sea.tpa", 727);
    QVERIFY(!sea.isEmpty());
    MOnlineWallpaper page(m_home.get());
    QCOMPARE(page.selectedRoot(), QStringLiteral(":/"));

    QStringList storedWhenTold;
    QStringList rootWhenTopBarRedrawn;
    // Runs inside the page's emit, before the tap handler goes on. While nothing is stored yet the
    // lookup gives its default, none, which is how the test sees the order of the two steps.
    connect(&page, &MOnlineWallpaper::resetBackground, this, [&](const QString &root) {
        storedWhenTold << MSettingsAccess().value("babydata", "theme", "none").toString();
        g_themePath = root;   // what the home screen does
    });
    QSignalSpy told(&page, &MOnlineWallpaper::resetBackground);

    emit tile(page, sea)->clicked();
    QCOMPARE(told.count(), 1);
    QCOMPARE(told.at(0).at(0).toString(), sea);
    QCOMPARE(storedWhenTold, QStringList{"none"});
    QCOMPARE(MSettingsAccess().value("babydata", "theme").toString(), sea);
    QVERIFY(!MSettingsAccess().contains("babydata", "background"));
    QCOMPARE(page.selectedRoot(), sea);
    QCOMPARE(page.checkMark()->geometry().center(), tile(page, sea)->geometry().center());
    QVERIFY(!m_platform->progressDialogShown());

    // The selected tile again: nothing at all.
    MSettingsAccess().setValue("babydata", "theme", "changed elsewhere");
    // The foreign value would be overwritten if this tap stored the theme again, so it shows that
    // nothing was written.
    emit tile(page, sea)->clicked();
    QCOMPARE(told.count(), 1);
    QCOMPARE(MSettingsAccess().value("babydata", "theme").toString(), QStringLiteral("changed elsewhere"));

    // Back to the built-in theme.
    emit tile(page, ":/")->clicked();
    QCOMPARE(told.count(), 2);
    QCOMPARE(MSettingsAccess().value("babydata", "theme").toString(), QStringLiteral(":/"));
}

void TestOnlineWallpaper::addThemeItem_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<int>("category");
    QTest::addColumn<bool>("added");

    const QString entry = "Sky?@?/w/tpa/Sky.tpa?@?/w/tpa/Sky.tpa";
    // The argument is an entry as in themeEntries_data with an optional :: and id behind it, which
    // must not become part of the root.
    QTest::newRow("theme with id") << entry + "::801" << 727 << true;
    QTest::newRow("theme without id") << entry << 727 << true;
    QTest::newRow("other category") << entry + "::801" << 653 << false;
    QTest::newRow("not a package folder") << "Game?@?com.game?@?com.game.Main.apk::3" << 727 << false;
}

void TestOnlineWallpaper::addThemeItem()
{
    QFETCH(QString, argument);
    QFETCH(int, category);
    QFETCH(bool, added);

    // The new package is already the current theme: its tile still is not marked.
    g_themePath = QStringLiteral("/w/tpa/Sky.tpa/");
    MOnlineWallpaper page(m_home.get());
    // No package is installed, so the page has two tiles, and neither is the theme named in
    // g_themePath.
    QVERIFY(page.checkMark()->isHidden());
    page.addThemeItem(argument, category);
    const QStringList expected = added ? QStringList{"store", ":/", "/w/tpa/Sky.tpa/"} : QStringList{"store", ":/"};
    QCOMPARE(page.tileLinks(), expected);
    if (!added)
        return;
    const MOnlineWallpaper::Grid grid = MOnlineWallpaper::gridFor(page.width(), page.yScale());
    QCOMPARE(tile(page, "/w/tpa/Sky.tpa/")->geometry(), grid.tile(2));
    QVERIFY(page.checkMark()->isHidden());
    // Installed again (an update): still one tile.
    page.addThemeItem(argument, category);
    QCOMPARE(page.tileLinks(), expected);
}

void TestOnlineWallpaper::storeTileKeepsOneStoreWindow()
{
    LoopbackService service;
    QVERIFY(service.start());
    QVERIFY(service.writeServicesFile(m_dir->filePath("services.ini")));
    MServiceConfig::reload();
    LoopbackService::Reply html = LoopbackService::Reply::text("<html><body>themes</body></html>");
    html.contentType = "text/html";
    service.route("GET", "/web/theme.html", html);

    MOnlineWallpaper page(m_home.get());
    // The manager is shared by the whole process. Mode 0 at the start makes the change to 1
    // visible, and it is put back at the end for later tests.
    TPADownloadManager::getInstance()->setMode(0);
    emit tile(page, "store")->clicked();
    emit tile(page, "store")->clicked();
    // A window given up with deleteLater is still a child of the page until this event is
    // delivered, and would be counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto stores = page.findChildren<MMarketView *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(stores.size(), 1);
    QCOMPARE(stores.first()->objectName(), QStringLiteral("theme_store"));
    QCOMPARE(TPADownloadManager::getInstance()->mode(), 1);
    QTRY_VERIFY(!service.requestsTo("/web/theme.html").isEmpty());
    const auto request = service.requestsTo("/web/theme.html").last();
    QCOMPARE(request.query.queryItemValue("isass"), QStringLiteral("1"));
    QCOMPARE(request.query.queryItemValue("level"), QStringLiteral("primaryschool"));
    delete stores.first();
    TPADownloadManager::getInstance()->setMode(0);
}

void TestOnlineWallpaper::keysClose_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("closes");
    QTest::newRow("escape") << int(Qt::Key_Escape) << 1;
    QTest::newRow("close") << int(Qt::Key_Close) << 1;
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << 0;
    QTest::newRow("letter") << int(Qt::Key_A) << 0;
}

void TestOnlineWallpaper::keysClose()
{
    QFETCH(int, key);
    QFETCH(int, closes);
    MOnlineWallpaper page(m_home.get());
    QSignalSpy closed(&page, &MOnlineWallpaper::closeSignal);
    // The page acts on the release of a key. The event is sent to it directly, so neither focus
    // nor a shown window is needed.
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(&page, &up);
    QCOMPARE(closed.count(), closes);
    if (closes)
        QCOMPARE(closed.at(0).at(0).toInt(), 0);
}

QTEST_MAIN(TestOnlineWallpaper)
#include "tst_monlinewallpaper.moc"
