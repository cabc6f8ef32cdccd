// The home screen's tiles and theme: layout from the theme description at two desktop sizes,
// broken or missing descriptions, relayout after a desktop resize, the background, the
// new-message badge and starting packages.
#include "homescreeninfo.h"
#include "logcapture.h"
#include "downfilecontorl.h"
#include "mglobal.h"
#include "mhomelayout.h"
#include "mhomeregistry.h"
#include "mhometiles.h"
#include "mnotifier.h"
#include "mplatformplugin.h"
#include "mraruduzudozihomewidget.h"
#include "mscrollanimitem.h"
#include "testworkdir.h"

#include <QDir>
#include <QLabel>
#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>
#include <QtTest>

// Stands in for the questions-and-answers manager and the store's download manager.
class RelayProbe : public QObject
{
    Q_OBJECT
public:
    int historyLoads = 0;
signals:
    // The home screen is handed this object only as a QObject and connects by signature text, so a
    // changed name or parameter type here would still compile and show up only as a relay that
    // does not arrive.
    void newMessageNumChanged(int count);
    void openTPASignal(const QString &path);
public slots:
    void initDownloaHistoryList() { ++historyLoads; }
};

// Each test builds its own home screen on a fresh working directory. Widget state ends with the
// local home object, but the desktop size, the theme root and the registry are process-wide, so
// init() and cleanup() have to put them back.
class TestHomeScreen : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestWorkDir> m_dir;

    // Sets the size first so that construction already sees it, then calls initIcon() directly,
    // which builds the tiles at once instead of when the event loop runs. The size stays in force
    // after the home is gone, until the next override or cleanup().
    std::unique_ptr<MRaruduZudoziHomewidget> makeHome(const QSize &desktop)
    {
        MRaruduZudoziHomewidget::setDesktopSizeOverride(desktop);
        auto home = std::make_unique<MRaruduZudoziHomewidget>();
        home->initIcon();
        return home;
    }

    // An installed theme: a folder with the given description (none when empty) and a picture
    // of the given size for every tile.
    QString makeTheme(const QString &name, const QByteArray &description, const QSize &picture)
    {
        // The closing slash is part of a theme root: paths are made by plain joining, as in root +
        // "image", and g_themePath is later compared with this exact string.
        const QString root = m_dir->filePath(name) + QLatin1Char('/');
        QDir().mkpath(root + QStringLiteral("image"));
        if (!description.isEmpty())
            m_dir->writeFile(name + QStringLiteral("/themeconfig.ini"), description);
        QImage image(picture, QImage::Format_ARGB32);
        image.fill(Qt::red);
        // Only the zh names are written. The tests with such a theme install no translator and
        // still expect tiles sized after these pictures.
        for (const QString &key : homeTileKeys())
            image.save(MHomeLayout::tilePicturePath(root, key, QStringLiteral("zh")));
        return root;
    }

    // The settings file names the theme the client starts with.
    void useTheme(const QString &root)
    {
        // The QSettings object is local, so its destructor writes the file before this function
        // returns; a home made afterwards finds the theme in it.
        QSettings settings(m_dir->filePath(QStringLiteral("revururude.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("babydata/theme"), root);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TestWorkDir>();
        QVERIFY(m_dir->isValid());
        MHomeRegistry::clear();
        g_themePath = QStringLiteral(":/");
        g_tarvelUid.clear();
    }

    void cleanup()
    {
        MRaruduZudoziHomewidget::setDesktopSizeOverride(QSize());
        m_dir.reset();
    }

    // A value gives x, y, width and height. One wrong part is enough to refuse it: the rows expect
    // the default rectangle as a whole, not a mix of read and default numbers.
    void parseTileRect_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("plain") << "972, 9, 82, 84" << QRect(972, 9, 82, 84);
        QTest::newRow("trailing space") << "506, 12, 199, 80 " << QRect(506, 12, 199, 80);
        QTest::newRow("no spaces") << "1,2,3,4" << QRect(1, 2, 3, 4);
        QTest::newRow("empty parts dropped") << "1,,2, 3,4" << QRect(1, 2, 3, 4);
        QTest::newRow("three numbers") << "10, 20, 30" << MHomeLayout::defaultTileRect();
        QTest::newRow("one number") << "10" << MHomeLayout::defaultTileRect();
        QTest::newRow("empty") << "" << MHomeLayout::defaultTileRect();
        QTest::newRow("not a number") << "10, x, 30, 40" << MHomeLayout::defaultTileRect();
        // A hostile theme cannot throw a tile off-screen by overflow.
        QTest::newRow("width at the edge of int") << "10, 20, 2147483647, 40" << MHomeLayout::defaultTileRect();
        QTest::newRow("negative position") << "-2147483648, 20, 30, 40" << MHomeLayout::defaultTileRect();
        // 100000 fits easily into an int, so an overflow check alone would let it through; this
        // row holds the parser to a limit on the value itself.
        QTest::newRow("beyond any design") << "100000, 20, 30, 40" << MHomeLayout::defaultTileRect();
    }

    void parseTileRect()
    {
        QFETCH(QString, value);
        QFETCH(QRect, rect);
        QCOMPARE(MHomeLayout::parseTileRect(value), rect);
    }

    void builtInLayout_data()
    {
        QTest::addColumn<QSize>("desktop");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QRect>("geometry");
        // Tile sizes come from the pictures, positions from the description, both scaled.
        QTest::newRow("1200x720 settings") << QSize(1200, 720) << "settings" << QRect(1086, 9, 111, 91);
        QTest::newRow("1200x720 qa") << QSize(1200, 720) << "questionsanswers" << QRect(506, 12, 199, 80);
        QTest::newRow("1200x720 mycourse") << QSize(1200, 720) << "mycourse" << QRect(32, 138, 347, 335);
        // The ratios are 1920 / 1200 = 1.6 and 1080 / 720 = 1.5, and results are cut to whole
        // pixels, not rounded: x is 1086 * 1.6 = 1737.6, giving 1737, y is 9 * 1.5 = 13.5, giving
        // 13, and 111 x 91 becomes 177 x 136.
        QTest::newRow("1920x1080 settings") << QSize(1920, 1080) << "settings"
                                            << QRect(1737, 13, 177, 136);
        QTest::newRow("1920x1080 theme") << QSize(1920, 1080) << "theme" << QRect(1576, 747, 260, 240);
        QTest::newRow("1920x1080 login") << QSize(1920, 1080) << "login" << QRect(1555, 13, 131, 126);
    }

    void builtInLayout()
    {
        QFETCH(QSize, desktop);
        QFETCH(QString, key);
        QFETCH(QRect, geometry);
        auto home = makeHome(desktop);
        QCOMPARE(home->size(), desktop);
        QWidget *layer = home->tileLayer();
        QVERIFY(layer);
        QCOMPARE(layer->objectName(), QStringLiteral("iconbg"));
        QCOMPARE(layer->geometry(), QRect(QPoint(0, 0), desktop));
        QCOMPARE(layer->findChildren<MScrollAnimItem *>().size(), 13);
        MScrollAnimItem *tile = home->tile(key);
        QVERIFY(tile);
        QCOMPARE(tile->geometry(), geometry);
        QVERIFY(!tile->pixmap().isNull());
        QVERIFY(tile->isAnimationEnabled());
        QCOMPARE(home->screenInfo().widthRatio, desktop.width() / 1200.0);
        QCOMPARE(home->screenInfo().heightRatio, desktop.height() / 720.0);
    }

    void tilesCarryTheScreenLanguagesWords_data()
    {
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("key");
        QTest::newRow("en login") << false << "login";
        QTest::newRow("en mycourse") << false << "mycourse";
        QTest::newRow("zh login") << true << "login";
        QTest::newRow("zh mycourse") << true << "mycourse";
    }

    // The tiles' captions are drawn into their pictures: the English screens show the English
    // tiles, the Chinese screens the Chinese ones.
    void tilesCarryTheScreenLanguagesWords()
    {
        QFETCH(bool, chinese);
        QFETCH(QString, key);
        QTranslator translation;
        if (chinese) {
            QVERIFY(translation.load(QStringLiteral(":/tr/doruv3/zh.qm")));
            QCoreApplication::installTranslator(&translation);
        }
        auto home = makeHome(QSize(1200, 720));
        MScrollAnimItem *tile = home->tile(key);
        QVERIFY(tile);
        const QString expected = QStringLiteral(":/image/%1_%2.png").arg(key, chinese ? "zh" : "uk");
        // At ratio 1 the picture keeps its size, so it can be compared pixel by pixel. Qt treats
        // images of different formats as unequal, hence the conversion to the pixmap's own format
        // first.
        QCOMPARE(tile->pixmap().toImage(), QImage(expected).convertToFormat(tile->pixmap().toImage().format()));
        QCoreApplication::removeTranslator(&translation);
    }

    // The constructor leaves the tiles for later. Code that needs a tile right after construction
    // therefore has to call initIcon() itself, as makeHome() does.
    void tilesAppearWhenTheEventLoopRuns()
    {
        MRaruduZudoziHomewidget::setDesktopSizeOverride(QSize(1200, 720));
        MRaruduZudoziHomewidget home;
        QVERIFY(!home.tileLayer());
        QTRY_VERIFY(home.tileLayer());
        QCOMPARE(home.tileLayer()->findChildren<MScrollAnimItem *>().size(), 13);
    }

    // The client's open-id is its serial key: the home screen never writes it to the log.
    void serialKeyStaysOutOfTheLog()
    {
        const QString key = MPlatformPlugin::getInstance()->getSerialKey();
        // A very short key could turn up in a log line by chance, and an empty one is contained in
        // every line, so the last check would mean nothing.
        QVERIFY(key.size() >= 6);
        LogCapture log(true);
        auto home = makeHome(QSize(1200, 720));
        QCOMPARE(g_tarvelOpenid.value(), key);
        // Proves that the open-id is mentioned in the log at all; otherwise the key's absence
        // could just mean that nothing was captured.
        QVERIFY(!log.linesWith(QStringLiteral("open-id")).isEmpty());
        QCOMPARE(log.linesWith(key), QStringList());
    }

    void everyTileHasItsPicture()
    {
        for (const QString &key : homeTileKeys()) {
            const QPixmap picture(MHomeLayout::tilePicturePath(QStringLiteral(":/"), key, QStringLiteral("zh")));
            QVERIFY2(!picture.isNull(), qPrintable(key));
        }
        QVERIFY(!QPixmap(QStringLiteral(":/image/homebackground.jpg")).isNull());
    }

    // The theme root is kept because its description exists, however poor; each bad entry falls
    // back on its own. login is readable and shows the scaling: the ratio is 1200 / 600 = 2, so
    // (100, 50) lands at (200, 100).
    void brokenDescription()
    {
        // Design size of 0 and 600 x 360, unreadable and short rectangles, a missing key.
        const QByteArray description =
                "[background]\nwidth=600\nheight=360\n\n[homepage]\n"
                "login=\"100, 50, 10, 10\"\n"
                "gifts=\"12, 24\"\n"
                "store=\"a, b, c, d\"\n"
                "settings=7, 8, 9, 10\n";
        const QString root = makeTheme(QStringLiteral("broken"), description, QSize(20, 10));
        useTheme(root);
        auto home = makeHome(QSize(1200, 720));
        QCOMPARE(g_themePath.value(), root);
        QCOMPARE(home->screenInfo().designWidth, 600);
        QCOMPARE(home->screenInfo().widthRatio, 2.0);
        QCOMPARE(home->tile(QStringLiteral("login"))->geometry(), QRect(200, 100, 40, 20));
        // The default place is (22, 13) in design units, so ratio 2 puts it at (44, 26). Tiles
        // without a usable entry share it and lie on top of each other.
        QCOMPARE(home->tile(QStringLiteral("gifts"))->pos(), QPoint(44, 26));
        QCOMPARE(home->tile(QStringLiteral("store"))->pos(), QPoint(44, 26));
        QCOMPARE(home->tile(QStringLiteral("theme"))->pos(), QPoint(44, 26));
        // Unquoted, the value reads as a list; it still gives its four numbers.
        QCOMPARE(home->tile(QStringLiteral("settings"))->pos(), QPoint(14, 16));

        m_dir->writeFile(QStringLiteral("broken/themeconfig.ini"), "[background]\nwidth=0\nheight=-5\n");
        // setBackground() with the same root reads the description again, so the running home
        // takes up the rewritten file without being rebuilt.
        home->setBackground(root);
        QCOMPARE(home->screenInfo().designWidth, 1200);
        QCOMPARE(home->screenInfo().designHeight, 720);
        QCOMPARE(home->tile(QStringLiteral("login"))->pos(), QPoint(22, 13));

        // A design size at the edge of int is refused too: no ratio near zero.
        m_dir->writeFile(QStringLiteral("broken/themeconfig.ini"),
                         "[background]\nwidth=2147483647\nheight=99999999\n");
        home->setBackground(root);
        QCOMPARE(home->screenInfo().designWidth, 1200);
        QCOMPARE(home->screenInfo().designHeight, 720);
    }

    // The same bare theme is treated in two ways: named in the settings at start it is dropped for
    // the built-in root, while setBackground() on a running home keeps it and uses default values.
    void missingDescription()
    {
        // An installed theme without a description: the whole client goes back to the built-in one.
        useTheme(makeTheme(QStringLiteral("bare"), QByteArray(), QSize(20, 10)));
        auto home = makeHome(QSize(1200, 720));
        QCOMPARE(g_themePath.value(), QStringLiteral(":/"));
        QCOMPARE(home->tile(QStringLiteral("settings"))->geometry(), QRect(1086, 9, 111, 91));
        // The settings are read again later (after the parental-limits thread): the theme root
        // stays the one decided at start, and a relayout keeps every tile in place.
        QList<QRect> placed;
        for (const QString &key : homeTileKeys())
            placed << home->tile(key)->geometry();
        // The settings file still names the bare theme at this point, so a second read that took
        // the name as it stands would bring back the refused root.
        home->readSettings();
        QCOMPARE(g_themePath.value(), QStringLiteral(":/"));
        QCOMPARE(home->backgroundPath(), QStringLiteral(":/image/homebackground.jpg"));
        home->desktopResized();
        for (int i = 0; i < homeTileKeys().size(); ++i)
            QCOMPARE(home->tile(homeTileKeys().at(i))->geometry(), placed.at(i));

        // Switching to such a theme later keeps it, with every tile at the default place.
        const QString bare = m_dir->filePath(QStringLiteral("bare")) + QLatin1Char('/');
        MRaruduZudoziHomewidget::setDesktopSizeOverride(QSize(1920, 1080));
        home->desktopResized();
        home->setBackground(bare);
        QCOMPARE(g_themePath.value(), bare);
        QCOMPARE(home->backgroundPath(), bare + QStringLiteral("image/homebackground.jpg"));
        QCOMPARE(home->screenInfo().widthRatio, 1.6);
        // Worked out from the default place (22, 13) and the 20 x 10 picture: 22 * 1.6 = 35.2, 13
        // * 1.5 = 19.5, 20 * 1.6 = 32 and 10 * 1.5 = 15, each cut to whole pixels.
        for (const QString &key : homeTileKeys())
            QCOMPARE(home->tile(key)->geometry(), QRect(35, 19, 32, 15));
    }

    void resumableDownloadsTakenUpAtStart()
    {
        // An unfinished download of an earlier run waits in the user folder's task file.
        g_sdcardPath.clear();
        // Has to be written before makeHome(), as the tasks are taken up at start. The group name
        // 7 is the task id asked for below, and state=1 is expected to come back as Paused.
        m_dir->writeFile(QStringLiteral("data/divederere/downFile.ini"),
                         "[7]\ntaskUrl=http://127.0.0.1:1/big.tpa\ndir=\ncurSize=10\ntotalSize=100\nstate=1\n");
        auto home = makeHome(QSize(1200, 720));
        // Later callers get the manager the home screen made, whatever they pass.
        QPointer<DownFileContorl> manager =
            DownFileContorl::getInstance(QStringLiteral("elsewhere"), QStringLiteral("elsewhere"), nullptr);
        QVERIFY(manager);
        QCOMPARE(manager->parent(), home.get());
        QCOMPARE(QFileInfo(manager->iniPath()).canonicalFilePath(),
                 QFileInfo(m_dir->filePath(QStringLiteral("data/divederere/downFile.ini"))).canonicalFilePath());
        QCOMPARE(manager->getDefaultDir(), m_dir->filePath(QStringLiteral("music_kids/")));
        QCOMPARE(manager->taskInfo(7).taskUrl, QStringLiteral("http://127.0.0.1:1/big.tpa"));
        QCOMPARE(manager->getTaskState(7), int(DownFileContorl::Paused));
        // Deletes the home and with it its child, the manager, so the QPointer turns null. A
        // manager that stayed alive would hand its old paths to the next test.
        home.reset();
        QVERIFY(!manager);   // it ends with the home screen
        g_sdcardPath.clear();
    }

    void relayoutAfterResize()
    {
        auto home = makeHome(QSize(1200, 720));
        MRaruduZudoziHomewidget::setDesktopSizeOverride(QSize(1920, 1080));
        home->desktopResized();
        QCOMPARE(home->size(), QSize(1920, 1080));
        QCOMPARE(home->tileLayer()->size(), QSize(1920, 1080));
        QCOMPARE(home->tile(QStringLiteral("settings"))->pos(), QPoint(1737, 13));

        // Portrait leaves the layout as it was.
        MRaruduZudoziHomewidget::setDesktopSizeOverride(QSize(720, 1200));
        home->desktopResized();
        QCOMPARE(home->size(), QSize(1920, 1080));
        QCOMPARE(home->tile(QStringLiteral("settings"))->pos(), QPoint(1737, 13));

        MRaruduZudoziHomewidget::setDesktopSizeOverride(QSize(1200, 720));
        home->desktopResized();
        // Going back has to give exactly the first position. Scaling each time from the last
        // result would drift: 1737 / 1.6 = 1085.6, cut to 1085 instead of 1086.
        QCOMPARE(home->tile(QStringLiteral("settings"))->pos(), QPoint(1086, 9));
    }

    void relayoutDelay_data()
    {
        QTest::addColumn<qint64>("last");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<int>("delay");
        QTest::newRow("first") << qint64(0) << qint64(5000) << 0;
        // A second relayout within 1000 ms is put off by the full 1000 ms, not by the remaining
        // 700.
        QTest::newRow("300 ms later") << qint64(10000) << qint64(10300) << 1000;
        QTest::newRow("1500 ms later") << qint64(10000) << qint64(11500) << 0;
        QTest::newRow("exactly 1000 ms later") << qint64(10000) << qint64(11000) << 0;
    }

    void relayoutDelay()
    {
        QFETCH(qint64, last);
        QFETCH(qint64, now);
        QFETCH(int, delay);
        QCOMPARE(MHomeLayout::relayoutDelay(last, now), delay);
    }

    void backgroundFallsBack()
    {
        // A background picture that cannot be loaded gives way to the theme's own.
        m_dir->writeFile(QStringLiteral("revururude.ini"), "[babydata]\nbackground=/nowhere/bg.jpg\n");
        auto home = makeHome(QSize(300, 180));
        // The path from the settings is kept as it is even though nothing can be loaded from it;
        // the fallback concerns only the picture that gets painted.
        QCOMPARE(home->backgroundPath(), QStringLiteral("/nowhere/bg.jpg"));
        home->show();
        QImage shot(home->size(), QImage::Format_ARGB32);
        // Black fails the colour check below, so a background that paints nothing cannot pass by
        // accident.
        shot.fill(Qt::black);
        home->render(&shot);
        // The built-in background is sky blue at the top.
        const QColor top = shot.pixelColor(150, 5);
        QVERIFY2(top.blue() > 200 && top.red() < 200, qPrintable(top.name()));
    }

    // Each call with 1 adds one unread message. A call with 0 only hides the badge and leaves the
    // count at 3.
    void messageBadge()
    {
        auto home = makeHome(QSize(1200, 720));
        for (int i = 0; i < 3; ++i)
            home->onMessageNumChanged(1);
        QCOMPARE(home->unreadMessages(), 3);
        auto *badge = home->tile(QStringLiteral("questionsanswers"))->findChild<QLabel *>(QStringLiteral("num"));
        QVERIFY(badge);
        // The home is not shown in this test, so isVisible() would be false in any case;
        // isHidden() tells whether the badge itself was hidden.
        QVERIFY(!badge->isHidden());
        QCOMPARE(badge->geometry(), QRect(199 - 35, 0, 35, 30));
        home->onMessageNumChanged(0);
        QVERIFY(badge->isHidden());
        QCOMPARE(home->unreadMessages(), 3);
    }

    // A message may arrive before the event loop has built the tiles. It must be counted although
    // there is no badge to show it.
    void badgeWithoutTile()
    {
        MRaruduZudoziHomewidget::setDesktopSizeOverride(QSize(1200, 720));
        MRaruduZudoziHomewidget home;   // no tiles yet
        home.onMessageNumChanged(1);
        QCOMPARE(home.unreadMessages(), 1);
    }

    void languageChange()
    {
        // Whatever the platform reports, the Chinese translation is installed again.
        auto home = makeHome(QSize(1200, 720));
        emit MPlatformPlugin::getInstance()->getNotifier()->languageChanged(QStringLiteral("en_US"));
        QVERIFY(g_translator);
        QVERIFY(!g_translator->isEmpty());
        QCOMPARE(home->screenInfo().language, QStringLiteral("zh"));
        // The toolkit's own texts (a dialog's buttons) come in Chinese with the client's.
        if (QFileInfo::exists(QLibraryInfo::location(QLibraryInfo::TranslationsPath) + "/qtbase_zh_CN.qm"))
            QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("取消"));
    }

    void relaysFromManagers()
    {
        // The process-wide managers reach the home screen by name: new messages, packages to
        // open, the download history.
        QObject *shared = new RelayProbe;
        // Both services hand out the same probe and ignore the parent they are given, so the home
        // screen does not own it and the test has to delete it.
        MHomeRegistry::services().questionManager = [shared](QObject *) { return shared; };
        MHomeRegistry::services().storeDownloadManager = [shared](QObject *) { return shared; };
        auto home = makeHome(QSize(1200, 720));
        QCOMPARE(home->screenInfo().downloadManager.data(), shared);
        auto *probe = static_cast<RelayProbe *>(shared);
        emit probe->newMessageNumChanged(1);
        QCOMPARE(home->unreadMessages(), 1);

        m_dir->writeFile(QStringLiteral("data/e.tpa/resolution.txt"), "");
        MPlatformPlugin *platform = MPlatformPlugin::getInstance();
        // The platform object is shared by the whole program and may already hold starts from
        // earlier tests, so only the difference counts.
        const int before = platform->startedPackages().size();
        emit probe->openTPASignal(m_dir->filePath(QStringLiteral("data/e.tpa")));
        QCOMPARE(platform->startedPackages().size(), before + 1);
        // The download history is loaded once, a moment after start.
        QTRY_COMPARE(probe->historyLoads, 1);
        home.reset();
        delete shared;
    }

    void openTpa_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QByteArray>("resolution");
        QTest::addColumn<int>("starts");
        QTest::addColumn<QString>("library");
        QTest::newRow("plain package") << "data/a.tpa" << QByteArray("Name=a\n") << 1 << QString();
        QTest::newRow("library package") << "data/b.tpa" << QByteArray("Load Lib = 1\n") << 1
                                         << "/data/tpalibs/libgame.so";
        // The folder's name alone decides here, since openTpa() writes a resolution.txt into it as
        // for the other rows. The ending is compared with case, so .TPA is refused too.
        QTest::newRow("not a package") << "data/c.zip" << QByteArray() << 0 << QString();
        QTest::newRow("upper case ending") << "data/d.TPA" << QByteArray() << 0 << QString();
    }

    void openTpa()
    {
        QFETCH(QString, folder);
        QFETCH(QByteArray, resolution);
        QFETCH(int, starts);
        QFETCH(QString, library);
        m_dir->writeFile(folder + QStringLiteral("/resolution.txt"), resolution);
        m_dir->writeFile(folder + QStringLiteral("/Data/libgame.so"), "ELF");
        auto home = makeHome(QSize(1200, 720));
        MPlatformPlugin *platform = MPlatformPlugin::getInstance();
        const int before = platform->startedPackages().size();
        const QString path = m_dir->filePath(folder);
        home->openTPA(path);
        QCOMPARE(platform->startedPackages().size(), before + starts);
        // In the refused rows the list may be empty or end with a start from an earlier row, so
        // there is no entry to look at.
        if (starts) {
            const auto start = platform->startedPackages().constLast();
            QCOMPARE(start.path, path);
            QCOMPARE(start.mode, 5);
            QCOMPARE(start.deviceId, platform->getDeviceId());
            if (library.isEmpty())
                QVERIFY(start.libraryPath.isEmpty());
            else
                QCOMPARE(start.libraryPath, platform->getFilesDir() + library);
        }
    }
};

QTEST_MAIN(TestHomeScreen)
#include "tst_homescreen.moc"
