/*
 * Drives the article page through setArticle, which lays out the header, the text panes and the
 * pictures, and then reads the result back from the shown panes and pictures. Screens lie side by
 * side in one wide widget, so a page on screen n stands at x = -n * viewer width. Drags are sent
 * as mouse events and the running time lines are finished before a position is read. Pictures come
 * from one temporary folder, shared by the tests, so a test that adds a file there removes it
 * again.
 */
#include "childmenu.h"
#include "contview.h"
#include "languageswitch.h"
#include "myimageview.h"
#include "mytextbrowser.h"
#include "readerfont.h"
#include "testworkdir.h"
#include "touchinput.h"

#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTimeLine>
#include <QtTest>

// The article page: header types per layout mode, the column flow of long paragraphs and
// pictures, and the strip drag.
class TestContView : public QObject
{
    Q_OBJECT

private:
    // Lives from initTestCase to cleanupTestCase. It holds tall.png for the whole run, and late
    // pictures while their test runs.
    TestWorkDir *m_dir = nullptr;

    // Builds an article with fixed header texts. An entry "img:" among the paragraphs stands for a
    // picture, whose address comes from urls.
    static ContArticleData article(const QStringList &paragraphs, const QStringList &urls = {})
    {
        ContArticleData a;
        a.setIndex(0);
        a.setTitle(QString::fromUtf8("春天来了"));
        a.setCatName(QString::fromUtf8("科普"));
        a.setComeFrom(QStringLiteral("Sample"));
        a.setParagraphs(paragraphs);
        a.setPictureUrls(urls);
        return a;
    }

    // A picture that has just been downloaded into the pictures folder.
    QString arrivedPicture(const QString &name) const
    {
        QImage picture(QSize(300, 200), QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        const QString path = m_dir->filePath(name);
        // The full path, or an empty string when the picture could not be saved.
        return picture.save(path) ? path : QString();
    }

    // The sentences are numbered, so a lost, doubled or swapped piece shows when the panes are
    // joined again. left() cuts the last sentence to give the exact length.
    static QString longText(int characters)
    {
        QString text;
        int i = 0;
        while (text.size() < characters)
            text += QString::fromUtf8("第%1句话，小朋友们一起读书。").arg(i++);
        return text.left(characters);
    }

private slots:
    void initTestCase()
    {
        // Set before a page is built, since the font size decides how much text a column takes and
        // the expected layouts depend on it.
        g_articleFontSize = 25;
        m_dir = new TestWorkDir;
        // At 2000 px it is far taller than the 720 px page, so it has to be fitted to the column.
        QImage tall(QSize(300, 2000), QImage::Format_RGB32);
        tall.fill(Qt::darkCyan);
        tall.save(m_dir->filePath("tall.png"));
    }

    void cleanupTestCase() { delete m_dir; }

    void typesPerLayoutMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        // low and high are both allowed values. Equal bounds mean a fixed type, 0 to 3 a drawn
        // one.
        QTest::newRow("mode 1") << 1 << "t" << 4 << 4;
        QTest::newRow("mode 2") << 2 << "t" << 5 << 5;
        QTest::newRow("random") << 0 << "t" << 0 << 3;
        QTest::newRow("other mode is random") << 7 << "t" << 0 << 3;
        QTest::newRow("no title") << 1 << "" << 6 << 6;
    }

    void typesPerLayoutMode()
    {
        QFETCH(int, mode);
        QFETCH(QString, title);
        QFETCH(int, low);
        QFETCH(int, high);
        QWidget viewer;
        viewer.resize(1299, 720);
        ContView page(&viewer);
        page.setLayoutMode(mode);
        // One layout could hit the range by chance, so forty are made. They also reuse the same
        // page, which must be laid out afresh each time.
        for (int i = 0; i < 40; ++i) {
            ContArticleData a = article({QStringLiteral("text")});
            a.setTitle(title);
            page.setArticle(a);
            QVERIFY(page.viewModelType() >= low && page.viewModelType() <= high);
            QCOMPARE(page.columnsPerScreen(), 2); // 1299 px never has three
            QVERIFY(page.isLaidOut());
        }
        // The empty title alone brings up the label: the article in that row still has a
        // paragraph.
        QCOMPARE(page.emptyLabel()->isHidden(), title.size() > 0);
    }

    void longParagraphContinuesExactly_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("characters");
        QTest::newRow("past a column") << 1 << 1500;
        // 6000 characters need at least three panes at 2000 characters each, even where the column
        // would have room for more.
        QTest::newRow("past 2000 characters") << 2 << 6000;
        QTest::newRow("beside the panel") << 0 << 4500;
    }

    void longParagraphContinuesExactly()
    {
        QFETCH(int, mode);
        QFETCH(int, characters);
        QWidget viewer;
        viewer.resize(1200, 720);
        ContView page(&viewer);
        page.setLayoutMode(mode);
        const QString text = longText(characters);
        // The short second paragraph marks where the long one ends: it must be the last pane, with
        // nothing of the first in it.
        page.setArticle(article({text, QStringLiteral("second")}));
        QString joined;
        const QList<MyTextBrowser *> panes = page.shownPanes();
        QVERIFY(panes.size() >= 3);
        // Stops before the last pane, which holds the second paragraph. The others, joined in
        // order, must give the long text without a gap or an overlap.
        for (int i = 0; i + 1 < panes.size(); ++i) {
            QVERIFY(panes.at(i)->toPlainText().size() <= ContView::maxPaneCharacters);
            joined += panes.at(i)->toPlainText();
            QVERIFY(panes.at(i)->y() + panes.at(i)->height() <= 720);
        }
        QCOMPARE(joined, text);
        QCOMPARE(panes.last()->toPlainText(), QStringLiteral("second"));
        QVERIFY(page.screenCount() >= 1);
        // The page is as wide as its screens together, with no part of a screen left over: three
        // screens make 3600 px.
        QCOMPARE(page.width(), page.screenCount() * 1200);
    }

    void pictureCutOrMoved()
    {
        // Whatever text stands above it, a picture is cut to the rest of its column when the
        // column is at most half full, and moves to the next column otherwise.
        QWidget viewer;
        viewer.resize(1200, 720);
        ContView page(&viewer);
        page.setLayoutMode(1);
        int cut = 0;
        int moved = 0;
        // Zero to sixteen short lines in steps of two fill the first column bit by bit, so the
        // picture meets it both below and above the half.
        for (int lines = 0; lines < 17; lines += 2) {
            QStringList paragraphs;
            for (int i = 0; i < lines; ++i)
                paragraphs << QStringLiteral("line %1").arg(i);
            paragraphs << QStringLiteral("img:");
            // The part from "?" on must not count as the file name: this address stands for
            // tall.png.
            page.setArticle(article(paragraphs, {QStringLiteral("http://h/p/tall.png?x=1")}));
            // the picture file is named by the last piece of its address
            ContArticleData a = page.getArticle();
            // getArticle gives the article back, the folder is added to it, and the second
            // setArticle lays the page out with the picture found.
            a.setPictureDir(m_dir->path());
            page.setArticle(a);
            const QList<MyImageView *> pictures = page.shownPictures();
            QCOMPARE(pictures.size(), 1);
            MyImageView *picture = pictures.first();
            QVERIFY(picture->hasPicture());
            const QList<MyTextBrowser *> panes = page.shownPanes();
            // The filled height of the column: the header alone when there is no text, otherwise
            // the bottom of the last pane.
            const int above = panes.isEmpty() ? page.titleView()->height()
                                              : panes.last()->y() + panes.last()->height();
            // Two columns share 1200 px, so x / 600 is the column number: 10 gives 0 and 610 gives
            // 1. Without a pane there is nothing to compare, and the picture counts as being in
            // the first column.
            const bool sameColumn = panes.isEmpty() || panes.last()->x() / 600 == picture->x() / 600;
            if (sameColumn) {
                QVERIFY2(above <= 360, qPrintable(QString::number(above)));
                // The cut picture ends at y = 705, whatever height was left for it.
                QCOMPARE(picture->y() + picture->height(), 720 - 10 - 5);
                ++cut;
            } else {
                QVERIFY2(above > 360, qPrintable(QString::number(above)));
                // A moved picture starts right under the header's height in its new column.
                QCOMPARE(picture->y(), page.titleView()->height());
                ++moved;
            }
        }
        // Both outcomes must have occurred, otherwise one branch above would have tested nothing.
        QVERIFY(cut > 0);
        QVERIFY(moved > 0);
    }

    void shortDragMovesNothing_data()
    {
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("switches");
        // A drag counts from 60 px: 59 leaves the page in place and 60 turns it. To the right of
        // the first screen there is nothing within the article, so the page stays and asks once
        // for another one through the signal.
        QTest::newRow("59 px left") << -59 << 0 << 0;
        QTest::newRow("60 px left") << -60 << 1 << 0;
        QTest::newRow("right on the first screen") << 80 << 0 << 1;
    }

    void shortDragMovesNothing()
    {
        QFETCH(int, dx);
        QFETCH(int, screen);
        QFETCH(int, switches);
        QWidget viewer;
        viewer.resize(1200, 720);
        ContView page(&viewer);
        page.setLayoutMode(1);
        page.setArticle(article({longText(6000)}));
        // With a single screen a left drag would have no next screen to go to, and the second row
        // could not reach screen 1.
        QVERIFY(page.screenCount() > 1);
        QSignalSpy switched(&page, &ContView::switchContent_sinals);
        QTest::mousePress(&page, Qt::LeftButton, Qt::NoModifier, QPoint(600, 400));
        TouchInput::move(&page, QPoint(600 + dx, 400));
        QTest::mouseRelease(&page, Qt::LeftButton, Qt::NoModifier, QPoint(600 + dx, 400));
        // The page slides with an animation, so x is final once the time lines have run out.
        TouchInput::finishTimeLines(&page);
        QCOMPARE(page.screenIndex(), screen);
        QCOMPARE(page.x(), -1200 * screen);
        QCOMPARE(switched.count(), switches);
    }

    void latePictureKeepsTheScreen_data()
    {
        QTest::addColumn<int>("drags");
        QTest::newRow("second screen") << 1;
        QTest::newRow("third screen") << 2;
    }

    // A picture that arrives while the pupil reads a later screen lays the page out again: the
    // strip stays on that screen and the next drag goes on from it, not from the first one.
    void latePictureKeepsTheScreen()
    {
        QFETCH(int, drags);
        QWidget viewer;
        viewer.resize(1200, 720);
        ContView page(&viewer);
        page.setLayoutMode(1);
        // The picture stands before the text, so its arrival can shift the text that follows, also
        // on the screens already passed.
        ContArticleData a = article({QStringLiteral("img:"), longText(12000)}, {QStringLiteral("http://h/late.png")});
        a.setPictureDir(m_dir->path());   // the picture is not there yet: a placeholder
        page.setArticle(a);
        // At least one screen must remain after the one reached: two drags end on screen 2, so
        // four are needed.
        QVERIFY(page.screenCount() > drags + 1);
        QSignalSpy switched(&page, &ContView::switchContent_sinals);
        // Events are given in page coordinates and the page itself moves. Taking off page.x()
        // keeps the finger at the same place in the viewer: on the second screen 600 becomes 1800.
        // x is read again for each event, because the drag can shift the page between them.
        auto drag = [&page](int dx) {
            QTest::mousePress(&page, Qt::LeftButton, Qt::NoModifier, QPoint(600 - page.x(), 400));
            TouchInput::move(&page, QPoint(600 + dx - page.x(), 400));
            QTest::mouseRelease(&page, Qt::LeftButton, Qt::NoModifier, QPoint(600 + dx - page.x(), 400));
            TouchInput::finishTimeLines(&page);
        };
        for (int i = 0; i < drags; ++i)
            drag(-100);
        QCOMPARE(page.screenIndex(), drags);

        // The file is written first, since the page is handed its path.
        page.setPictureAt(0, arrivedPicture(QStringLiteral("late.png")));
        // Proves that the picture really went in. Otherwise the unchanged screen below would say
        // nothing about a new layout.
        QVERIFY(!page.shownPictures().isEmpty() && page.shownPictures().first()->hasPicture());
        QCOMPARE(page.screenIndex(), drags);
        QCOMPARE(page.x(), -1200 * drags);

        drag(100);   // back one screen, within this article
        QCOMPARE(page.screenIndex(), drags - 1);
        QCOMPARE(page.x(), -1200 * (drags - 1));
        drag(-100);
        QCOMPARE(page.screenIndex(), drags);
        QCOMPARE(page.x(), -1200 * drags);
        // None of the drags left the article, so no switch may have been asked for.
        QCOMPARE(switched.count(), 0);
        // The next row uses the same name and needs the picture to be missing at first.
        QFile::remove(m_dir->filePath("late.png"));
    }

    // The viewer holds the next article's page ready beside the shown one: a picture that
    // arrives for it lays it out again where it stands.
    void latePictureLeavesAReadyPageWhereItIs()
    {
        QWidget viewer;
        viewer.resize(1200, 720);
        ContView page(&viewer);
        page.setLayoutMode(1);
        ContArticleData a = article({QStringLiteral("img:"), longText(3000)}, {QStringLiteral("http://h/ready.png")});
        a.setPictureDir(m_dir->path());
        page.setArticle(a);
        // One viewer width to the right, where a waiting page stands. It is still on its own
        // screen 0, so a layout that put x at -1200 * screen would pull it into view.
        page.move(1200, 0);
        page.setPictureAt(0, arrivedPicture(QStringLiteral("ready.png")));
        // Lets a slide that the new layout might have started run to its end, so that it would
        // show in the position.
        TouchInput::finishTimeLines(&page);
        QCOMPARE(page.pos(), QPoint(1200, 0));
        QCOMPARE(page.screenIndex(), 0);
        QFile::remove(m_dir->filePath("ready.png"));
    }

    void resetKeepsAtMost14OfEach()
    {
        QWidget viewer;
        viewer.resize(1200, 720);
        ContView page(&viewer);
        page.setLayoutMode(1);
        QStringList many;
        // Each short paragraph takes a pane of its own, so the pool grows well past the 14 that
        // reset keeps.
        for (int i = 0; i < 30; ++i)
            many << QStringLiteral("paragraph %1").arg(i);
        page.setArticle(article(many));
        QVERIFY(page.panePool().size() >= 30);
        page.reset();
        QCOMPARE(page.panePool().size(), 14);
        QVERIFY(!page.isLaidOut());
        // The kept panes are spares for the next article: they stay in the pool but no longer
        // count as shown.
        QVERIFY(page.shownPanes().isEmpty());
    }

    void imageInfoListRepeatsThePreviousPlace()
    {
        QWidget viewer;
        viewer.resize(1200, 720);
        ContView page(&viewer);
        page.setLayoutMode(1);
        // Two addresses but one "img:" entry, so the second picture gets no place on the page, and
        // its file does not exist either.
        ContArticleData a = article({QStringLiteral("img:"), QStringLiteral("text")},
                                    {QStringLiteral("http://h/tall.png"), QStringLiteral("http://h/none.png")});
        a.setPictureDir(m_dir->path());
        page.setArticle(a);
        const QStringList info = page.imageInfoList();
        QCOMPARE(info.size(), 2);
        // An entry is the file path followed by the picture's place, with "@" between the fields.
        // section('@', 1) takes everything after the path.
        QCOMPARE(info.at(0).section('@', 0, 0), m_dir->filePath("tall.png"));
        // The second picture has no place of its own and takes over that of the entry before it.
        QCOMPARE(info.at(1).section('@', 1), info.at(0).section('@', 1));
    }

    // A language change while an article shows: the operation menu (also while it is open) and
    // the header's time follow it with the same number; the article's own texts, the panel
    // colour, the flowed panes and the screen shown stay; an empty page says so in the new
    // language.
    void languageChangeRewritesThePageTexts()
    {
        LanguageSwitch language;
        QVERIFY(language.load());
        const QDateTime now(QDate(2026, 12, 16), QTime(9, 40));
        // The clock is fixed before setTime, which works out the age at once: 9:05 to 9:40 gives
        // 35 minutes. Were it worked out again after the clock moves on an hour, the page would
        // show 95 minutes and the checks below would fail.
        ContArticleData::setClock(now);
        QWidget viewer;
        viewer.resize(1200, 720);
        ContView page(&viewer);
        page.setLayoutMode(1);
        ContArticleData a = article({longText(6000), QStringLiteral("second")});
        a.setTime(int(QDateTime(QDate(2026, 12, 16), QTime(9, 5)).toSecsSinceEpoch()));
        // The clock moves on: the time shown was read when the article came.
        ContArticleData::setClock(now.addSecs(3600));
        page.setArticle(a);
        // A child widget is visible when its parents are shown too, so the check on the open menu
        // needs the viewer on screen.
        viewer.show();
        QVERIFY(page.screenCount() > 1);
        // A drag of 100 px to the left, past the 60 px needed, leads to screen 1. There a layout
        // that jumped back to the start would be noticed.
        QTest::mousePress(&page, Qt::LeftButton, Qt::NoModifier, QPoint(600, 400));
        TouchInput::move(&page, QPoint(500, 400));
        QTest::mouseRelease(&page, Qt::LeftButton, Qt::NoModifier, QPoint(500, 400));
        TouchInput::finishTimeLines(&page);
        QCOMPARE(page.screenIndex(), 1);
        // Opened before the language changes, so the texts are replaced in a menu that is showing.
        page.menu()->show();
        const QColor colour = page.titleView()->color();
        const QString title = page.titleView()->title();
        QVERIFY(title.contains(QString::fromUtf8("春")));
        // The texts are copied as strings, because the panes themselves may be changed or reused
        // by the language change.
        QStringList panes;
        for (MyTextBrowser *pane : page.shownPanes())
            panes << pane->toPlainText();
        QCOMPARE(page.titleView()->time(), QStringLiteral("35Minutes ago"));
        QCOMPARE(page.menu()->items().first(), QStringLiteral("Copy"));

        language.chinese();
        QCOMPARE(page.menu()->items(), QStringList({QString::fromUtf8("复制"), QString::fromUtf8("搜索"),
                                                    QString::fromUtf8("翻译"), QString::fromUtf8("百科"),
                                                    QString::fromUtf8("转发")}));
        QVERIFY(page.menu()->isVisible());
        // The other language needs a different width, so an open menu must also take its new full
        // size.
        QCOMPARE(page.menu()->size(), page.menu()->fullSize());
        QCOMPARE(page.titleView()->time(), QString::fromUtf8("35分钟前"));
        QCOMPARE(page.titleView()->title(), title);
        QCOMPARE(page.titleView()->color(), colour);
        QStringList after;
        for (MyTextBrowser *pane : page.shownPanes())
            after << pane->toPlainText();
        QCOMPARE(after, panes);
        QCOMPARE(page.screenIndex(), 1);
        // Checked together with the screen number: the position could be lost although the number
        // is right.
        QCOMPARE(page.x(), -1200);

        // Going back must give the same 35, so the age is kept as a number and put into words for
        // the language in use.
        language.english();
        QCOMPARE(page.titleView()->time(), QStringLiteral("35Minutes ago"));
        QCOMPARE(page.menu()->items().first(), QStringLiteral("Copy"));

        // An article without a title counts as empty: the label appears and the header is hidden.
        // The label is checked before and after a change made while it shows.
        ContArticleData empty;
        page.setArticle(empty);
        QCOMPARE(page.emptyLabel()->text(), QStringLiteral("Content is empty"));
        language.chinese();
        QCOMPARE(page.emptyLabel()->text(), QString::fromUtf8("内容为空"));
        QVERIFY(page.titleView()->isHidden());
        language.english();
        QCOMPARE(page.emptyLabel()->text(), QStringLiteral("Content is empty"));
        // The clock is static and would outlast this test, so the fixed time is taken out again.
        ContArticleData::setClock(QDateTime());
    }
};

QTEST_MAIN(TestContView)
#include "tst_contview.moc"
