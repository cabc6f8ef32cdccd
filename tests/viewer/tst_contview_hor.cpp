/*
 * Lays out sample articles in a ContView_hor and checks which page style, columns, pages, view
 * positions, texts and pictures come out. A test sets up a window of known size, builds a layout
 * in it and calls showItem; the rest of a long article is then laid out in slices on the event
 * loop, so a test either waits for isLayoutDone or looks at the state in between. Layouts are
 * compared as lists of text lines, one per shown view. The window settings, font size, random
 * seed, guess switch and article clock are shared by the whole program, so they must be set before
 * the layout that depends on them.
 */
#include "contarticledata.h"
#include "contglobals.h"
#include "contview_hor.h"
#include "contviewmanment.h"
#include "conttitlebar.h"
#include "conttypewidget.h"
#include "cvimgview.h"
#include "layoutmanager_cv.h"
#include "mylistview_hor.h"
#include "mytextwid.h"
#include "testworkdir.h"
#include "touchinput.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTranslator>
#include <QScrollBar>
#include <QtTest>

#include <functional>

// The book layout: page styles and columns, the cover picture, pictures shrunk or moved, text
// continued across columns and pages, the page label, and a second item.
class TestContViewHor : public QObject
{
    Q_OBJECT

private:
    // Made in initTestCase and deleted in cleanupTestCase, so the cover picture saved there serves
    // the tests in between.
    TestWorkDir *m_dir = nullptr;

    // The rising number makes the sentences differ from each other, so a piece that is lost,
    // doubled or swapped at a cut between views changes the joined text. The result is cut to
    // exactly the asked length, often in the middle of a sentence, and 0 gives an empty text.
    static QString longText(int characters)
    {
        QString text;
        int i = 0;
        while (text.size() < characters)
            text += QString::fromUtf8("第%1句：小朋友们在公园里读书，Reading is fun. ").arg(i++);
        return text.left(characters);
    }

    // Callers keep the result in a local variable, because showItem takes a pointer to it.
    static ContItemInfo item(const QString &html, const QString &title = QString::fromUtf8("春天的公园"))
    {
        ContItemInfo i;
        i.setValue(ContItemInfo::Title, title);
        i.setValue(ContItemInfo::CatName, QString::fromUtf8("自然"));
        i.setValue(ContItemInfo::ComeFrom, QStringLiteral("Sample"));
        i.setValue(ContItemInfo::TextContent, html);
        return i;
    }

    // Keeps the order of the pool, which textContinuesExactly relies on when it joins the texts:
    // the views must stand in the pool in reading order. isHidden looks at the view's own state,
    // so a view counts as shown even while a parent is not on the screen.
    template<typename View>
    static QList<View *> shown(const QList<View *> &pool)
    {
        QList<View *> visible;
        for (View *view : pool)
            if (!view->isHidden())
                visible << view;
        return visible;
    }
    static QList<MyTextWid *> shownTexts(const ContView_hor &layout) { return shown(layout.textViews()); }
    static QList<CvImgView *> shownPictures(const ContView_hor &layout) { return shown(layout.imageViews()); }

    // The text the reducer makes of html, for comparing with what the views show.
    static QString reducedText(const QString &html)
    {
        // Joins the items' texts without a separator, just as textContinuesExactly joins the
        // views' texts. The two can then be compared wherever the cuts fall.
        LayoutManager_cv manager(nullptr);
        manager.setPageSize(QPoint(1200, 720));
        manager.parseHtml(html, 2);
        QString text;
        for (const LayoutItem &i : manager.itemList())
            text += i.text;
        return text;
    }

    // Everything the pass decides: style, columns, pages and each shown view's place, size and
    // text.
    static QStringList layoutOf(const ContView_hor &layout)
    {
        // The style line comes first, then the texts, then the pictures, so a picture's line does
        // not tell its place among the texts. The article text is added with + after the numbers
        // are filled in, so a percent sign in it is not taken for a placeholder.
        QStringList out;
        out << QStringLiteral("style %1 columns %2 pages %3 content %4")
                   .arg(layout.pageStyle())
                   .arg(layout.columns())
                   .arg(layout.pageCount())
                   .arg(layout.listView()->contentWidth());
        for (MyTextWid *view : shownTexts(layout)) {
            const QRect r = view->geometry();
            out << QStringLiteral("text %1,%2 %3x%4 ").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                       + view->toPlainText();
        }
        for (CvImgView *view : shownPictures(layout)) {
            const QRect r = view->geometry();
            out << QStringLiteral("picture %1,%2 %3x%4 ").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                       + view->url();
        }
        return out;
    }

    // Compares the common lines before the counts, so a failure names the first view that differs
    // and not just a different number of views. A failing QCOMPARE leaves this helper but not the
    // test that called it.
    static void compareLines(const QStringList &actual, const QStringList &expected)
    {
        for (int k = 0; k < qMin(actual.size(), expected.size()); ++k)
            QCOMPARE(actual.at(k), expected.at(k));
        QCOMPARE(actual.size(), expected.size());
    }

    // The rightmost x of a shown view, -1 with none.
    static int lastViewX(const ContView_hor &layout)
    {
        // Callers divide the result by 1200 to get a page. In integer division -1 / 1200 is 0, so
        // after dividing, no views at all look the same as views on page 0.
        int last = -1;
        for (MyTextWid *view : shownTexts(layout))
            last = qMax(last, view->x());
        for (CvImgView *view : shownPictures(layout))
            last = qMax(last, view->x());
        return last;
    }

    // Pages count from 0 and are 1200 pixels wide here, so this fits just the tests with a 1200
    // pixel window. For example, a view at x 1800, in the right column of the second page, gives
    // 1800 / 1200 = 1. Views without text do not count.
    static bool hasTextOnPage(const ContView_hor &layout, int page)
    {
        for (MyTextWid *view : shownTexts(layout))
            if (view->x() / 1200 == page && !view->toPlainText().isEmpty())
                return true;
        return false;
    }

    // Lets due zero-timers and deferred deletes run, without waiting for real time.
    static void spinEvents()
    {
        // Handling one event may post the next, hence the many rounds. Deferred deletes are sent
        // by hand because processEvents, called outside a running event loop, leaves them waiting.
        for (int k = 0; k < 50; ++k) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Hands the event straight to the list, so neither focus nor an active window is needed, and
    // the turn has begun when this returns.
    static void pressKey(ContView_hor &layout, Qt::Key key)
    {
        QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier);
        layout.listView()->handleKey(&event);
    }

    // The number keeps the addresses apart: 3 pictures give many0, many1 and many2. The 500
    // characters before each picture spread them over several pages.
    static QString picturesHtml(int pictures)
    {
        QString html;
        for (int i = 0; i < pictures; ++i)
            html += "<p>" + longText(500) + QStringLiteral("</p><img src=\"http://h/many%1.png\" width=\"400\" height=\"200\">").arg(i);
        return html;
    }

    // The layouts of an item with the random styles of seeds 1 to 5, each once its pass has
    // ended; drive acts on the layout right after showItem.
    QStringList layoutsOfSeeds(QWidget &window, ContItemInfo &i, const std::function<void(ContView_hor &)> &drive)
    {
        // One layout serves all five seeds, so later rounds also show that nothing of the previous
        // item stays in the reused views.
        ContView_hor layout(&window);
        layout.setPicDir(m_dir->path());
        layout.show();
        QStringList out;
        for (quint32 seed = 1; seed < 6; ++seed) {
            // The seed must be set right before showItem, which draws the random style. Two runs
            // with the same seeds then get the same styles and can be compared line by line.
            contSeedRandom(seed);
            layout.showItem(&i);
            drive(layout);
            // QVERIFY cannot be used here, since it returns without a value. A timeout therefore
            // hands back a one-line list in place of the layouts. The wait runs the event loop,
            // which is what lets the pending slices go on.
            if (!QTest::qWaitFor([&layout] { return layout.isLayoutDone(); }))
                return QStringList{QStringLiteral("layout not done")};
            out << layoutOf(layout);
        }
        return out;
    }

    // The settings of the window are applied before a layout is built in it. A test must declare
    // its Stage before the layout: locals are destroyed in reverse order, so the layout goes
    // first. The other way round, the window would delete a child that lives on the stack. By the
    // tests below, layout type 1 gives style 4, type 2 gives style 5, and type 0 draws a style
    // from 0 to 3.
    struct Stage {
        explicit Stage(int width, int layoutType)
        {
            window.resize(width, 720);
            contApplyWindow(window.size(), layoutType);
            window.show();
        }
        QWidget window;
    };

private slots:
    void initTestCase()
    {
        m_dir = new TestWorkDir;
        QImage picture(QSize(600, 400), QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(m_dir->filePath("httphcover.png"), "PNG"));
    }

    void cleanupTestCase() { delete m_dir; }

    void coverFillsTheLeftHalf()
    {
        // A picture at the start of the article becomes the cover: it takes half of the 1200
        // pixels and the full height of 720, whatever its own 600 by 400 says. The title bar and
        // the text share the right half, so both start at x 600 and the text begins right below
        // the title.
        Stage stage(1200, 2);
        ContView_hor layout(&stage.window);
        layout.setPicDir(m_dir->path());
        layout.show();
        ContItemInfo i = item("<img src=\"http://h/cover.png\" width=\"600\" height=\"400\"><p>" + longText(600) + "</p>");
        layout.showItem(&i);
        QCOMPARE(layout.pageStyle(), 5);
        const QList<CvImgView *> pictures = shownPictures(layout);
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(pictures.first()->geometry(), QRect(0, 0, 600, 720));
        QVERIFY(pictures.first()->hasPicture());
        QCOMPARE(layout.titleBar()->x(), 600);
        QCOMPARE(layout.titleBar()->width(), 600);
        const QList<MyTextWid *> texts = shownTexts(layout);
        QVERIFY(!texts.isEmpty());
        QCOMPARE(texts.first()->x(), 600);
        QCOMPARE(texts.first()->y(), layout.titleBar()->height());
    }

    void pictureShrunkInPlaceOrMoved_data()
    {
        // The rows cover the three outcomes: a tall picture high in the column is shrunk where it
        // stands, a picture low in the column moves to the top of the next one, and a tall picture
        // low in the column is both moved and shrunk.
        QTest::addColumn<bool>("lowInColumn");
        QTest::addColumn<int>("pictureHeight");
        QTest::newRow("tall picture high in the column") << false << 2000;
        QTest::newRow("picture low in the column") << true << 300;
        QTest::newRow("tall picture low in the column") << true << 2000;
    }

    void pictureShrunkInPlaceOrMoved()
    {
        // The text is first laid out alone to learn where it ends, and then again with the picture
        // behind it. The expected place is worked out from that measured end, so the test does not
        // depend on the size of the font.
        QFETCH(bool, lowInColumn);
        QFETCH(int, pictureHeight);
        Stage stage(1200, 1);
        ContView_hor layout(&stage.window);
        layout.setPicDir(m_dir->path());
        layout.show();
        const int H = 720;
        const QString picture = QStringLiteral("<img src=\"http://h/p.png\" width=\"500\" height=\"%1\">").arg(pictureHeight);
        // Grow the text until it ends in the lowest third of its column, still in one view.
        int characters = 20;
        int textBottom = 0;
        for (; characters < 2000; characters += 20) {
            ContItemInfo probe = item("<p>" + longText(characters) + "</p>");
            layout.showItem(&probe);
            const QList<MyTextWid *> texts = shownTexts(layout);
            QCOMPARE(texts.size(), 1);
            textBottom = texts.first()->y() + texts.first()->height();
            // For a picture high in the column the first probe of 20 characters will do. Otherwise
            // the text must end below 720 - 240 = 480.
            if (!lowInColumn || textBottom > H - H / 3)
                break;
        }
        ContItemInfo i = item("<p>" + longText(characters) + "</p>" + picture);
        layout.showItem(&i);
        const QList<CvImgView *> pictures = shownPictures(layout);
        QCOMPARE(pictures.size(), 1);
        CvImgView *view = pictures.first();
        // Both columns of the first page start below the title bar, so a moved picture has this
        // top too.
        const int columnTop = layout.titleBar()->y() + layout.titleBar()->height();
        const int y = lowInColumn ? columnTop : textBottom;
        // The height left for the picture: down to the footer, less a gap of 10 pixels.
        const int room = H - y - layout.footerHeight() - 10;
        QCOMPARE(view->y(), y);
        QCOMPARE(view->x(), (lowInColumn ? 600 : 0) + (600 - view->width()) / 2);
        QCOMPARE(view->height(), qMin(pictureHeight, room));
        // Shrinking keeps the proportions. With a room of 500, say, a picture of 500 by 2000
        // becomes 500 * 500 / 2000 = 125 wide and 500 high, and stands at (600 - 125) / 2 = 237 in
        // its column. The 300 high picture keeps its size and, moved to the second column, stands
        // at 600 + 50 = 650.
        QCOMPARE(view->width(), pictureHeight > room ? 500 * room / pictureHeight : 500);
    }

    void textContinuesExactly_data()
    {
        // The style column is the style the row needs, not a setting: with layout type 0 the test
        // searches for a seed that draws it. A font size of 0 leaves the size as it is.
        QTest::addColumn<int>("layoutType");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("fontSize");
        QTest::newRow("past a column") << 1 << 4 << "<p>" + longText(1500) + "</p>" << 0;
        QTest::newRow("5000 characters") << 1 << 4 << "<p>" + longText(5000) + "</p>" << 0;
        QTest::newRow("first 2000 fit, the rest goes on") << 1 << 4 << "<p>" + longText(2300) + "</p>" << 7;
        QTest::newRow("beside the title panel") << 0 << 3 << "<p>" + longText(4000) + "</p><p>end</p>" << 0;
        QTest::newRow("narrow column style") << 0 << 2 << "<p>" + longText(3000) + "</p>" << 0;
        QTest::newRow("cover then text") << 2 << 5 << "<img src=\"http://h/cover.png\"><p>" + longText(3000) + "</p>" << 0;
    }

    void textContinuesExactly()
    {
        QFETCH(int, layoutType);
        QFETCH(int, style);
        QFETCH(QString, html);
        QFETCH(int, fontSize);
        Stage stage(1200, layoutType);
        // Set after Stage has applied the window and before the layout is built, so that the
        // layout measures its text with this size.
        if (fontSize > 0)
            g_contFontSize = fontSize; // small print: a whole 2000 characters fit in a column
        ContView_hor layout(&stage.window);
        layout.setPicDir(m_dir->path());
        layout.show();
        ContItemInfo i = item(html);
        // Tries seeds until the wanted style comes up with two columns. If none of the 199 seeds
        // gives the style, the comparison after the loop fails.
        for (quint32 seed = 1; seed < 200; ++seed) {
            contSeedRandom(seed);
            layout.showItem(&i);
            if (layout.pageStyle() == style && layout.columns() == 2)
                break;
        }
        QCOMPARE(layout.pageStyle(), style);
        QTRY_VERIFY(layout.isLayoutDone());
        QString joined;
        // Each view must keep to the character limit, end above the footer and lie within the
        // counted pages. The joined texts must then equal the reduced text, which shows that no
        // character was lost or doubled at a cut.
        for (MyTextWid *view : shownTexts(layout)) {
            QVERIFY(view->toPlainText().size() <= ContView_hor::maxViewCharacters);
            QVERIFY(view->y() + view->height() <= 720 - layout.footerHeight());
            QVERIFY(view->x() + view->width() <= layout.pageCount() * 1200);
            joined += view->toPlainText();
        }
        QCOMPARE(joined, reducedText(html));
        QVERIFY(layout.isLayoutDone());
        // The first view must be filled right up to the limit. This shows that the limit made the
        // cut and not the end of the column, which is the case the small print is there for.
        if (fontSize > 0)
            QCOMPARE(shownTexts(layout).first()->toPlainText().size(), ContView_hor::maxViewCharacters);
    }

    // Filling a view from a guess of what its column takes must give the very views that the
    // whole text would: the same cuts, places, sizes and pages.
    void guessedFillGivesTheSameViews_data()
    {
        // These rows also serve slicedPassGivesTheWholePassViews, so a change here changes both
        // tests.
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("layoutType");
        QTest::addColumn<QString>("html");
        QTest::addColumn<int>("fontSize");
        QString paragraphs;
        for (int i = 0; i < 40; ++i) {
            // Gives paragraphs of uneven length, so the column ends fall at different places in
            // them: i = 10 gives 60 + 370 = 430 characters, i = 11 gives 60 + 407 % 400 = 67.
            paragraphs += "<p>" + longText(60 + (i * 37) % 400) + "</p>";
            // True for i = 4, 13, 22 and 31, which gives four pictures with heights of 190, 280,
            // 370 and 460. Their width of 640 is more than a 600 pixel column holds.
            if (i % 9 == 4)
                paragraphs += QStringLiteral("<img src=\"http://h/p%1.png\" width=\"640\" height=\"%2\">")
                                  .arg(i)
                                  .arg(150 + i * 10);
        }
        QString english;
        for (int i = 0; i < 300; ++i)
            english += QStringLiteral("Pupils read longer words like extraordinary and unbelievable %1. ").arg(i);
        QTest::newRow("paragraphs and pictures") << 1200 << 1 << paragraphs << 0;
        QTest::newRow("random styles, 999 px") << 999 << 0 << paragraphs << 0;
        QTest::newRow("one long paragraph") << 1200 << 1 << "<p>" + longText(9000) + "</p>" << 0;
        QTest::newRow("English words") << 1200 << 2 << "<p>" + english + "</p>" << 0;
        QTest::newRow("large print") << 1200 << 1 << paragraphs << 40;
        QTest::newRow("small print") << 1200 << 1 << "<p>" + longText(9000) + "</p>" << 7;
    }

    void guessedFillGivesTheSameViews()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, layoutType);
        QFETCH(QString, html);
        QFETCH(int, fontSize);
        Stage stage(windowWidth, layoutType);
        if (fontSize > 0)
            g_contFontSize = fontSize;
        ContItemInfo i = item(html);
        // The switch is static and applies to layouts made later as well, so it is set back to
        // true before returning. Both runs make a new layout and go through the same seeds, which
        // leaves the way of filling as the one difference between them.
        auto views = [&](bool guess) {
            ContView_hor::setGuessFill(guess);
            const QStringList out = layoutsOfSeeds(stage.window, i, [](ContView_hor &) {});
            ContView_hor::setGuessFill(true);
            return out;
        };
        const QStringList whole = views(false);
        const QStringList guessed = views(true);
        QCOMPARE(guessed.size(), whole.size());
        for (int k = 0; k < whole.size(); ++k)
            QCOMPARE(guessed.at(k), whole.at(k));
    }

    void laterPagesStartAtTen()
    {
        Stage stage(1200, 1);
        ContView_hor layout(&stage.window);
        layout.show();
        ContItemInfo i = item("<p>" + longText(6000) + "</p>");
        layout.showItem(&i);
        QTRY_VERIFY(layout.isLayoutDone());
        QVERIFY(layout.pageCount() >= 2);
        // Stays at INT_MAX if no view stands on the second page, and the comparison with 10 then
        // fails instead of passing unnoticed.
        int topOnPageOne = INT_MAX;
        int lastX = 0;
        for (MyTextWid *view : shownTexts(layout)) {
            if (view->x() >= 1200 && view->x() < 2400)
                topOnPageOne = qMin(topOnPageOne, view->y());
            lastX = qMax(lastX, view->x());
        }
        // The second page has no title bar, so its highest view starts 10 pixels from the top.
        QCOMPARE(topOnPageOne, 10);
        // No empty page at the end.
        QCOMPARE(lastX / 1200, layout.pageCount() - 1);
    }

    void threeColumnsOnlyFromAThousandPixels_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("threeSeen");
        QTest::newRow("999") << 999 << false;
        QTest::newRow("1000") << 1000 << true;
    }

    void threeColumnsOnlyFromAThousandPixels()
    {
        // The style is random with layout type 0, so one item is shown with 60 seeds. At 1000
        // pixels three columns must turn up at least once, at 999 not at all. The column width is
        // a whole number: 999 / 2 = 499, and 1000 / 3 = 333.
        QFETCH(int, width);
        QFETCH(bool, threeSeen);
        Stage stage(width, 0);
        ContView_hor layout(&stage.window);
        layout.show();
        ContItemInfo i = item("<p>short</p>");
        bool three = false;
        for (quint32 seed = 1; seed <= 60; ++seed) {
            contSeedRandom(seed);
            layout.showItem(&i);
            QVERIFY(layout.pageStyle() >= 0 && layout.pageStyle() <= 3);
            three = three || layout.columns() == 3;
            QCOMPARE(layout.columnWidth(), width / layout.columns());
        }
        QCOMPARE(three, threeSeen);
    }

    void pageLabelFollowsTheList()
    {
        Stage stage(1200, 1);
        ContView_hor layout(&stage.window);
        layout.show();
        ContItemInfo i = item("<p>" + longText(9000) + "</p>");
        layout.showItem(&i);
        QTRY_VERIFY(layout.isLayoutDone());
        const int pages = layout.pageCount();
        QVERIFY(pages >= 3);
        QCOMPARE(layout.pageLabel()->text(), QStringLiteral("1/%1").arg(pages));
        // The signals are emitted by hand, so the list does not move and just the label's reading
        // of the arguments is tested. With 1 as second argument, a first argument of 2 reads as
        // page 2; with -1, a first argument of 1 reads as page 2 too.
        emit layout.listView()->nextPage_signals(2, 1);
        QCOMPARE(layout.pageLabel()->text(), QStringLiteral("2/%1").arg(pages));
        emit layout.listView()->nextPage_signals(1, -1);
        QCOMPARE(layout.pageLabel()->text(), QStringLiteral("2/%1").arg(pages));
        QCOMPARE(layout.listView()->contentWidth(), pages * 1200);
    }

    void secondItemStartsAfresh()
    {
        // The first item needs at least three pages, so that pages, views or width left over from
        // it would show in the second. The second is short enough to be complete when showItem
        // returns, so its results are checked without waiting.
        Stage stage(1200, 1);
        ContView_hor layout(&stage.window);
        layout.show();
        ContItemInfo first = item("<p>" + longText(9000) + "</p>");
        layout.showItem(&first);
        QTRY_VERIFY(layout.isLayoutDone());
        QVERIFY(layout.pageCount() >= 3);
        ContItemInfo second = item(QString::fromUtf8("<p>短短的一段。</p>"), QStringLiteral("Second"));
        layout.showItem(&second);
        QCOMPARE(layout.pageCount(), 1);
        QCOMPARE(layout.listView()->contentWidth(), 1200);
        QCOMPARE(layout.pageLabel()->text(), QStringLiteral("1/1"));
        const QList<MyTextWid *> texts = shownTexts(layout);
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts.first()->toPlainText(), QString::fromUtf8("短短的一段。"));
        QCOMPARE(layout.titleBar()->title(), QStringLiteral("Second"));
    }

    void rightBadgeKeepsClearOfTheCloseButton()
    {
        Stage stage(1200, 0);
        ContView_hor layout(&stage.window);
        layout.setTopRightInset(64);
        layout.show();
        ContItemInfo i = item("<p>text</p>");
        int rightSeen = 0;
        // The side of the badge is random, so 40 seeds are tried and the place is checked when it
        // stands on the right. Its right edge must then be at 1200 - 64 = 1136.
        for (quint32 seed = 1; seed <= 40; ++seed) {
            contSeedRandom(seed);
            layout.showItem(&i);
            if (layout.typeWidget()->isRightAligned()) {
                ++rightSeen;
                QCOMPARE(layout.typeWidget()->x() + layout.typeWidget()->width(), 1200 - 64);
            }
        }
        // Without this the test would pass even if no seed had put the badge on the right.
        QVERIFY(rightSeen > 0);
    }

    void emptyItemGivesOnePage()
    {
        // An item with no values set still counts as one page, and its layout is complete when
        // showItem returns, with nothing left for the event loop.
        Stage stage(1200, 1);
        ContView_hor layout(&stage.window);
        layout.show();
        ContItemInfo empty;
        layout.showItem(&empty);
        QCOMPARE(layout.pageCount(), 1);
        QVERIFY(shownTexts(layout).isEmpty());
        QVERIFY(layout.isLayoutDone());
    }

    // The first two pages stand when showItem returns; the rest follows on the event loop and
    // the count shows once known.
    void firstPagesAtOnceTheRestLater()
    {
        Stage stage(1200, 1);
        ContView_hor layout(&stage.window);
        layout.show();
        // The text must need more than two pages, or the layout would already be done on return
        // and the checks of the state in between would have nothing to look at.
        ContItemInfo i = item("<p>" + longText(12000) + "</p>");
        layout.showItem(&i);
        QVERIFY(!layout.isLayoutDone());
        QVERIFY(hasTextOnPage(layout, 0));
        QVERIFY(hasTextOnPage(layout, 1));
        // The furthest view stands at an x from 1200 to 2399: the second page is filled and the
        // third not yet begun. The content is two pages wide to match, so the list cannot scroll
        // into an empty page.
        QCOMPARE(lastViewX(layout) / 1200, 1);
        QCOMPARE(layout.listView()->contentWidth(), 2 * 1200);
        QCOMPARE(layout.pageLabel()->text(), ContView_hor::tr("Page %1").arg(1));
        QTRY_VERIFY(layout.isLayoutDone());
        QVERIFY(layout.pageCount() >= 5);
        QCOMPARE(layout.pageLabel()->text(), QStringLiteral("1/%1").arg(layout.pageCount()));
        QCOMPARE(lastViewX(layout) / 1200, layout.pageCount() - 1);
    }

    // A language change while the pass still runs: the page label and the header's time are
    // written in the new language (the time with its number), the title, panel colour and
    // the pass stay. Only the language events are delivered, so the slices wait meanwhile.
    void languageChangeWhileLayingOut()
    {
        QTranslator chinese;
        QVERIFY(chinese.load(QStringLiteral(":/tr/doruv3/zh.qm")));
        const auto deliver = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange); };
        // The item's time is made while the clock stands at 9:40, and 9:40 - 9:05 gives 35
        // minutes.
        ContArticleData::setClock(QDateTime(QDate(2026, 12, 16), QTime(9, 40)));
        const qint64 then = QDateTime(QDate(2026, 12, 16), QTime(9, 5)).toSecsSinceEpoch();
        ContItemInfo i = ContViewManment::itemOf(QStringLiteral("{\"data\":{\"add_time\":%1}}").arg(then));
        // The clock moves on before the language changes. A time worked out afresh would now be
        // 11:00 - 9:05 = 115 minutes, so the 35 expected below shows that the number was kept and
        // just its words were translated.
        ContArticleData::setClock(QDateTime(QDate(2026, 12, 16), QTime(11, 0)));
        i.setValue(ContItemInfo::Title, QString::fromUtf8("春天的公园"));
        i.setValue(ContItemInfo::ComeFrom, QStringLiteral("Sample"));
        i.setValue(ContItemInfo::TextContent, "<p>" + longText(12000) + "</p>");
        Stage stage(1200, 1);
        ContView_hor layout(&stage.window);
        layout.show();
        layout.showItem(&i);
        QVERIFY(!layout.isLayoutDone());
        QCOMPARE(layout.pageLabel()->text(), QStringLiteral("Page 1"));
        QCOMPARE(layout.titleBar()->time(), QStringLiteral("35Minutes ago"));
        const QString title = layout.titleBar()->title();
        const QColor colour = layout.titleBar()->color();

        QCoreApplication::installTranslator(&chinese);
        deliver();
        QVERIFY(!layout.isLayoutDone());
        QCOMPARE(layout.pageLabel()->text(), QString::fromUtf8("第 1 页"));
        QCOMPARE(layout.titleBar()->time(), QString::fromUtf8("35分钟前"));
        QCOMPARE(layout.titleBar()->title(), title);
        QCOMPARE(layout.titleBar()->color(), colour);
        QTRY_VERIFY(layout.isLayoutDone());
        // With the pass done, the label holds numbers and no words, so it must read the same after
        // the translator is removed.
        const QString count = QStringLiteral("1/%1").arg(layout.pageCount());
        QCOMPARE(layout.pageLabel()->text(), count);

        QCoreApplication::removeTranslator(&chinese);
        deliver();
        QCOMPARE(layout.pageLabel()->text(), count);
        QCOMPARE(layout.titleBar()->time(), QStringLiteral("35Minutes ago"));
        // The clock is static, so the 11:00 set above must not stay in force for the tests that
        // follow.
        ContArticleData::setClock(QDateTime());
    }

    // Laid out in slices, with turns in between or not, or finished at once: the very views of
    // one whole pass.
    void slicedPassGivesTheWholePassViews_data() { guessedFillGivesTheSameViews_data(); }

    void slicedPassGivesTheWholePassViews()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, layoutType);
        QFETCH(QString, html);
        QFETCH(int, fontSize);
        Stage stage(windowWidth, layoutType);
        if (fontSize > 0)
            g_contFontSize = fontSize;
        ContItemInfo i = item(html);
        enum Mode { AtOnce, Sliced, TurningMeanwhile };
        auto views = [&](Mode mode) {
            return layoutsOfSeeds(stage.window, i, [mode](ContView_hor &layout) {
                // AtOnce ends the pass before any event runs, and its result is the measure for
                // the other two. Sliced does nothing here: the wait in layoutsOfSeeds lets the
                // slices run. TurningMeanwhile turns three pages and handles events between the
                // turns, so the order in which the parts are laid out is mixed.
                if (mode == AtOnce)
                    layout.finishLayout();
                for (int turn = 0; mode == TurningMeanwhile && turn < 3; ++turn) {
                    pressKey(layout, Qt::Key_Right);
                    TouchInput::finishTimeLines(&layout);
                    QCoreApplication::processEvents();
                }
            });
        };
        const QStringList whole = views(AtOnce);
        compareLines(views(Sliced), whole);
        compareLines(views(TurningMeanwhile), whole);
    }

    // A turn to a page not laid out yet lays out up to the page after it before the turn
    // shows anything: no empty page, and the next turn is possible at once.
    void turningAheadLaysOutAtOnce()
    {
        // The text must be long enough that the pass is still running before the fourth turn.
        // Pages count from 0 here and from 1 in the label. The first turn must give text on pages
        // 1 and 2, a content width of at least 3 * 1200 = 3600, the label "Page 2" and, once the
        // movement has ended, a scroll value of 1200.
        Stage stage(1200, 1);
        ContView_hor layout(&stage.window);
        layout.show();
        ContItemInfo i = item("<p>" + longText(20000) + "</p>");
        layout.showItem(&i);
        for (int page = 1; page <= 4; ++page) {
            QVERIFY(!layout.isLayoutDone());
            pressKey(layout, Qt::Key_Right);
            // Checked between the key and finishTimeLines, while the list may still be moving: the
            // text has to be there before the turn ends.
            QVERIFY(hasTextOnPage(layout, page));
            QVERIFY(hasTextOnPage(layout, page + 1));
            QVERIFY(layout.listView()->contentWidth() >= (page + 2) * 1200);
            QCOMPARE(layout.pageLabel()->text(), ContView_hor::tr("Page %1").arg(page + 1));
            TouchInput::finishTimeLines(&layout);
            QCOMPARE(layout.listView()->horizontalScrollBar()->value(), page * 1200);
        }
        QTRY_VERIFY(layout.isLayoutDone());
        QCOMPARE(layout.pageLabel()->text(), QStringLiteral("5/%1").arg(layout.pageCount()));
    }

    // Pictures of the first pages are asked for when showItem returns, the others as they are
    // placed; each address once.
    void picturesAskedForOnce()
    {
        Stage stage(1200, 1);
        ContView_hor layout(&stage.window);
        layout.setPicDir(m_dir->path());
        layout.show();
        // The spy must exist before showItem, because the first request is sent during that call.
        QSignalSpy asked(&layout, &ContViewParent::downImgs_signals);
        // This gives 31 pictures with 30 addresses: many0 is on the first pages and again at the
        // very end. The totals of 30 below show that the second use is not asked for again.
        ContItemInfo i = item(picturesHtml(30) + "<img src=\"http://h/many0.png\">");
        layout.showItem(&i);
        QVERIFY(!layout.isLayoutDone());
        QCOMPARE(asked.count(), 1);
        const QStringList first = asked.first().at(0).toStringList();
        QVERIFY(!first.isEmpty());
        // Fewer than 30 shows that the later pictures were not asked for in advance. The loop
        // after it checks the other side: the address of each picture already shown is in the
        // first request.
        QVERIFY(first.size() < 30);
        for (CvImgView *view : shownPictures(layout))
            QVERIFY2(first.contains(view->url()), qPrintable(view->url()));
        QTRY_VERIFY(layout.isLayoutDone());
        QStringList all;
        for (const QList<QVariant> &call : qAsConst(asked))
            all += call.at(0).toStringList();
        QCOMPARE(all.size(), 30);
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), 30);
    }

    // Pending slices end with a new item, a quit, a resize or the view's end; none runs on a
    // view that is gone or places views of an earlier item.
    void pendingSlicesCancelled_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::newRow("new item") << "new item";
        QTest::newRow("quitting") << "quitting";
        QTest::newRow("resize") << "resize";
        QTest::newRow("deleted") << "deleted";
    }

    void pendingSlicesCancelled()
    {
        QFETCH(QString, cause);
        Stage stage(1200, 1);
        ContItemInfo i = item("<p>" + longText(20000) + "</p>");
        QStringList whole;
        {
            // The reference is finished at the full size and destroyed with its block, so it
            // shares no views with the layout under test. The resize case compares its lines with
            // it.
            ContView_hor reference(&stage.window);
            reference.show();
            reference.showItem(&i);
            reference.finishLayout();
            whole = layoutOf(reference);
        }
        // A QPointer becomes null when its object is deleted. That makes the check in the deleted
        // case possible, and the delete at the end of the test then does nothing.
        QPointer<ContView_hor> layout = new ContView_hor(&stage.window);
        layout->show();
        layout->showItem(&i);
        QVERIFY(!layout->isLayoutDone());
        if (cause == "new item") {
            ContItemInfo second = item(QString::fromUtf8("<p>短短的一段。</p>"), QStringLiteral("Second"));
            layout->showItem(&second);
            QVERIFY(layout->isLayoutDone());
            spinEvents(); // any stray slice of the first item would run now
            QCOMPARE(shownTexts(*layout).size(), 1);
            QCOMPARE(layout->pageCount(), 1);
            QCOMPARE(layout->pageLabel()->text(), QStringLiteral("1/1"));
        } else if (cause == "quitting") {
            // Quitting makes isLayoutDone true although the rest was never placed, so here done
            // means that nothing is pending. The count of views must stay the same even after more
            // events.
            const int placed = shownTexts(*layout).size();
            layout->setQuitting(true);
            QTRY_VERIFY(layout->isLayoutDone());
            spinEvents();
            QCOMPARE(shownTexts(*layout).size(), placed);
        } else if (cause == "resize") {
            // The rest is laid out at once at the size the item was started with.
            layout->resize(1000, 600);
            QVERIFY(layout->isLayoutDone());
            compareLines(layoutOf(*layout), whole);
        } else {
            // The slices are still pending at this moment. If one outlived the view, it would run
            // in spinEvents on freed memory.
            delete layout;
            spinEvents();
            QVERIFY(layout.isNull());
        }
        delete layout;
    }

    // The pupil closes the window or turns pages with the keys while the rest is laid out.
    void windowWhileSlicesRun()
    {
        // No Stage is used: ContViewManment is given the layout type as an argument. The window
        // must be active, because the keys are sent to it as real key events and not handed to the
        // list as in pressKey.
        QWidget stage;
        stage.resize(1200, 720);
        stage.show();
        stage.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&stage));
        // The window deletes itself after close, which the QPointer makes visible, so the test
        // must not delete it.
        QPointer<ContViewManment> window = new ContViewManment(m_dir->path(), 1, &stage);
        window->showText("<p>" + longText(20000) + "</p>");
        auto *layout = qobject_cast<ContView_hor *>(window->layout());
        QVERIFY(layout);
        QVERIFY(!layout->isLayoutDone());
        QTest::keyRelease(window, Qt::Key_Right);
        TouchInput::finishTimeLines(window);
        QCOMPARE(layout->listView()->horizontalScrollBar()->value(), 1200);
        QTest::keyRelease(window, Qt::Key_Right);
        TouchInput::finishTimeLines(window);
        QCOMPARE(layout->listView()->horizontalScrollBar()->value(), 2400);
        QVERIFY(hasTextOnPage(*layout, 2));
        QTRY_VERIFY(layout->isLayoutDone());
        QCOMPARE(layout->pageLabel()->text(), QStringLiteral("3/%1").arg(layout->pageCount()));

        // The test goes on with the same layout pointer, so the window has to keep its layout for
        // a second text. The new text starts a new pass, and the window is closed in the middle of
        // it.
        window->showText("<p>" + longText(20000) + "</p>");
        QVERIFY(!layout->isLayoutDone());
        QVERIFY(window->close());
        // The delete comes through the event loop and not within close, hence the wait. The events
        // after it would run any slice left over from the closed view.
        QTRY_VERIFY(window.isNull());
        spinEvents();
    }

    void arrowKeysTurnPagesOfTheWindow()
    {
        QWidget stage;
        stage.resize(1200, 720);
        auto *other = new QPushButton(QStringLiteral("other"), &stage);
        stage.show();
        stage.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&stage));
        // The button gets the focus first, so the check below shows that the reader took the focus
        // over by itself and did not just happen to have it.
        other->setFocus();
        QPointer<ContViewManment> window = new ContViewManment(m_dir->path(), 1, &stage);
        window->showText("<p>" + longText(9000) + "</p>");
        QCOMPARE(QApplication::focusWidget(), window.data()); // the keys go to the reader
        auto *layout = qobject_cast<ContView_hor *>(window->layout());
        QVERIFY(layout);
        QTRY_VERIFY(layout->isLayoutDone());
        const int pages = layout->pageCount();
        QVERIFY(pages >= 2);
        QTest::keyRelease(window, Qt::Key_Right);
        TouchInput::finishTimeLines(window);
        QCOMPARE(layout->pageLabel()->text(), QStringLiteral("2/%1").arg(pages));
        QCOMPARE(layout->listView()->horizontalScrollBar()->value(), 1200);
        QTest::keyRelease(window, Qt::Key_Left);
        TouchInput::finishTimeLines(window);
        QCOMPARE(layout->pageLabel()->text(), QStringLiteral("1/%1").arg(pages));
        // Deleted by hand because it was not closed. This must happen while stage still exists, as
        // stage would otherwise delete it as its child.
        delete window;
    }
};

// Makes the QApplication that the widgets need and runs the private slots as tests. The class has
// Q_OBJECT in a source file, so the generated moc code has to be included after it.
QTEST_MAIN(TestContViewHor)
#include "tst_contview_hor.moc"
