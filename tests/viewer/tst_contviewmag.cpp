/*
 * Drives a ContViewMag through its calls, with stub replies in place of a network, and checks
 * which neighbouring articles it asks for, what its pages and article slots hold afterwards, and
 * how it answers drags, pictures, look-ups and Escape. Tests that need a viewer create the
 * callback first and the viewer second, so the viewer is destroyed before the object it reports
 * to. A reply is simulated by passing JSON from articleJson to showContent, which leaves the order
 * of delivery to the test. The work folder, the owner widget and the static clock of
 * ContArticleData are shared between tests and torn down at the end.
 */
#include "childmenu.h"
#include "contview.h"
#include "contviewmag.h"
#include "myimageview.h"
#include "myimganimation.h"
#include "mypictureview.h"
#include "readerfont.h"
#include "testworkdir.h"
#include "toastcatcher.h"
#include "touchinput.h"

#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QScopeGuard>
#include <QtTest>

namespace {
// The owner's side: records what the viewer asks for and answers from a set of accepted
// indexes.
class RecordingCallBack : public GetNextContCallBack
{
public:
    // Returning true only promises the article. Nothing is delivered from here, so the test must
    // call showContent itself to play the owner's later reply.
    bool getNextCont(int index) override
    {
        // Logged before the decision, so refused indexes show up in the list as well as accepted
        // ones.
        asked.append(index);
        return accept.contains(index) || acceptAll;
    }
    // One entry per call, so the size of the list counts requests and not addresses.
    void requestImage(const QStringList &urls) override { images.append(urls); }
    QList<int> asked;
    QList<int> accept;
    // Overrides the accept list. With both left at their defaults every index is refused.
    bool acceptAll = false;
    QList<QStringList> images;
};
} // namespace

// The article viewer: first delivery, prefetching, refused and repeated requests, picture
// routing, paragraphs, relative times, Chinese text from disk, and Escape.
// Takes what the system browser would be handed.
class UrlTaker : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> taken;
public slots:
    // Called by name through QDesktopServices::setUrlHandler, so it has to stay a slot with this
    // name and a single QUrl argument.
    void take(const QUrl &url) { taken << url; }
};

class TestContViewMag : public QObject
{
    Q_OBJECT

private:
    TestWorkDir *m_dir = nullptr;
    QWidget *m_owner = nullptr;

    // Wraps an article in the "data" object of a content reply. Going through QJsonDocument
    // escapes the quotes in the html, so picture tags can be passed in as they are.
    static QString articleJson(const QString &title, const QString &html, qint64 time = 0)
    {
        QJsonObject data{{"title", title}, {"add_time", time}, {"author", "A"},
                         {"come_from", QString::fromUtf8("小读者")}, {"cat_name", "Nature"},
                         {"text_content", html}};
        return QString::fromUtf8(QJsonDocument(QJsonObject{{"data", data}}).toJson());
    }

    // The caller owns the viewer and must keep callBack alive for as long as it exists. The
    // callback is set before any content arrives because the first showContent already asks for a
    // neighbour.
    ContViewMag *makeViewer(RecordingCallBack *callBack)
    {
        auto *viewer = new ContViewMag(m_dir->filePath("pictures"), m_owner);
        viewer->setLayoutMode(1);
        viewer->setCallBack(callBack);
        return viewer;
    }

private slots:
    // The picture folder has to exist before tests save images into it. The owner's height of 720
    // is what the text size test calculates with.
    void initTestCase()
    {
        m_dir = new TestWorkDir;
        QDir().mkpath(m_dir->filePath("pictures"));
        m_owner = new QWidget;
        m_owner->resize(1200, 720);
    }

    void cleanupTestCase()
    {
        delete m_owner;
        delete m_dir;
        // A null time drops the set clock that the relative time tests leave behind in static
        // state.
        ContArticleData::setClock(QDateTime());
    }

    // getFontSize is a free function, so the viewer is built here only for its side effect on the
    // shared text size.
    void setsTheArticleTextSize()
    {
        RecordingCallBack callBack;
        std::unique_ptr<ContViewMag> viewer(makeViewer(&callBack));
        QCOMPARE(getFontSize(), 25); // 720 / 24 = 30, at most 25
    }

    void firstArticleFillsBothPages()
    {
        RecordingCallBack callBack;
        std::unique_ptr<ContViewMag> viewer(makeViewer(&callBack));
        viewer->showContent(articleJson("one", "<p>text</p>"), 0);
        QCOMPARE(viewer->currentPage()->getArticle().getIndex(), 0);
        // Index 0 has no article before it, so the only request is for 1.
        QCOMPARE(callBack.asked, (QList<int>{1}));
        // Refused: both pages keep the first article, and 0 is the last index.
        QVERIFY(viewer->otherPage()->isLaidOut());
        QCOMPARE(viewer->otherPage()->getArticle().getIndex(), 0);
        QCOMPARE(viewer->lastIndex(), 0);

        // The same delivery with a willing owner: the second page is now kept free for article 1
        // instead of repeating article 0.
        RecordingCallBack accepting;
        accepting.acceptAll = true;
        std::unique_ptr<ContViewMag> second(makeViewer(&accepting));
        second->showContent(articleJson("one", "<p>text</p>"), 0);
        QVERIFY(!second->otherPage()->isLaidOut()); // emptied for the neighbour
        // The awaited neighbour fills both the next slot and the waiting page, while the page on
        // show keeps article 0.
        second->showContent(articleJson("two", "<p>text</p>"), 1);
        QCOMPARE(second->nextArticle().getTitle(), QStringLiteral("two"));
        QCOMPARE(second->otherPage()->getArticle().getIndex(), 1);
    }

    // Starting at 5, the viewer asks for 4 first. The arrival of 4 leads to the request for 6, and
    // once 6 is in, both neighbours are held and nothing more is asked.
    void prefetchOrder()
    {
        RecordingCallBack callBack;
        callBack.acceptAll = true;
        std::unique_ptr<ContViewMag> viewer(makeViewer(&callBack));
        viewer->showContent(articleJson("five", "<p>x</p>"), 5);
        viewer->showContent(articleJson("four", "<p>x</p>"), 4);
        viewer->showContent(articleJson("six", "<p>x</p>"), 6);
        QCOMPARE(callBack.asked, (QList<int>{4, 6}));
        QCOMPARE(viewer->prevArticle().getTitle(), QStringLiteral("four"));
        QCOMPARE(viewer->nextArticle().getTitle(), QStringLiteral("six"));
    }

    void refusedIndexBlocksTheForwardDrag()
    {
        RecordingCallBack callBack;
        // Only 2 is granted, so the request for 4 that follows its delivery is refused and 3
        // becomes the last index.
        callBack.accept = {2};
        std::unique_ptr<ContViewMag> viewer(makeViewer(&callBack));
        viewer->showContent(articleJson("three", "<p>x</p>"), 3);
        QCOMPARE(callBack.asked, (QList<int>{2}));
        viewer->showContent(articleJson("two", "<p>x</p>"), 2);
        QCOMPARE(callBack.asked, (QList<int>{2, 4}));
        QCOMPARE(viewer->lastIndex(), 3);
        ContView *page = viewer->currentPage();
        // A positive value drags towards the next article. As 3 is the last one, no animation may
        // start and the current page must stay the same object.
        QMetaObject::invokeMethod(viewer.get(), "switchContent_slots", Q_ARG(int, 100));
        QCOMPARE(viewer->switchLine()->state(), QTimeLine::NotRunning);
        QCOMPARE(viewer->currentPage(), page);
        // Backward is still open and lands on the delivered article.
        QMetaObject::invokeMethod(viewer.get(), "switchContent_slots", Q_ARG(int, -100));
        // Repeated until no time line is reported, in case finishing one animation starts another.
        while (TouchInput::finishTimeLines(viewer.get()) > 0) {
        }
        QCOMPARE(viewer->currentPage()->getArticle().getTitle(), QStringLiteral("two"));
        // The slots have moved by one: 2 is current and 3, the article just left, is now the next
        // one. The page must also come to rest at x = 0.
        QCOMPARE(viewer->curArticle().getIndex(), 2);
        QCOMPARE(viewer->nextArticle().getIndex(), 3);
        QCOMPARE(viewer->currentPage()->x(), 0);
    }

    void threeEqualRequestsStop()
    {
        RecordingCallBack callBack;
        callBack.acceptAll = true; // accepted, never delivered
        std::unique_ptr<ContViewMag> viewer(makeViewer(&callBack));
        // Article 4 never arrives, so each repeated delivery of 5 finds the same gap. The first
        // three deliveries ask for 4 and the other three stay silent, which keeps an owner that
        // never delivers from being asked without end.
        for (int i = 0; i < 6; ++i)
            viewer->showContent(articleJson("five", "<p>x</p>"), 5);
        QCOMPARE(callBack.asked, (QList<int>{4, 4, 4}));
    }

    void pictureRouting()
    {
        RecordingCallBack callBack;
        std::unique_ptr<ContViewMag> viewer(makeViewer(&callBack));
        // One tag is self-closing and one is not, and one address has a query. Both must be found,
        // and the query must stay in the address that is requested.
        const QString html = "<p>a</p><img src=\"http://pics/p/one.png?size=2\"/><p>b</p>"
                             "<img src=\"http://pics/p/two.png\">";
        viewer->showContent(articleJson("pictures", html), 0);
        // The owner refuses article 1, so both pages are laid out with the same article and each
        // asks for its pictures.
        QCOMPARE(callBack.images.size(), 2); // once per page laid out
        QCOMPARE(callBack.images.first(),
                 (QStringList{"http://pics/p/one.png?size=2", "http://pics/p/two.png"}));
        QImage image(QSize(200, 120), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        const QString path = m_dir->filePath("pictures/two.png");
        // Saved before setPicture, which is given only the path and not the image.
        image.save(path);
        viewer->setPicture("http://pics/p/two.png", path);
        const QList<MyImageView *> pictures = viewer->currentPage()->shownPictures();
        // Pictures are matched by address: two.png reaches the second view and the first one stays
        // empty.
        QCOMPARE(pictures.size(), 2);
        QVERIFY(!pictures.at(0)->hasPicture());
        QVERIFY(pictures.at(1)->hasPicture());
        viewer->setPicture("http://elsewhere/x.png", path); // in neither page: ignored
    }

    // "img:" stands for a picture, and its address is kept in the separate list. A picture is
    // followed by a text paragraph even when there is no text, so two adjacent pictures give
    // "img:", "", "img:", "". No empty paragraph is put before a picture that comes first.
    void paragraphs_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QStringList>("paragraphs");
        QTest::addColumn<QStringList>("urls");
        QTest::newRow("picture first") << "<img src=\"http://h/a.png\"><p>text</p>"
                                       << QStringList{"img:", "\ntext"} << QStringList{"http://h/a.png"};
        QTest::newRow("adjacent pictures") << "<p>x</p><img src=\"http://h/a.png\"><img src=\"http://h/b.png\">"
                                           << QStringList{"x\n", "img:", "", "img:", ""}
                                           << QStringList{"http://h/a.png", "http://h/b.png"};
        // The tag still produces a picture paragraph, so there can be more "img:" entries than
        // addresses.
        QTest::newRow("single quotes give no address") << "<img src='http://h/a.png'>"
                                                       << QStringList{"img:", ""} << QStringList{};
        QTest::newRow("plain text") << "just text" << QStringList{"just text"} << QStringList{};
    }

    void paragraphs()
    {
        QFETCH(QString, html);
        QFETCH(QStringList, paragraphs);
        QFETCH(QStringList, urls);
        RecordingCallBack callBack;
        std::unique_ptr<ContViewMag> viewer(makeViewer(&callBack));
        QCOMPARE(viewer->splitParagraphs(html), paragraphs);
        QCOMPARE(ContViewMag::extractPictureUrls(html), urls);
    }

    void relativeTime_data()
    {
        QTest::addColumn<QDateTime>("then");
        QTest::addColumn<QString>("text");
        const QDateTime now(QDate(2026, 12, 16), QTime(9, 40));
        ContArticleData::setClock(now);
        // From 09:05 to 09:40 is 35 minutes. In the next row 07:55 to 09:40 is 1 hour 45 minutes
        // and reads as 2 hours, so the elapsed time is not cut down to whole hours.
        QTest::newRow("same hour") << QDateTime(QDate(2026, 12, 16), QTime(9, 5)) << "35Minutes ago";
        QTest::newRow("same day") << QDateTime(QDate(2026, 12, 16), QTime(7, 55)) << "2Hours ago";
        QTest::newRow("2 days") << QDateTime(QDate(2026, 12, 14), QTime(9, 0)) << "2Days ago";
        // Ten days back in the same month gives a date with a two-digit year, while another month
        // or year gives all four digits.
        QTest::newRow("10 days") << QDateTime(QDate(2026, 12, 6), QTime(9, 0)) << "26-12-06";
        QTest::newRow("other month") << QDateTime(QDate(2026, 11, 15), QTime(9, 0)) << "2026-11-15";
        QTest::newRow("last year") << QDateTime(QDate(2025, 12, 14), QTime(9, 0)) << "2025-12-14";
    }

    void relativeTime()
    {
        QFETCH(QDateTime, then);
        QFETCH(QString, text);
        // Set again for each row, so the result does not depend on what ran since the data
        // function.
        ContArticleData::setClock(QDateTime(QDate(2026, 12, 16), QTime(9, 40)));
        ContArticleData article;
        article.setTime(int(then.toSecsSinceEpoch()));
        QCOMPARE(article.getTime(), text);
    }

    // Only the last segment of the address, without its query, is joined to the picture folder. A
    // segment that is empty or ".." names no file and gives an empty path.
    void picturePathsStayInTheFolder_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("path");
        QTest::newRow("query dropped") << "http://h/p/a.png?x=1" << "/pics/a.png";
        QTest::newRow("dot dot") << "http://h/p/.." << "";
        QTest::newRow("trailing slash") << "http://h/p/" << "";
    }

    void picturePathsStayInTheFolder()
    {
        QFETCH(QString, url);
        QFETCH(QString, path);
        ContArticleData article;
        article.setPictureDir("/pics");
        QCOMPARE(article.getPicturePath(url), path);
    }

    void chineseTitleSurvivesFromDisk()
    {
        RecordingCallBack callBack;
        std::unique_ptr<ContViewMag> viewer(makeViewer(&callBack));
        const QString title = QString::fromUtf8("小熊猫的一天");
        const QString file = m_dir->filePath("article.json");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(articleJson(title, QString::fromUtf8("<p>竹子很好吃。</p>")).toUtf8());
        // Closing flushes the bytes to disk before the viewer opens the same file.
        out.close();
        // A local path is read within the call, so the results can be compared right away without
        // waiting.
        viewer->sendRequestUrl(file, 0);
        QCOMPARE(viewer->currentPage()->getArticle().getTitle(), title);
        QCOMPARE(viewer->curArticle().getComeFrom(), QString::fromUtf8("小读者"));
        QVERIFY(QFile::exists(file));

        // An empty file shows "Content is empty" and is removed for a new download.
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.close();
        std::unique_ptr<ContViewMag> other(makeViewer(&callBack));
        other->sendRequestUrl(file, 0);
        QCOMPARE(other->currentPage()->viewModelType(), 6);
        QVERIFY(!QFile::exists(file));
    }

    void escapeClosesThePictureViewThenTheSelection()
    {
        RecordingCallBack callBack;
        std::unique_ptr<ContViewMag> viewer(makeViewer(&callBack));
        QImage image(QSize(200, 120), QImage::Format_RGB32);
        image.fill(Qt::yellow);
        // The name equals the last segment of the picture's address, which is how an article maps
        // an address to its file.
        image.save(m_dir->filePath("pictures/esc.png"));
        viewer->showContent(articleJson("esc", "<img src=\"http://h/esc.png\"><p>text</p>"), 0);
        QMetaObject::invokeMethod(viewer.get(), "clickImage_slots", Q_ARG(int, 0));
        QPointer<PictureView> pictures = viewer->pictureView();
        QVERIFY(pictures);
        // Ends the opening animation, so that Escape meets a picture view that is fully open.
        TouchInput::finishTimeLines(pictures);
        // The menu is opened as well, so there are two things to close. The first Escape may take
        // only the picture view and the second takes the menu.
        viewer->currentPage()->menu()->show();
        QTest::keyRelease(viewer.get(), Qt::Key_Escape);
        QVERIFY(pictures->overlay()->isClosing());
        TouchInput::finishTimeLines(pictures);
        // An object released with deleteLater survives until its deferred delete event is handled.
        // No event loop runs here, so the event is sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(pictures.isNull());
        QVERIFY(!viewer->pictureView());
        QVERIFY(viewer->currentPage()->isMenuShown());
        QTest::keyRelease(viewer.get(), Qt::Key_Escape);
        QVERIFY(!viewer->currentPage()->isMenuShown());
    }

    void lookUpsOpenTheBrowserOrAreTold_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<bool>("browser");   // a web browser on the machine
        QTest::newRow("search") << 1 << true;
        QTest::newRow("encyclopedia") << 3 << true;
        QTest::newRow("search, no web browser") << 1 << false;
        QTest::newRow("encyclopedia, no web browser") << 3 << false;
    }

    // The article viewer's look-ups open in the system browser; without one the pupil is told.
    void lookUpsOpenTheBrowserOrAreTold()
    {
        QFETCH(int, operation);
        QFETCH(bool, browser);
        UrlTaker taker;
        // Registered for https only, so a look-up address with another scheme would never reach
        // the taker.
        if (browser)
            QDesktopServices::setUrlHandler(QStringLiteral("https"), &taker, "take");
        // Declared after taker and so run before taker is destroyed, which keeps the handler from
        // pointing at a dead object. It also runs when a check fails and returns early.
        const auto restore = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); });
        RecordingCallBack callBack;
        std::unique_ptr<ContViewMag> viewer(makeViewer(&callBack));
        ToastCatcher toasts;
        const QString word = QString::fromUtf8("熊猫");
        QVERIFY(QMetaObject::invokeMethod(viewer.get(), "userOper_slots", Q_ARG(int, operation), Q_ARG(QString, word)));
        // The expected address comes from the viewer's own builders. Their encoding is checked
        // separately in the next test.
        const QUrl address = operation == 1 ? ContViewMag::searchUrl(word) : ContViewMag::encyclopediaUrl(word);
        QCOMPARE(taker.taken, browser ? QList<QUrl>{address} : QList<QUrl>());
        QCOMPARE(toasts.texts, browser ? QStringList() : QStringList{QStringLiteral("The web page could not be opened.")});
    }

    void searchAndEncyclopediaAddressesAreEncoded()
    {
        const QUrl search = ContViewMag::searchUrl("a&b #c");
        // Without encoding, "&" would start another parameter and "#" would cut the rest off as a
        // fragment. They become %26 and %23, and the space becomes %20.
        QVERIFY(search.toString(QUrl::FullyEncoded).endsWith("search?newwindow=1&safe=strict&q=a%26b%20%23c"));
        const QUrl wiki = ContViewMag::encyclopediaUrl(QString::fromUtf8("熊猫/x?y"));
        // The slash becomes %2F, so the word stays one path segment, and the question mark becomes
        // %3F, so it starts no query. Each Chinese character turns into three UTF-8 bytes.
        QVERIFY(wiki.toString(QUrl::FullyEncoded).contains("wiki/%E7%86%8A%E7%8C%AB%2Fx%3Fy"));
    }
};

QTEST_MAIN(TestContViewMag)
#include "tst_contviewmag.moc"
