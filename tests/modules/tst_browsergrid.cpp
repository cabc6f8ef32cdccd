// The online grids of the module browsers: where tiles stand, the star rows of each class, the
// favourite keys tiles carry, pictures shared by tiles or arriving for a grid that is gone, and
// the page window that keeps a long list to five or six pages of tiles.

#include "browserenvironment.h"
#include "languageswitch.h"
#include "mcityclass.h"
#include "mglobal.h"
#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "msubmoduleflatstylewidget.h"
#include "mvscrollwidget.h"
#include "platformdouble.h"
#include "pngbytes.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QtTest>

using Reply = LoopbackService::Reply;

namespace {
// Both classes are driven through their shared base, so one test body can run against either.
// Callers put the result in a unique_ptr, which deletes the browser before its parent goes.
MModuleBrowser *makeBrowser(bool twin, int module, QWidget *parent)
{
    if (twin)
        return new MSubmoduleFlatStyleWidget(module, QStringLiteral("onlinecourse"), parent);
    return new MCityClass(module, QStringLiteral("onlinecourse"), parent);
}

QByteArray pngOf(const QColor &colour)
{
    return pngBytes(QSize(8, 8), colour);
}

// A label without a picture gives an invalid QColor, which equals no real colour, so a
// QTRY_COMPARE around it keeps polling until the picture has arrived.
QColor centreOf(const QLabel *label)
{
    const QPixmap pixmap = label->pixmap(Qt::ReturnByValue);
    if (pixmap.isNull())
        return QColor();
    const QImage image = pixmap.toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// How many of a star row's ten halves come from the chosen picture; every other half must be
// the plain one.
int litHalvesIn(MModuleBrowser *browser, const QPixmap &row)
{
    const QImage star = browser->starPicture(false).toImage();
    const QImage chosen = browser->starPicture(true).toImage();
    const int w = star.width();
    const int half = w / 2;
    const int top = (row.height() - star.height()) / 2;
    const QImage drawn = row.toImage();
    int count = 0;
    for (int i = 0; i < 10; ++i) {
        // Even i is the left half of star i / 2, odd i its right half. With stars 30 wide, i = 3
        // reads the row from x = 1 * 30 + 15 = 45 and compares it with the star picture from x =
        // 15.
        const QRect target((i / 2) * w + (i % 2) * half, top, half, star.height());
        const QRect source(i % 2 ? half : 0, 0, half, star.height());
        const QImage piece = drawn.copy(target);
        // QImage equality also compares the pixel format, and the row may be held in another
        // format than the star, so the pattern is converted to the format of the piece first.
        if (piece == chosen.copy(source).convertToFormat(piece.format()))
            ++count;
        else if (piece != star.copy(source).convertToFormat(piece.format()))
            return -1;
    }
    return count;
}

// The signal is emitted without moving the view. Callers wait for loading() to fall right
// afterwards, so they depend on the browser marking itself as loading before the emit returns. A
// failed QVERIFY here leaves this helper, not the calling test.
void scrollToEnd(MModuleBrowser *browser)
{
    auto *scroll = browser->findChild<MVScrollWidget *>(QStringLiteral("webscroll"));
    QVERIFY(scroll);
    emit scroll->scrollEnd();
}
} // namespace

class TestBrowserGrid : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void placement_data();
    void placement();
    void stars_data();
    void stars();
    void classCardsShowTheirScore_data();
    void classCardsShowTheirScore();
    void favouriteKeys_data();
    void favouriteKeys();
    void tilesSharingAPictureBothGetIt();
    void pictureForAReplacedGridChangesNothing();
    void pageWindow_data();
    void pageWindow();
    void stopEndsAPageBuild();
    void languageChangeWhileAPageWaits();
    void languageChangeRewritesFolderMarks();

private:
    // The page count is set before the browser exists, because the browser starts loading without
    // further calls. The wait asks for placed tiles as well, since a browser that has not begun
    // may not be loading either. The lambda is needed because QTRY_VERIFY contains a bare return,
    // which cannot compile in a function returning a pointer; after a failed wait the browser is
    // still returned.
    MModuleBrowser *openList(bool twin, int module, int pages)
    {
        m_env->listPages = pages;
        MModuleBrowser *browser = makeBrowser(twin, module, m_home);
        [&] { QTRY_VERIFY(browser->placedTiles() > 0 && !browser->loading()); }();
        return browser;
    }
    BrowserEnvironment *m_env = nullptr;
    PlatformDouble *m_platform = nullptr;
    QWidget *m_home = nullptr;
};

void TestBrowserGrid::init()
{
    m_env = new BrowserEnvironment;
    QVERIFY(m_env->started);
    m_platform = new PlatformDouble;
    m_platform->setNetworkConnected(true);
    MModuleBrowser::setScreenOverride(QSize(1200, 720), 1.0);
    m_home = new QWidget;
    m_home->resize(1200, 720);
    m_home->show();
}

// The window goes first, while the platform double and the service that a remaining browser could
// use still exist. The screen override is static and would otherwise reach into the next row.
void TestBrowserGrid::cleanup()
{
    delete m_home;
    m_home = nullptr;
    MModuleBrowser::setScreenOverride(QSize(), 0);
    delete m_platform;
    delete m_env;
}

// At 1200 the columns are 238 apart and the rows 340, so index 10 falls in the first column at y =
// 10 + 2 * 340 = 690. At 1000 there are four columns, and the rows are 347 apart: the row distance
// depends on the width too.
void TestBrowserGrid::placement_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("index");
    QTest::addColumn<QPoint>("at");
    QTest::newRow("1000: first") << 1000 << 0 << QPoint(18, 10);
    QTest::newRow("1000: fifth opens row 2") << 1000 << 4 << QPoint(18, 357);
    QTest::newRow("1200: column 2") << 1200 << 1 << QPoint(250, 10);
    QTest::newRow("1200: column 3") << 1200 << 2 << QPoint(488, 10);
    QTest::newRow("1200: column 4") << 1200 << 3 << QPoint(726, 10);
    QTest::newRow("1200: column 5") << 1200 << 4 << QPoint(964, 10);
    QTest::newRow("1200: row 2") << 1200 << 5 << QPoint(12, 350);
    QTest::newRow("1200: row 3") << 1200 << 10 << QPoint(12, 690);
    QTest::newRow("narrower than a tile: one column") << 100 << 1 << QPoint(55, 395);
}

void TestBrowserGrid::placement()
{
    QFETCH(int, width);
    QFETCH(int, index);
    QFETCH(QPoint, at);
    QCOMPARE(GridRule(width, 1.0).position(index), at);
}

// Scores are cut down to whole tens, not rounded: 55 gives five halves, two full stars and half of
// a third. Values outside 0 to 100 are held at the ends, so 150 lights ten halves and -5 none.
void TestBrowserGrid::stars_data()
{
    QTest::addColumn<bool>("twin");
    QTest::addColumn<int>("score");
    QTest::addColumn<int>("lit");
    // Both browsers read a score as the star editor gives it: one half star per ten points.
    const QList<int> scores{0, 9, 10, 55, 80, 90, 100, 150, -5};
    const QList<int> lit{0, 0, 1, 5, 8, 9, 10, 10, 0};
    for (int i = 0; i < scores.size(); ++i) {
        QTest::addRow("MCityClass %d", scores.at(i)) << false << scores.at(i) << lit.at(i);
        QTest::addRow("twin %d", scores.at(i)) << true << scores.at(i) << lit.at(i);
    }
}

void TestBrowserGrid::stars()
{
    QFETCH(bool, twin);
    QFETCH(int, score);
    QFETCH(int, lit);
    m_env->service.route("GET", QStringLiteral("/(market|exam)/.*"), Reply::text("", 404));
    std::unique_ptr<MModuleBrowser> browser(makeBrowser(twin, 112, m_home));
    const QPixmap &star = browser->starPicture(false);
    const QPixmap &chosen = browser->starPicture(true);
    QVERIFY(!star.isNull());
    // If both pictures were equal, litHalvesIn would count ten lit halves for any score.
    QVERIFY(star.toImage() != chosen.toImage());
    QPixmap row(200, 40);
    browser->drawStarPixmap(&row, score);
    QCOMPARE(litHalvesIn(browser.get(), row), lit);
}

// An empty score stands for a course without the star field, a different case from a star of 0;
// both views must show it with no half lit.
void TestBrowserGrid::classCardsShowTheirScore_data()
{
    QTest::addColumn<bool>("subscribed");
    QTest::addColumn<QString>("score");
    QTest::addColumn<int>("lit");
    for (bool subscribed : {false, true}) {
        const char *view = subscribed ? "subscribed courses" : "class courses";
        QTest::addRow("%s: 80", view) << subscribed << "80" << 8;
        QTest::addRow("%s: 5", view) << subscribed << "5" << 0;
        QTest::addRow("%s: 100", view) << subscribed << "100" << 10;
        QTest::addRow("%s: no score", view) << subscribed << "" << 0;
    }
}

void TestBrowserGrid::classCardsShowTheirScore()
{
    QFETCH(bool, subscribed);
    QFETCH(QString, score);
    QFETCH(int, lit);
    QJsonObject course = m_env->item(4101, false);
    course.remove("star");
    if (!score.isEmpty())
        course.insert("star", score.toInt());
    course.insert("school_name", QStringLiteral("阳光小学"));
    course.insert("class_name", QStringLiteral("二年级一班"));
    const QJsonObject info{{"schoolName", QStringLiteral("阳光小学")}, {"schoolId", 501},
                           {"className", QStringLiteral("二年级一班")}, {"classId", 7021}};
    // The two answers differ in shape: the class list nests its courses in arrays inside data and
    // adds classinfo, while the subscription list holds the courses directly.
    m_env->service.route("GET", QStringLiteral("/market/cloud/video/szclass\\.json"),
                         BrowserEnvironment::json(QJsonObject{{"status", 200}, {"data", QJsonArray{QJsonArray{course}}},
                                                              {"classinfo", info}}));
    m_env->service.route("GET", QStringLiteral("/market/cloud/video/szsubclass\\.json"),
                         BrowserEnvironment::json(QJsonObject{{"status", 200}, {"data", QJsonArray{course}}}));
    std::unique_ptr<MModuleBrowser> browser(makeBrowser(true, 654, m_home));
    QTRY_VERIFY(browser->placedTiles() == 1 && !browser->loading());
    if (subscribed) {
        // The press starts a second load. The wait has to check the view as well, because the
        // class view also has one tile and the count alone would not show the switch.
        emit browser->findChild<MScrollAnimItem *>(QStringLiteral("subscribecourses"))->clicked();
        QTRY_VERIFY(browser->subscribedView() && !browser->loading() && browser->placedTiles() == 1);
    }
    // The card's star row: the label holding a pixmap five stars wide.
    QWidget *tile = browser->tileOf(browser->gridItems().first());
    QVERIFY(tile);
    QPixmap row;
    // The star label has no object name, so it is told apart by shape: a pixmap at least five
    // stars wide and lower than a third of its width. A 200 by 40 pixmap is flat enough, as 40 is
    // below 66; a square picture is not.
    for (QLabel *label : tile->findChildren<QLabel *>()) {
        const QPixmap shown = label->pixmap(Qt::ReturnByValue);
        if (!shown.isNull() && label->objectName().isEmpty() && shown.width() >= 5 * browser->starPicture(false).width()
            && shown.height() < shown.width() / 3)
            row = shown;
    }
    QVERIFY(!row.isNull());
    QCOMPARE(litHalvesIn(browser.get(), row), lit);
}

void TestBrowserGrid::favouriteKeys_data()
{
    QTest::addColumn<QString>("picture");   // the picture URL's file name ("" for none)
    QTest::addColumn<QString>("cached");    // what the cache holds under that name beforehand
    QTest::addColumn<QString>("keyPicture");   // "cache", "default" or "" for the key's picture part
    QTest::addColumn<bool>("requested");
    QTest::newRow("no picture") << "" << "" << "" << false;
    QTest::newRow("not cached: fetched, key names the cache file") << "keya.png" << "" << "cache" << true;
    QTest::newRow("cached") << "keyb.png" << "good" << "cache" << false;
    QTest::newRow("broken cached file: default picture") << "keyc.png" << "broken" << "default" << false;
    QTest::newRow("query: one file without it") << "keyd.png?v=2" << "good" << "cache" << false;
}

void TestBrowserGrid::favouriteKeys()
{
    QFETCH(QString, picture);
    QFETCH(QString, cached);
    QFETCH(QString, keyPicture);
    QFETCH(bool, requested);
    const QString url = picture.isEmpty() ? QString() : m_env->service.baseUrl() + QStringLiteral("/pictures/") + picture;
    const QString title = QStringLiteral("小兔子");
    m_env->service.route("GET", QStringLiteral("/market/cloud/video/tagapp/.*"),
                         BrowserEnvironment::json(QJsonObject{
                             {"status", 200},
                             {"paging", QJsonObject{{"pageCount", 1}}},
                             {"data", QJsonArray{QJsonArray{QJsonObject{{"id", "9"}, {"title", title}, {"face_path", url},
                                                                        {"broadcast_url", "b"}, {"star", "70"},
                                                                        {"is_has_lower_level", "false"}}}}}}));
    QString json;
    getModuleJsonPath(QStringLiteral("112"), json);
    // The picture folder stands beside the json folder: the path up to "/json" is kept, so
    // "m/112/json/x" would give "m/112/picture/".
    const QString folder = json.left(json.indexOf(QLatin1String("/json"))) + QStringLiteral("/picture/");
    const QString file = folder + picture.section(QLatin1Char('?'), 0, 0);
    // The file has to be in place before the browser opens and looks into the cache. The QFile
    // closes at the end of this block, which writes its data out.
    if (!cached.isEmpty()) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(cached == QLatin1String("good") ? SchoolEnvironment::png() : QByteArray("not a picture"));
    }
    std::unique_ptr<MModuleBrowser> browser(openList(true, 112, 1));
    QCOMPARE(browser->gridItems().size(), 1);
    QWidget *tile = browser->tileOf(browser->gridItems().first());
    QVERIFY(tile);
    QString path;
    if (keyPicture == QLatin1String("cache"))
        path = file;
    else if (keyPicture == QLatin1String("default"))
        path = QStringLiteral(":/image/vudodorerodozu.png");
    // The key joins id, title, picture path, broadcast_url, star and is_has_lower_level with
    // "?@?". The title is held as its UTF-8 bytes read as Latin-1, so three characters become
    // nine. Without a picture that part stays empty and two separators meet.
    const QString key = QStringLiteral("9?@?") + QString::fromLatin1(title.toUtf8()) + QStringLiteral("?@?") + path
                        + QStringLiteral("?@?b?@?70?@?false");
    QCOMPARE(tile->property("favouriteKey").toString(), key);
    // The cache path depends on the address alone: for the broken file it still names the cache
    // file, although the key has fallen back to the default picture.
    QCOMPARE(browser->picturePath(url), picture.isEmpty() ? QString() : file);
    if (requested) {
        QTRY_VERIFY(!m_env->service.requestsTo(QStringLiteral("/pictures/.*")).isEmpty());
    } else {
        // A missing request cannot be waited for, so an unwanted one gets 50 ms to show up before
        // the log is checked.
        QTest::qWait(50);
        QVERIFY(m_env->service.requestsTo(QStringLiteral("/pictures/.*")).isEmpty());
    }
    if (cached == QLatin1String("broken"))
        QVERIFY(!QFile::exists(file));   // dropped, fetched again another time
}

void TestBrowserGrid::tilesSharingAPictureBothGetIt()
{
    // The time in the name keeps a picture cached by an earlier run from being used, which would
    // leave no request to count.
    const QString url = m_env->pictureUrl(QStringLiteral("shared%1").arg(QDateTime::currentMSecsSinceEpoch()));
    Reply picture;
    picture.body = pngOf(Qt::red);
    picture.contentType = "image/png";
    // The delay keeps the picture under way while both tiles are built, so the second tile meets a
    // running fetch rather than a finished file.
    picture.delayMs = 100;
    m_env->service.route("GET", QStringLiteral("/pictures/shared.*"), picture);
    QJsonArray data;
    for (int id : {1, 2})
        data.append(QJsonArray{QJsonObject{{"id", id}, {"title", "t"}, {"face_path", url}}});
    m_env->service.route("GET", QStringLiteral("/market/cloud/video/tagapp/.*"),
                         BrowserEnvironment::json(QJsonObject{{"status", 200}, {"paging", QJsonObject{{"pageCount", 1}}}, {"data", data}}));
    std::unique_ptr<MModuleBrowser> browser(openList(true, 112, 1));
    auto *first = browser->tileOf(browser->gridItems().at(0))->findChild<QLabel *>(QStringLiteral("picture0"));
    auto *second = browser->tileOf(browser->gridItems().at(1))->findChild<QLabel *>(QStringLiteral("picture1"));
    QTRY_COMPARE(centreOf(first), QColor(Qt::red));
    QTRY_COMPARE(centreOf(second), QColor(Qt::red));
    QCOMPARE(m_env->service.requestsTo(QStringLiteral("/pictures/shared.*")).size(), 1);
}

void TestBrowserGrid::pictureForAReplacedGridChangesNothing()
{
    Reply slow;
    slow.body = pngOf(Qt::red);
    slow.contentType = "image/png";
    slow.delayMs = 300;
    // The pattern takes item100 to item119, twenty pictures, and answers them in red. The grid
    // that follows shows dark cyan, so a picture landing in the wrong grid is seen by its colour.
    m_env->service.route("GET", QStringLiteral("/pictures/item1[01][0-9]\\.png"), slow);   // the first page's pictures
    std::unique_ptr<MModuleBrowser> browser(openList(true, 112, 3));
    // The QPointer turns null once the old content widget is deleted, which proves that the grid
    // was replaced and not refilled.
    QPointer<QWidget> oldContent = browser->gridContent();
    // The newest order replaces the grid before the slow pictures are in.
    emit browser->findChild<MScrollAnimItem *>(QStringLiteral("newData"))->clicked();
    QTRY_VERIFY(!oldContent);
    QTRY_VERIFY(browser->placedTiles() > 0 && !browser->loading());
    // Longer than the 300 ms delay, so a red picture still under way has time to arrive before the
    // colours are read.
    QTest::qWait(400);
    const auto labels = browser->gridContent()->findChildren<QLabel *>(QRegularExpression(QStringLiteral("^picture")));
    QCOMPARE(labels.size(), 20);
    for (QLabel *label : labels)
        QTRY_COMPARE(centreOf(label), QColor(Qt::darkCyan));   // the new grid's own pictures only
}

// Six pages hold 5 * 20 + 7 = 107 tiles; without page 1 they are 87, and without the short page 6
// they are 100. Rows two to four each add one move to the row above.
void TestBrowserGrid::pageWindow_data()
{
    QTest::addColumn<int>("loads");             // pages loaded first (of six, the last 7 long)
    QTest::addColumn<QString>("moves");         // d = down, u = up (positions chosen per move)
    QTest::addColumn<QList<int>>("pages");      // kept pages afterwards
    QTest::addColumn<int>("tiles");             // live tiles afterwards
    QTest::newRow("down with six pages drops the first") << 6 << "d" << QList<int>{2, 3, 4, 5, 6} << 87;
    QTest::newRow("then up to page 2 builds page 1, drops page 6") << 6 << "du" << QList<int>{1, 2, 3, 4, 5} << 100;
    QTest::newRow("then down to page 5 builds the short page 6") << 6 << "dud" << QList<int>{1, 2, 3, 4, 5, 6} << 107;
    QTest::newRow("and down again drops page 1 once more") << 6 << "dudd" << QList<int>{2, 3, 4, 5, 6} << 87;
    QTest::newRow("up with the first page kept: nothing") << 6 << "u" << QList<int>{1, 2, 3, 4, 5, 6} << 107;
    QTest::newRow("four pages: down does nothing") << 4 << "d" << QList<int>{1, 2, 3, 4} << 80;
    QTest::newRow("four pages: up does nothing") << 4 << "u" << QList<int>{1, 2, 3, 4} << 80;
}

void TestBrowserGrid::pageWindow()
{
    QFETCH(int, loads);
    QFETCH(QString, moves);
    QFETCH(QList<int>, pages);
    QFETCH(int, tiles);
    m_env->lastPageItems = 7;
    std::unique_ptr<MModuleBrowser> browser(openList(true, 112, 6));
    for (int i = 1; i < loads; ++i) {
        scrollToEnd(browser.get());
        QTRY_VERIFY(!browser->loading());
    }
    QCOMPARE(browser->keptPages().size(), loads);
    // The positions below treat page n as starting at P + (n - 2) * (P + D): page 2 at P, page 6
    // at P + 4 * (P + D).
    const int P = browser->screen().pageHeight;
    const int D = browser->screen().pageHeightDelta;
    QVERIFY(P > 0);
    const int view = 720 - 162;
    for (const QChar move : moves) {
        const QList<int> kept = browser->keptPages();
        if (move == QLatin1Char('d')) {
            // The bottom of the view inside the last kept page.
            const int last = kept.last();
            const int bottom = (last - 2) * (P + D) + P + 10;
            // frontPage is given the top of the view, hence bottom - view; the 10 pixels put the
            // edge just inside the page. The second value lies below the new position for a move
            // down and far above it for a move up, and qMax keeps the position above that 0.
            browser->frontPage(qMax(1, bottom - view), 0);
        } else {
            // The top of the view inside the first kept page.
            const int first = kept.first();
            browser->frontPage((first - 1) * P + (first - 2) * D + 10, 100000);
        }
        QTRY_VERIFY(!browser->loading());
    }
    // Widgets handed to deleteLater remain children until their deferred delete runs. It is forced
    // here so that dropped tiles are not found by the checks below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(browser->keptPages(), pages);
    QCOMPARE(browser->liveTiles(), tiles);
    if (moves.startsWith(QLatin1Char('d')) && loads == 6)
        QCOMPARE(browser->droppedPageIndex(), 0);
    // Every item of a kept page has exactly one tile, with its own mark.
    for (int page : pages) {
        // Page 6 covers the indexes 100 to 106, its end cut from 120 to the 107 items there are.
        // Marks are named by the index in the whole grid, so a page built again must number its
        // tiles as before.
        for (int i = (page - 1) * 20; i < qMin(page * 20, browser->gridItems().size()); ++i) {
            QWidget *tile = browser->tileOf(browser->gridItems().at(i));
            QVERIFY2(tile, qPrintable(QString::number(i)));
            QVERIFY(tile->findChild<QLabel *>(QStringLiteral("favIcon%1").arg(i)));
        }
    }
}

void TestBrowserGrid::stopEndsAPageBuild()
{
    std::unique_ptr<MModuleBrowser> browser(openList(true, 197, 6));
    for (int i = 1; i < 6; ++i) {
        scrollToEnd(browser.get());
        QTRY_VERIFY(!browser->loading());
    }
    browser->frontPage(10, 0);   // page 1 dropped: 2..6 kept
    QCOMPARE(browser->keptPages().size(), 5);
    // A second-level tag chosen while page 1 is being built again stops that build; the
    // chosen tag then loads from its first page with every tile built.
    const int P = browser->screen().pageHeight;
    bool chosen = false;
    // The timer has to fire inside the frontPage call below, which handles events while it builds
    // the page. A failed check in the lambda leaves chosen false, and the test then stops at the
    // QVERIFY right after that call.
    QTimer::singleShot(0, browser.get(), [&] {
        QVERIFY(browser->loading());
        QWidget *bar = browser->findChild<QWidget *>(QStringLiteral("webToolBar"));
        emit bar->findChild<MScrollItem *>(QStringLiteral("15"))->clicked();
        MScrollItem *child = nullptr;
        for (MScrollItem *item : browser->findChildren<MScrollItem *>(QStringLiteral("15:77")))
            child = item;
        emit child->clicked();
        chosen = true;
    });
    // The top of the view is 10 pixels into page 2, the first page kept, so page 1 has to be built
    // again.
    browser->frontPage(P + 10, 100000);
    QVERIFY(chosen);
    QTRY_VERIFY(!browser->loading());
    QCOMPARE(browser->tagPath(), QStringLiteral("124/77"));
    QVERIFY(m_env->listRequests().last().contains(QStringLiteral("/tagapp/124/77/")));
    QCOMPARE(browser->keptPages(), QList<int>{1});
    QCOMPARE(browser->placedTiles(), browser->gridItems().size());
    QCOMPARE(browser->liveTiles(), 20);
}

// The language changes while the next page of the list is on its way: the loading bar reads in
// the new language, the page still comes in, and nothing shown is asked for again.
void TestBrowserGrid::languageChangeWhileAPageWaits()
{
    LanguageSwitch language;
    QVERIFY(language.load());
    std::unique_ptr<MModuleBrowser> browser(openList(true, 112, 2));
    QCOMPARE(browser->placedTiles(), 20);
    // The route is replaced once page 1 is in, so the delay falls on page 2: 300 ms, enough for
    // the timer at 50 ms to change the language in between.
    m_env->service.route("GET", QStringLiteral("/market/cloud/video/tagapp/.*"), [this](const LoopbackService::Request &req) {
        Reply slow = m_env->itemPage(req, false);
        slow.delayMs = 300;
        return slow;
    });
    const int lists = m_env->listRequests().size();
    QStringList seen;
    QTimer::singleShot(50, browser.get(), [&] {
        language.chinese();
        for (QLabel *text : browser->findChildren<QLabel *>(QStringLiteral("loadingtext")))
            seen << text->text();
        language.english();
        for (QLabel *text : browser->findChildren<QLabel *>(QStringLiteral("loadingtext")))
            seen << text->text();
    });
    scrollToEnd(browser.get());
    QTRY_VERIFY(browser->placedTiles() == 40 && !browser->loading());
    QCOMPARE(seen, (QStringList{QStringLiteral("正在加载……"), QStringLiteral("Loading...")}));
    QCOMPARE(m_env->listRequests().size(), lists + 1);
    QCOMPARE(browser->gridItems().size(), 40);
}

// The language changes while the page window shows tiles of folders: their marks read in the
// new language and back, and the window keeps its pages.
void TestBrowserGrid::languageChangeRewritesFolderMarks()
{
    LanguageSwitch language;
    QVERIFY(language.load());
    std::unique_ptr<MModuleBrowser> browser(openList(true, 112, 6));
    for (int i = 1; i < 6; ++i) {
        scrollToEnd(browser.get());
        QTRY_VERIFY(!browser->loading());
    }
    // Down drops page 1, up builds it again as a page of the window, with its folder marks.
    const int P = browser->screen().pageHeight;
    const int D = browser->screen().pageHeightDelta;
    browser->frontPage(qMax(1, 4 * (P + D) + P + 10 - (720 - 162)), 0);
    QTRY_VERIFY(!browser->loading());
    browser->frontPage(P + 10, 100000);
    QTRY_VERIFY(!browser->loading());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QList<int> pages = browser->keptPages();
    QCOMPARE(pages.first(), 1);
    // These plain pointers are read again after both language changes, so the browser has to
    // rewrite the text in place and keep the tiles. Labels of dropped tiles were removed by the
    // forced deletes above.
    const QList<QLabel *> marks = browser->findChildren<QLabel *>(QStringLiteral("foldertext"));
    QVERIFY(!marks.isEmpty());
    const int requests = m_env->listRequests().size();

    language.chinese();
    for (QLabel *mark : marks)
        QCOMPARE(mark->text(), QStringLiteral("文件夹"));
    QCOMPARE(browser->keptPages(), pages);
    QCOMPARE(m_env->listRequests().size(), requests);
    language.english();
    for (QLabel *mark : marks)
        QCOMPARE(mark->text(), QStringLiteral("folder"));
}

// The generated moc file is included below because the Q_OBJECT class is declared in this source
// file and not in a header.
QTEST_MAIN(TestBrowserGrid)
#include "tst_browsergrid.moc"
