/*
 * Drives the website favourites page through its public calls and checks both what it shows and
 * what it leaves in the database. Before each test init sets up a new work folder, the database,
 * the user id "7" and a catcher for opened addresses; cleanup undoes this in an order that
 * matters. A test calls makePage first, then type or signals invoked by name, and reads labels,
 * counts and heights back. Calling makePage again within a test builds a new page on the same
 * database, which is how rereading is checked. The page pointer, the user id and the catcher are
 * shared by the tests, so a new test must not count on what another left there.
 */
#include "languageswitch.h"
#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "mglobal.h"
#include "mpackagefolders.h"
#include "mwebsitemanager.h"
#include "qmyedit.h"
#include "testworkdir.h"
#include "toastcatcher.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QtTest>

#include <memory>

// Catches what the platform's browser would open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Kept in the order of opening, so a test can compare the whole list and not just its size.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by its name with one QUrl, so it has to stay a slot called
    // "open", matching the string given in init.
    void open(const QUrl &url) { opened << url; }
};

// The website manager: the address rule, adding, duplicates, removing, opening in the
// platform's browser, the fields' hints and the list's heights.
class TestWebSiteManager : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init before and cleanup after each test function, data row by data row, so
    // every row of a table starts with an empty catcher and a work folder of its own.
    void init();
    void cleanup();

    void addressRule_data();
    void addressRule();
    void browserAddress_data();
    void browserAddress();
    void addDuplicateRemoveAddAgain();
    void caseKeptBeyondTheHost_data();
    void caseKeptBeyondTheHost();
    void storedRowsAndHeights();
    void invalidAddressChangesNothing();
    void addressesTheClientDoesNotOpenAreRefused_data();
    void addressesTheClientDoesNotOpenAreRefused();
    void nameHoldingTheSeparator();
    void fieldMenusAreReadable();
    void openingCallsBrowser();
    void longRowsStayOnTheirLine_data();
    void longRowsStayOnTheirLine();
    void hints();
    void hintsFollowALanguageChange();

private:
    // Builds a page in a new frame and drops the former frame with its page. Pointers to labels,
    // buttons or areas taken before a second call are dead after it.
    MWebSiteManager *makePage();
    // A null name leaves the name field as it is, hint included. An empty but non-null name would
    // be set as text.
    void type(const QString &url, const QString &name = QString());
    // Counts the rows in the database and not on the page, so that a row shown but not saved, or
    // saved but not shown, is noticed.
    int storedRows();

    std::unique_ptr<TestWorkDir> m_dir;
    // Owns the page through the parent link; m_page only points into it.
    std::unique_ptr<QWidget> m_frame;
    // Valid from makePage until cleanup. It is not reset to null in cleanup, so call makePage
    // before using it in a test.
    MWebSiteManager *m_page = nullptr;
    UrlCatcher m_catcher;
};

void TestWebSiteManager::init()
{
    m_dir = std::make_unique<TestWorkDir>();
    // The work folder has to be in place before the database is checked, so the order of these two
    // steps matters.
    QVERIFY(checkDatabase());
    // The tests that insert or read rows directly name the same user "7"; change them together.
    g_tarvelUid = QStringLiteral("7");
    // file and ftp are caught as well, although the page should not open them: a wrong opening
    // then shows up in the catcher's list instead of reaching the platform.
    for (const char *scheme : {"http", "https", "file", "ftp"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_catcher, "open");
    // The catcher lives as long as the test object, so addresses from the test before would
    // otherwise be counted again.
    m_catcher.opened.clear();
}

void TestWebSiteManager::cleanup()
{
    // The widgets go first, while the database connection and the folder still exist.
    m_frame.reset();
    // Objects handed to deleteLater wait for the event loop, which does not run between these
    // steps; sending the DeferredDelete events deletes them now, before the connection is
    // released.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const char *scheme : {"http", "https", "file", "ftp"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    // The connection is released before the folder goes, and a release that fails makes the test
    // fail.
    QVERIFY(MDatabaseManager::releaseConnection());
    g_tarvelUid.clear();
    m_dir.reset();
}

MWebSiteManager *TestWebSiteManager::makePage()
{
    // The new frame is made before the old one is destroyed by the assignment. The database is
    // left alone, so the new page finds the rows stored so far.
    m_frame = std::make_unique<QWidget>();
    m_frame->resize(1110, 620);
    ScreenScaleData scale;
    // With both factors at 1.0 the heights and positions in the tests are plain pixels, such as
    // 215 for two stored rows.
    scale.xScale = 1.0;
    scale.yScale = 1.0;
    scale.screenWidth = 1200;
    scale.screenHeight = 720;
    m_page = new MWebSiteManager(scale, m_frame.get());
    m_frame->show();
    return m_page;
}

void TestWebSiteManager::type(const QString &url, const QString &name)
{
    m_page->urlEdit()->setText(url);
    // isNull and not isEmpty: only an omitted name skips the field.
    if (!name.isNull())
        m_page->nameEdit()->setText(name);
    m_page->addToSql();
}

int TestWebSiteManager::storedRows()
{
    MDatabaseManager db;
    QStringList rows;
    db.selectRecoderFromWebsiteFavorite(rows, "5573", g_tarvelUid.value());
    return rows.size();
}

void TestWebSiteManager::addressRule_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("valid");
    QTest::newRow("host only") << "example.com" << true;
    QTest::newRow("http with path") << "http://www.example.com/a/b?x=1&y=2" << true;
    QTest::newRow("https") << "https://kids.example.org" << true;
    // The colon before a port must not be taken for the end of a scheme.
    QTest::newRow("host with port") << "example.com:8080" << true;
    QTest::newRow("ftp") << "ftp://files.example.net/pub" << true;
    // Well-formed by this rule, yet the page does not add it: the rule judges the form, and adding
    // has a further check on the scheme.
    QTest::newRow("file anything") << "file://whatever at all" << true;
    QTest::newRow("no dot") << "localhost" << false;
    // The suffix is bounded on both sides: one letter is too few and five are too many, while the
    // three of "com" pass.
    QTest::newRow("one-letter suffix") << "example.c" << false;
    QTest::newRow("five-letter suffix") << "example.abcde" << false;
    QTest::newRow("space") << "exa mple.com" << false;
    QTest::newRow("unknown scheme") << "javascript://x.com" << false;
    QTest::newRow("chinese host") << QStringLiteral("例子.中国") << false;
    QTest::newRow("empty") << "" << false;
}

void TestWebSiteManager::addressRule()
{
    QFETCH(QString, url);
    QFETCH(bool, valid);
    QCOMPARE(MWebSiteManager::isValidUrl(url), valid);
}

void TestWebSiteManager::browserAddress_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("opened");
    QTest::newRow("no scheme") << "example.com" << "http://example.com";
    QTest::newRow("host with port") << "example.com:8080/x" << "http://example.com:8080/x";
    QTest::newRow("http") << "http://a.com" << "http://a.com";
    QTest::newRow("https") << "https://a.com" << "https://a.com";
    QTest::newRow("file not opened") << "file:///etc/passwd" << "";
    QTest::newRow("ftp not opened") << "ftp://a.com" << "";
}

void TestWebSiteManager::browserAddress()
{
    QFETCH(QString, stored);
    QFETCH(QString, opened);
    QCOMPARE(MWebSiteManager::browserUrl(stored), opened);
}

void TestWebSiteManager::addDuplicateRemoveAddAgain()
{
    makePage();
    type("ABC.com", QStringLiteral("字母网"));
    QCOMPARE(m_page->count(), 1);
    QCOMPARE(m_page->messageLabel()->text(), QStringLiteral("Add success!"));
    // The address typed as ABC.com is listed in lower case, which is what lets abc.COM be
    // recognised below.
    QCOMPARE(m_page->listedUrls(), QStringList{"abc.com"});
    // A shorter address inside a listed one is another site.
    type("bc.com", "bc");
    QCOMPARE(m_page->count(), 2);
    // The same site again (any case) is refused without a row.
    type("abc.COM", "again");
    QCOMPARE(m_page->count(), 2);
    QCOMPARE(storedRows(), 2);
    // Removing the first slides the second up, and the site may be added again.
    QWidget *secondRow = m_page->deleteButtons().at(1)->parentWidget();
    // Invoking the signal by name stands in for a tap, without a mouse position or the button's
    // class. The second row was fetched beforehand because the indexes shift once the first is
    // gone.
    QMetaObject::invokeMethod(m_page->deleteButtons().at(0), "clicked");
    QCOMPARE(m_page->count(), 1);
    QCOMPARE(storedRows(), 1);
    // The row moves over time, so the check is repeated while events run until y is 10, the first
    // row's place, or the waiting time is over.
    QTRY_COMPARE(secondRow->y(), 10);
    // Works only if the removal also took the address out of what the duplicate check looks at.
    type("abc.com", "back");
    QCOMPARE(m_page->count(), 2);
    QCOMPARE(storedRows(), 2);
    // The stored rows hold what the page showed, the name in Chinese included.
    MDatabaseManager db;
    QStringList rows;
    db.selectRecoderFromWebsiteFavorite(rows, "5573", "7");
    // Names are stored in another form than shown, so each is turned back before comparing. Only
    // presence is checked, not the order of the rows.
    QStringList names;
    for (const QString &row : rows)
        names << MPackageFolders::fromStoredForm(MDatabaseManager::rowField(row, 0));
    QVERIFY(!names.contains(QStringLiteral("字母网")));
    QVERIFY(names.contains("bc") && names.contains("back"));
}

void TestWebSiteManager::caseKeptBeyondTheHost_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("sameSite");    // another spelling of the same site: refused
    QTest::addColumn<QString>("otherSite");   // differs beyond the host: a site of its own
    // Scheme and host become lower case and /Math/Lesson1 keeps its capitals, so /math/lesson1
    // counts as a second site.
    QTest::newRow("path") << "HTTP://Example.COM/Math/Lesson1" << "http://example.com/Math/Lesson1"
                          << "http://EXAMPLE.com/Math/Lesson1" << "http://example.com/math/lesson1";
    QTest::newRow("query") << "www.Video.com/watch?v=AbC123" << "www.video.com/watch?v=AbC123"
                           << "WWW.VIDEO.COM/watch?v=AbC123" << "www.video.com/watch?v=abc123";
    QTest::newRow("port") << "https://Kids.Example.org:8080/A" << "https://kids.example.org:8080/A"
                          << "HTTPS://KIDS.example.org:8080/A" << "https://kids.example.org:8080/a";
    // Blanks around the address are dropped, but a slash at the end is not: abc.com/ is a site
    // apart from abc.com.
    QTest::newRow("host only") << "  ABC.com " << "abc.com" << "abc.COM" << "abc.com/";
}

void TestWebSiteManager::caseKeptBeyondTheHost()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QString, sameSite);
    QFETCH(QString, otherSite);
    makePage();
    type(typed, "one");
    QCOMPARE(m_page->listedUrls(), QStringList{kept});
    const auto labels = m_page->contentWidget()->findChildren<QLabel *>("urllabel");
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first()->text(), kept);
    type(sameSite, "same");
    QCOMPARE(m_page->count(), 1);
    type(otherSite, "other");
    QCOMPARE(m_page->count(), 2);
    // Three addresses were typed and two rows exist: the other spelling left nothing in the
    // database.
    QCOMPARE(storedRows(), 2);
    // A page opened later finds the stored address as it was typed.
    makePage();
    QVERIFY(m_page->listedUrls().contains(kept));
    QMetaObject::invokeMethod(m_page->urlAreas().first(), "clicked");
    QCOMPARE(m_catcher.opened.size(), 1);
    // Only the paths are compared, as the case of the host does not matter to a browser. The
    // reread list must also begin with the site added first, or /math/lesson1 would come out here
    // instead of /Math/Lesson1.
    QCOMPARE(m_catcher.opened.first().path(), QUrl(MWebSiteManager::browserUrl(kept)).path());
}

void TestWebSiteManager::storedRowsAndHeights()
{
    {
        MDatabaseManager db;
        // Written straight to the database before the page exists, because the page reads its rows
        // when it is made. The name needs the stored form, as the page turns it back for its
        // label.
        db.insertRecoderToWebsiteFavorite("-1", "5573", "", MPackageFolders::toStoredForm(QStringLiteral("百科")),
                                          "http://baike.example.com", "7");
        db.insertRecoderToWebsiteFavorite("-1", "5573", "", "news", "news.example.com", "7");
        // Belongs to user "8", so it must not appear in the count of 2 below.
        db.insertRecoderToWebsiteFavorite("-1", "5573", "", "other user", "other.example.com", "8");
    }
    makePage();
    QCOMPARE(m_page->count(), 2);
    QCOMPARE(m_page->contentWidget()->height(), 2 * 100 + 15);
    const auto labels = m_page->contentWidget()->findChildren<QLabel *>("namelabel");
    QStringList names;
    for (QLabel *label : labels)
        names << label->text();
    QVERIFY(names.contains(QStringLiteral("百科")));
    // The stored address with a scheme keeps out the same host without it.
    type("baike.example.com", "x");
    QCOMPARE(m_page->count(), 3);
    type("http://baike.example.com", "x");
    QCOMPARE(m_page->count(), 3);
    // An added row makes the content 80 higher, 215 + 80 = 295, though the starting sum takes 100
    // for each stored row. Removing a row takes the same 80 off again.
    QCOMPARE(m_page->contentWidget()->height(), 2 * 100 + 15 + 80);
    QMetaObject::invokeMethod(m_page->deleteButtons().last(), "clicked");
    QCOMPARE(m_page->contentWidget()->height(), 2 * 100 + 15);
}

void TestWebSiteManager::invalidAddressChangesNothing()
{
    makePage();
    type("not an address", "name");
    QCOMPARE(m_page->count(), 0);
    QCOMPARE(storedRows(), 0);
    QCOMPARE(m_page->messageLabel()->text(), QStringLiteral("URL Error!"));
    // The typed text stays so it can be corrected; after a successful adding the field goes back
    // to its hint.
    QCOMPARE(m_page->urlEdit()->text(), QStringLiteral("not an address"));
    // The hint text itself is no address either.
    m_page->urlEdit()->setText("Website (URL)");
    // The hint is real text in the field, so the address rule has to turn it down: it holds a
    // blank and no dot.
    m_page->addToSql();
    QCOMPARE(m_page->count(), 0);
}

void TestWebSiteManager::addressesTheClientDoesNotOpenAreRefused_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("file") << "file:///etc/passwd";
    QTest::newRow("file, anything after it") << "file://whatever at all";
    QTest::newRow("ftp") << "ftp://files.example.net/pub";
    QTest::newRow("stream") << "rtsp://video.example.com/live";
}

// A well-formed address that the client would never open is not kept: the page says why, and
// the typed text stays for the parent to mend.
void TestWebSiteManager::addressesTheClientDoesNotOpenAreRefused()
{
    QFETCH(QString, url);
    makePage();
    type(url, "site");
    QCOMPARE(m_page->count(), 0);
    QCOMPARE(storedRows(), 0);
    // A different message from "URL Error!", so the parent learns that the kind of address is the
    // reason and not a typing mistake.
    QCOMPARE(m_page->messageLabel()->text(), QStringLiteral("Only web pages (http or https) can be added."));
    QCOMPARE(m_page->urlEdit()->text(), url);
    // An address the client opens is still taken.
    type("https://secure.example.org/kids", "secure");
    QCOMPARE(m_page->count(), 1);
    QCOMPARE(m_page->messageLabel()->text(), QStringLiteral("Add success!"));
}

// A name holding the row separator is one name when the list is read again.
void TestWebSiteManager::nameHoldingTheSeparator()
{
    makePage();
    // The second makePage is the point: the name has to survive being stored, joined into a row
    // and split again. A bad split would also push part of the name into the address label, hence
    // the check on both labels.
    type("zoo.example.com", QStringLiteral("动物园?@?Zoo 100%"));
    makePage();
    QCOMPARE(m_page->count(), 1);
    QCOMPARE(m_page->listedUrls(), QStringList{"zoo.example.com"});
    const auto names = m_page->contentWidget()->findChildren<QLabel *>("namelabel");
    QCOMPARE(names.size(), 1);
    QCOMPARE(names.first()->text(), QStringLiteral("动物园?@?Zoo 100%"));
    const auto urls = m_page->contentWidget()->findChildren<QLabel *>("urllabel");
    QCOMPARE(urls.first()->text(), QStringLiteral("zoo.example.com"));
}

// The text fields' own menus (undo, copy, paste...) are drawn on a light background, so their
// black words can be read: the page's transparency does not reach them.
void TestWebSiteManager::fieldMenusAreReadable()
{
    makePage();
    for (QLineEdit *edit : {static_cast<QLineEdit *>(m_page->urlEdit()), static_cast<QLineEdit *>(m_page->nameEdit())}) {
        // The caller owns the menu that createStandardContextMenu returns, so it is deleted at the
        // end of each pass, before the field.
        std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
        // As a child of the field the menu comes under the style sheets above it, which is the
        // case to test. The window flags are passed along because setParent without them would
        // turn the popup into a plain child widget.
        menu->setParent(edit, menu->windowFlags());
        // The menu is never shown, so its style is applied here before the picture is taken.
        menu->ensurePolished();
        const QImage picture = menu->grab().toImage();
        QVERIFY(!picture.isNull());
        // Close to the left edge at half height, to hit the background and not a letter.
        const QColor corner = picture.pixelColor(2, picture.height() / 2);
        // Both parts are needed: a transparent pixel may carry a light colour and still let a dark
        // screen through. Lightness runs to 255.
        QVERIFY2(corner.alpha() == 255 && corner.lightness() > 200, qPrintable(corner.name(QColor::HexArgb)));
    }
}

void TestWebSiteManager::openingCallsBrowser()
{
    {
        // A file address kept by an earlier version is listed but never opened.
        MDatabaseManager db;
        // Inserted directly, since the page itself would refuse to add a file address.
        db.insertRecoderToWebsiteFavorite("-1", "5573", "", "local", "file:///etc/passwd", "7");
    }
    makePage();
    type("Example.com:8080", "port");
    type("https://secure.example.org/kids", "secure");
    QCOMPARE(m_page->count(), 3);
    const QList<QWidget *> areas = m_page->urlAreas();
    QCOMPARE(areas.size(), 3);
    ToastCatcher toasts;
    for (QWidget *area : areas)
        QMetaObject::invokeMethod(area, "clicked");
    QCOMPARE(m_catcher.opened, (QList<QUrl>{QUrl("http://example.com:8080"), QUrl("https://secure.example.org/kids")}));
    // The local file is not opened, and the parent is told so.
    const QString told = QStringLiteral("The web page could not be opened.");
    QCOMPARE(toasts.texts, QStringList{told});

    // Without a web browser on the machine no site opens: each tap is told.
    for (const char *scheme : {"http", "https"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    toasts.texts.clear();
    // With the handlers gone, openUrl turns to the platform itself, so this part expects to run
    // where no web page can be opened.
    QMetaObject::invokeMethod(areas.at(0), "clicked");
    QMetaObject::invokeMethod(areas.at(1), "clicked");
    QCOMPARE(toasts.texts, (QStringList{told, told}));
    QCOMPARE(m_catcher.opened.size(), 2);
}

void TestWebSiteManager::longRowsStayOnTheirLine_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("cut");
    QTest::newRow("short") << "https://baike.example.com/kids" << QStringLiteral("儿童百科") << false;
    QTest::newRow("long address and name")
        << "https://www.guangzhou-liwan-sunshine-primary-school.example.edu.cn/classes/grade1/class2/homework/index.html"
        << QStringLiteral("荔湾区阳光小学一年级二班的作业和班级主页，每天都有新内容") << true;
    QTest::newRow("long English name")
        << "https://kids.example.org/a/very/long/path/that/keeps/going/and/going/for/ever"
        << "Sunshine Primary School homework and class pages for grade one" << true;
}

void TestWebSiteManager::longRowsStayOnTheirLine()
{
    QFETCH(QString, url);
    QFETCH(QString, name);
    QFETCH(bool, cut);
    makePage();
    type(url, name);
    // A short second row gives the long one a neighbour, so the checks below cover both kinds on
    // one page.
    type("math.example.org", "next");
    QCOMPARE(m_page->count(), 2);
    const auto urls = m_page->contentWidget()->findChildren<QLabel *>("urllabel");
    const auto names = m_page->contentWidget()->findChildren<QLabel *>("namelabel");
    QCOMPARE(urls.size(), 2);
    QCOMPARE(names.size(), 2);
    // The rows' texts are one line each, inside their labels; a text too long ends in "…".
    for (QLabel *label : urls + names) {
        const QFontMetrics metrics = label->fontMetrics();
        QVERIFY(!label->wordWrap());
        // contentsRect leaves out the label's margins, so the text is measured against the room it
        // really has.
        QVERIFY2(metrics.horizontalAdvance(label->text()) <= label->contentsRect().width(), qPrintable(label->text()));
        QVERIFY(metrics.height() <= label->height());
    }
    // The rows are told apart by their text, so the order in which findChildren returns the labels
    // does not matter.
    QLabel *urlLabel = urls.first()->text().startsWith(QLatin1String("math")) ? urls.last() : urls.first();
    QLabel *nameLabel = names.first()->text() == QLatin1String("next") ? names.last() : names.first();
    for (const auto &[label, whole] : {std::pair<QLabel *, QString>{urlLabel, url}, {nameLabel, name}}) {
        if (cut) {
            // U+2026 is the single character "…". Without it the label must be the beginning of
            // the full text, so the cut is at the end and not in the middle.
            QVERIFY2(label->text().endsWith(QChar(0x2026)) && whole.startsWith(label->text().chopped(1)), qPrintable(label->text()));
        } else {
            QCOMPARE(label->text(), whole);
        }
    }
    // The whole address opens.
    for (QWidget *area : m_page->urlAreas())
        QMetaObject::invokeMethod(area, "clicked");
    // The area must hold the full address apart from its label: opening the shortened text would
    // lead elsewhere.
    QVERIFY(m_catcher.opened.contains(QUrl(url)));
}

void TestWebSiteManager::hints()
{
    makePage();
    QMyEdit *url = m_page->urlEdit();
    QCOMPARE(url->text(), QStringLiteral("Website (URL)"));
    // The focus signals are emitted by hand, so this test does not depend on the window really
    // getting the focus.
    emit url->focusIn();
    QVERIFY(url->text().isEmpty());
    emit url->focusOut();
    QCOMPARE(url->text(), QStringLiteral("Website (URL)"));
    url->setText("kids.example.com");
    emit url->focusOut();
    QCOMPARE(url->text(), QStringLiteral("kids.example.com"));
    // An untouched name field gives its hint as the name.
    m_page->addToSql();
    const auto labels = m_page->contentWidget()->findChildren<QLabel *>("namelabel");
    QCOMPARE(labels.size(), 1);
    // The hint counts as a name, while the address hint is refused as an address.
    QCOMPARE(labels.first()->text(), QStringLiteral("Website Name"));
    QCOMPARE(url->text(), QStringLiteral("Website (URL)"));
}

// A field showing its hint when the language changes shows it in the new language and still
// clears when tapped; what was typed (Chinese too) stays and is stored as typed.
void TestWebSiteManager::hintsFollowALanguageChange()
{
    LanguageSwitch language;
    QVERIFY(language.load());
    makePage();
    QMyEdit *url = m_page->urlEdit();
    QMyEdit *name = m_page->nameEdit();
    // The pupil is in the name field: the address field shows its hint.
    QCoreApplication::processEvents();
    // Events are processed before and after the move, so the focus change has taken effect and the
    // address field shows its hint again before it is compared.
    name->setFocus();
    QCoreApplication::processEvents();
    QCOMPARE(url->text(), QStringLiteral("Website (URL)"));
    name->setText(QStringLiteral("儿童乐园"));
    language.chinese();
    QCOMPARE(url->text(), QStringLiteral("网址 (URL)"));
    QCOMPARE(name->text(), QStringLiteral("儿童乐园"));
    // Clearing depends on the field still knowing its text as a hint, so the hint it compares with
    // has to change along with the language.
    emit url->focusIn();
    QVERIFY(url->text().isEmpty());
    emit url->focusOut();
    QCOMPARE(url->text(), QStringLiteral("网址 (URL)"));
    language.english();
    QCOMPARE(url->text(), QStringLiteral("Website (URL)"));
    language.chinese();
    // Set without a focus change, so the text has to be taken as typed although the field was
    // showing its hint a moment before.
    url->setText(QStringLiteral("kids.example.com"));
    m_page->addToSql();
    QCOMPARE(m_page->listedUrls(), QStringList{"kids.example.com"});
    const auto labels = m_page->contentWidget()->findChildren<QLabel *>("namelabel");
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first()->text(), QStringLiteral("儿童乐园"));
    // Both fields show their hints again, and follow the next change.
    QCOMPARE(name->text(), QStringLiteral("网站名称"));
    // Adding put the Chinese hints back, and these must follow the language just as the first ones
    // did.
    language.english();
    QCOMPARE(url->text(), QStringLiteral("Website (URL)"));
    QCOMPARE(name->text(), QStringLiteral("Website Name"));
    emit name->focusIn();
    QVERIFY(name->text().isEmpty());
}

// Creates the application object the widgets need and runs the private slots. The moc include
// after it is required because classes with Q_OBJECT are declared in this source file.
QTEST_MAIN(TestWebSiteManager)
#include "tst_websitemanager.moc"
