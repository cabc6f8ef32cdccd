/*
 * Checks, through ContView_hor, the behaviour that the layouts inherit from ContViewParent. The
 * cases build a layout on one shared window, drive it by direct calls or emitted signals, and read
 * the effect from the layout, the clipboard or the calls that ContentActionsDouble recorded.
 * Pictures are real files in a work directory that lives for the whole run. Look-up addresses come
 * from a services file named by an environment variable, so the settings must be reloaded after
 * the variable is set and again after it is removed. Some rows run the article viewer ContViewMag
 * beside the reader, to hold both to the same results.
 */
#include "contentactionsdouble.h"
#include "contglobals.h"
#include "contview_hor.h"
#include "contviewmag.h"
#include "cvimgview.h"
#include "downfile.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "mypictureview.h"
#include "mytextwid.h"
#include "testworkdir.h"
#include "translatewid.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

// What the reader's layouts share: picture file names, the view pools, taps on pictures and
// the operations on selected text, against a recording facade.
class TestContViewParent : public QObject
{
    Q_OBJECT

private:
    TestWorkDir *m_dir = nullptr;
    QWidget *m_window = nullptr;

    // Gives the layout a visible picture that really loads. The PNG is written to the path the
    // layout computes for the url before setPicture() is called, so the view finds a file and does
    // not wait for a download. The caller must have called setPicDir() first, because both the
    // saving and the loading go through localPicturePath(). The view comes from the layout's pool,
    // so the caller does not delete it.
    CvImgView *shownPicture(ContViewParent &layout, const QString &url, const QString &link)
    {
        CvImgView *view = layout.getFreeImageView();
        view->resize(200, 120);
        view->setUrl(url);
        view->setLink(link);
        QImage image(QSize(200, 120), QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        image.save(layout.localPicturePath(url), "PNG");
        view->setPicture(layout.localPicturePath(url));
        view->show();
        return view;
    }

private slots:
    void initTestCase()
    {
        m_dir = new TestWorkDir;
        m_window = new QWidget;
        m_window->resize(800, 480);
        // The reader's size settings are global and are taken from the window, so they are applied
        // once here, before any layout is built.
        contApplyWindow(m_window->size(), 1);
        m_window->show();
        MTimeouts::setCap(1); // the copy toast closes at once
    }

    void cleanupTestCase()
    {
        MTimeouts::setCap(0);
        delete m_window;
        delete m_dir;
    }

    // Slashes, colons and the star drop out of the address while dots stay: "s:/a.b/c:d/e*f.png"
    // leaves "s", "a.b", "cd" and "ef.png", joined to "sa.bcdef.png". A query stays in the name,
    // so such a file ends in "?w=2" and not in ".png". An empty name in a row means that no path
    // at all is expected.
    void localPicturePath_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::newRow("odd parts") << "s:/a.b/c:d/e*f.png" << "sa.bcdef.png";
        QTest::newRow("address") << "http://h/p/q.png" << "httphpq.png";
        QTest::newRow("query kept as the worker keeps it") << "http://h/p/q.png?w=2" << "httphpq.png?w=2";
        // With all characters dropped the result has to be empty. Directory plus "/" would name
        // the picture directory itself.
        QTest::newRow("nothing left") << "//:/" << "";
        // Dots are kept in other names, so ".." needs its own rule, or the path would lead to the
        // parent of the picture directory.
        QTest::newRow("dot dot") << ".." << "";
    }

    void localPicturePath()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        ContView_hor layout(m_window);
        layout.setPicDir(m_dir->path());
        QCOMPARE(layout.localPicturePath(url), name.isEmpty() ? QString() : m_dir->path() + "/" + name);
        // The layout looks for a picture where the download worker stores it.
        DownFile worker;
        worker.setDefaultDir(m_dir->path());
        // Both sides must turn an address into the same path. If one changed its naming alone,
        // pictures would be downloaded and then not found by the layout.
        QCOMPARE(layout.localPicturePath(url), worker.getSavePath(url));
    }

    // Takes more views than the pool may keep, then clears. Of twenty text views and twenty
    // picture views fourteen each remain, hidden and emptied, so that nothing of the old item
    // shows when they are handed out again. After clearViews() the test walks the layout's own
    // lists and not its local ones, because a view that was dropped from the pool may no longer
    // exist.
    void poolsKeepFourteen()
    {
        ContView_hor layout(m_window);
        QList<MyTextWid *> texts;
        QList<CvImgView *> pictures;
        for (int i = 0; i < 20; ++i) {
            texts << layout.getFreeTextView();
            texts.last()->setText(QStringLiteral("text %1").arg(i));
            texts.last()->show();
            pictures << layout.getFreeImageView();
            pictures.last()->setUrl(QStringLiteral("http://h/%1.png").arg(i));
            pictures.last()->show();
        }
        // A set removes duplicates, so a size of 20 proves that no view was handed out twice while
        // it was in use.
        QCOMPARE(QSet<MyTextWid *>(texts.begin(), texts.end()).size(), 20);
        layout.clearViews();
        QCOMPARE(layout.textViews().size(), 14);
        QCOMPARE(layout.imageViews().size(), 14);
        for (MyTextWid *view : layout.textViews()) {
            QVERIFY(view->isHidden());
            QVERIFY(view->toPlainText().isEmpty());
        }
        for (CvImgView *view : layout.imageViews()) {
            QVERIFY(view->isHidden());
            QVERIFY(view->url().isEmpty());
        }
        // After the clear the first kept view is free again, and the pool hands it out before it
        // makes a new one.
        QCOMPARE(layout.getFreeTextView(), layout.textViews().constFirst()); // reused
    }

    // Each outcome is a short text that tapsByLinkKind() builds from what the tap caused.
    // "pictures 2/2" is the counter of the picture viewer, "item" comes from downJson_signals, and
    // "play" is the start of a facade call's name followed by its first two arguments, the link
    // and the module id. Web pages and flash take the same facade route as video and sound.
    void tapsByLinkKind_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("no link") << "" << "pictures 2/2";
        QTest::newRow("content") << "http://h/index/9.json" << "item http://h/index/9.json";
        QTest::newRow("video") << "http://h/v.mp4" << "play http://h/v.mp4 616";
        QTest::newRow("sound") << "http://h/s.mp3" << "play http://h/s.mp3 616";
        QTest::newRow("web page") << "http://h/page.htm" << "play http://h/page.htm 616";
        QTest::newRow("flash") << "http://h/f.swf" << "play http://h/f.swf 616";
    }

    void tapsByLinkKind()
    {
        QFETCH(QString, link);
        QFETCH(QString, outcome);
        ContentActionsDouble facade;
        // The facade call carries this global as its second argument, which is where the "616" in
        // the expected outcomes comes from.
        g_contModuleId = QStringLiteral("616");
        ContView_hor layout(m_window);
        layout.setPicDir(m_dir->path());
        layout.show();
        // Gives the picture viewer something before the tapped picture, so the counter has to find
        // the right place: second of two.
        shownPicture(layout, "http://h/first.png", QString());
        CvImgView *tapped = shownPicture(layout, "http://h/tapped.png", link);
        // It has an address but is hidden. Were it counted, the row without a link would read
        // "2/3".
        CvImgView *hidden = layout.getFreeImageView(); // a pooled view of an earlier item
        hidden->setUrl("http://h/old.png");
        hidden->hide();
        // The spy has to exist before the tap, as it records only what is emitted after its
        // creation.
        QSignalSpy items(&layout, &ContViewParent::downJson_signals);
        emit tapped->clicked_signals();
        // Stays empty when the tap has no effect, which matches none of the rows. The three
        // possible effects are then asked for in turn, the viewer first, and the first one found
        // names the outcome.
        QString seen;
        if (layout.pictureView())
            seen = "pictures " + layout.pictureView()->counterText();
        else if (!items.isEmpty())
            seen = "item " + items.constFirst().constFirst().toString() + (items.constFirst().at(1).toBool() ? "" : " list");
        else if (!facade.calls.isEmpty())
            seen = facade.calls.constFirst().name.left(4) + " " + facade.calls.constFirst().arguments.mid(0, 2).join(' ');
        QCOMPARE(seen, outcome);
    }

    // Operation 1 searches the web and 3 opens the encyclopedia, while 4 and unknown numbers must
    // not reach the facade. The selected text is percent-encoded: a raw "&" would start a new
    // query parameter, "#" would cut the address off at a fragment, and "/" would split an
    // encyclopedia title into two path parts.
    void textOperations_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("opened");
        QTest::newRow("search") << 1 << "a&b" << "websearch/search?hl=zh_CN&q=a%26b";
        QTest::newRow("search hash and space") << 1 << "x #y" << "websearch/search?hl=zh_CN&q=x%20%23y";
        QTest::newRow("encyclopedia") << 3 << "a&b" << "encyclopedia/wiki/a%26b";
        QTest::newRow("encyclopedia Chinese") << 3 << QString::fromUtf8("熊猫/x") << "encyclopedia/wiki/%E7%86%8A%E7%8C%AB%2Fx";
        QTest::newRow("forwarding") << 4 << "a" << "";
        QTest::newRow("unknown") << 9 << "a" << "";
    }

    void textOperations()
    {
        QFETCH(int, operation);
        QFETCH(QString, text);
        QFETCH(QString, opened);
        TestWorkDir dir;
        QVERIFY(dir.writeFile("services.ini", "[services]\nwebsearch=https://find.example/websearch\n"
                                              "encyclopedia=https://wiki.example/encyclopedia\n"));
        // The variable must be set before reload(), which is what makes the service settings
        // follow it.
        qputenv("TARVEL_SERVICES", dir.filePath("services.ini").toUtf8());
        MServiceConfig::reload();
        ContentActionsDouble facade;
        ContView_hor layout(m_window);
        layout.textOperator_slots(text, operation);
        if (opened.isEmpty()) {
            QVERIFY(facade.calls.isEmpty());
        } else {
            QCOMPARE(facade.callNames(), QStringList{"openWebPage"});
            const QStringList args = facade.calls.constFirst().arguments;
            QVERIFY2(args.at(0).endsWith(opened), qPrintable(args.at(0)));
            // Strict mode refuses characters that are not allowed in an address, where the
            // tolerant default would quietly repair them, so this shows that the text was encoded
            // in full.
            QVERIFY(QUrl(args.at(0), QUrl::StrictMode).isValid());
            QCOMPARE(args.at(1), QStringLiteral("-1"));
        }
        qunsetenv("TARVEL_SERVICES");
        MServiceConfig::reload();
    }

    void lookUpAddresses_data()
    {
        QTest::addColumn<QByteArray>("services");   // the services file's [services] lines
        QTest::addColumn<bool>("article");          // the article viewer, else the reader
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address");
        const QString panda = QString::fromUtf8("熊猫");
        // The UTF-8 bytes of the two characters, three bytes each, percent-encoded.
        const QString encoded = "%E7%86%8A%E7%8C%AB";
        for (bool article : {false, true}) {
            const QByteArray who = article ? "article viewer, " : "reader, ";
            // The encyclopedia keeps one site per language: "%1" takes the language part.
            QTest::newRow(who + "encyclopedia site per language")
                << QByteArray("encyclopedia=https://%1.wiki.example/\n") << article << 3 << panda
                << "https://zh.wiki.example/wiki/" + encoded;
            QTest::newRow(who + "encyclopedia without a language place")
                << QByteArray("encyclopedia=https://wiki.example/encyclopedia\n") << article << 3 << "a b"
                << "https://wiki.example/encyclopedia/wiki/a%20b";
            // The text's own "%1" (an encoded control character) is not a place to fill.
            QTest::newRow(who + "encyclopedia of a text that encodes to %1")
                << QByteArray("encyclopedia=https://%1.wiki.example\n") << article << 3 << QString(QChar(0x1a)) + "x"
                << "https://zh.wiki.example/wiki/%1Ax";
            // Without settings both open real public sites.
            QTest::newRow(who + "default encyclopedia") << QByteArray() << article << 3 << panda
                                                        << "https://zh.wikipedia.org/wiki/" + encoded;
            // The two differ in the parameters they send along, so the expected address is chosen
            // by the viewer under test. The encoding of the text is the same.
            QTest::newRow(who + "default web search")
                << QByteArray() << article << 1 << "a&b"
                << (article ? QStringLiteral("https://www.google.com/search?newwindow=1&safe=strict&q=a%26b")
                            : QStringLiteral("https://www.google.com/search?hl=zh_CN&q=a%26b"));
        }
    }

    // The addresses the selection menu's look-ups open, from the settings or the defaults.
    void lookUpAddresses()
    {
        QFETCH(QByteArray, services);
        QFETCH(bool, article);
        QFETCH(int, operation);
        QFETCH(QString, text);
        QFETCH(QString, address);
        TestWorkDir dir;
        // The file has a line for another service in each row. The default rows therefore run with
        // a settings file that exists but names neither look-up.
        QVERIFY(dir.writeFile("services.ini", "[services]\nmarket=http://127.0.0.1:9/market\n" + services));
        qputenv("TARVEL_SERVICES", dir.filePath("services.ini").toUtf8());
        MServiceConfig::reload();
        // A failed check returns from the function at once. The guard runs on that way out too, so
        // the next row does not inherit this row's services.
        const auto restore = qScopeGuard([] {
            qunsetenv("TARVEL_SERVICES");
            MServiceConfig::reload();
        });
        QString opened;
        if (article)
            opened = (operation == 1 ? ContViewMag::searchUrl(text) : ContViewMag::encyclopediaUrl(text))
                         .toString(QUrl::FullyEncoded);
        else
            opened = operation == 1 ? ContViewParent::searchAddress(text) : ContViewParent::encyclopediaAddress(text);
        QCOMPARE(opened, address);
        QVERIFY(QUrl(opened, QUrl::StrictMode).isValid());
    }

    // Qt marks the breaks in a text selection with the paragraph separator U+2029 or the line
    // separator U+2028 instead of a newline. Both have to become "\n" on the clipboard, while
    // newlines and tabs that are already there pass through unchanged.
    void copyGivesPlainLineBreaks_data()
    {
        QTest::addColumn<bool>("article");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("copied");
        const QString paragraphs = QString::fromUtf8("春天来了。") + QChar(QChar::ParagraphSeparator)
            + QString::fromUtf8("小草绿了。");
        const QString expected = QString::fromUtf8("春天来了。\n小草绿了。");
        QTest::newRow("reader, paragraphs") << false << paragraphs << expected;
        QTest::newRow("article viewer, paragraphs") << true << paragraphs << expected;
        QTest::newRow("reader, line separator") << false << QString("a") + QChar(QChar::LineSeparator) + "b"
                                                << "a\nb";
        QTest::newRow("reader, breaks kept") << false << "a\nb\tc" << "a\nb\tc";
    }

    // What a pupil copies from the reader or an article pastes as lines, not as boxes.
    void copyGivesPlainLineBreaks()
    {
        QFETCH(bool, article);
        QFETCH(QString, selected);
        QFETCH(QString, copied);
        // Two rows expect the same text, so without this a copy that did nothing could pass on
        // what the row before had left.
        QApplication::clipboard()->clear();
        if (article) {
            ContViewMag viewer(m_dir->path(), m_window);
            // The slot is called by its name, so the name and the argument types must match its
            // declaration, otherwise invokeMethod() returns false. Here the operation comes first
            // and the text second, the reverse of textOperator_slots().
            QVERIFY(QMetaObject::invokeMethod(&viewer, "userOper_slots", Q_ARG(int, 0), Q_ARG(QString, selected)));
        } else {
            ContView_hor layout(m_window);
            layout.textOperator_slots(selected, 0);
        }
        QCOMPARE(QApplication::clipboard()->text(), copied);
    }

    // Copying and translating work inside the layout and need no facade. A search does need one,
    // and without it the call must simply return. The translation pop-up is found with
    // findChild(), so it has to be created beneath the layout.
    void copyAndTranslateWithoutAFacade()
    {
        ContView_hor layout(m_window);
        layout.textOperator_slots(QString::fromUtf8("小青蛙"), 0);
        QCOMPARE(QApplication::clipboard()->text(), QString::fromUtf8("小青蛙"));
        layout.textOperator_slots(QStringLiteral("frog"), 1); // no facade: nothing opens
        layout.textOperator_slots(QStringLiteral("frog"), 2);
        auto *pop = layout.findChild<TranslateWid *>();
        QVERIFY(pop);
        QVERIFY(pop->width() >= layout.width());
    }

    void backgroundAndItsMargins()
    {
        ContView_hor layout(m_window);
        QImage picture(QSize(100, 50), QImage::Format_RGB32);
        picture.fill(Qt::yellow);
        QVERIFY(picture.save(m_dir->filePath("background.png"), "PNG"));
        layout.setBackground(m_dir->filePath("missing.png"), QPoint(10, 10));
        QVERIFY(layout.background().isNull());
        // The point is given in pixels of the picture, which is then stretched to the layout, and
        // the margins stretch with it. For a layout 800 wide, 50 of 100 pixels become 50 * 800 /
        // 100 = 400.
        layout.setBackground(m_dir->filePath("background.png"), QPoint(50, 25));
        QCOMPARE(layout.background().size(), layout.size());
        QCOMPARE(layout.backgroundMargins(), QPointF(layout.width() / 2.0, layout.height() / 2.0));
    }

    // setViewPicture() is what the layout does when a download has ended, and it finds the view by
    // its url. With no file at the path the spinner must stop and the view stays without a
    // picture. With a file there the view must load it.
    void failedDownloadShowsThePlaceholder()
    {
        ContView_hor layout(m_window);
        layout.setPicDir(m_dir->path());
        CvImgView *view = layout.getFreeImageView();
        view->resize(100, 80);
        view->setUrl("http://h/never.png");
        view->setPicture(layout.localPicturePath("http://h/never.png"));
        view->show();
        QVERIFY(view->isSpinning());
        layout.setViewPicture("http://h/never.png", layout.localPicturePath("http://h/never.png"));
        QVERIFY(!view->isSpinning());
        QVERIFY(!view->hasPicture());
        shownPicture(layout, "http://h/late.png", QString());
        // The first view is still shown with its url, so the helper got another one, which stands
        // last in the pool.
        CvImgView *late = layout.imageViews().last();
        // The helper has already set the picture. An empty path goes in first, so that the check
        // below depends on setViewPicture() loading the file again.
        late->setPicture(QString());
        layout.setViewPicture("http://h/late.png", layout.localPicturePath("http://h/late.png"));
        QVERIFY(late->hasPicture());
    }
};

QTEST_MAIN(TestContViewParent)
#include "tst_contviewparent.moc"
