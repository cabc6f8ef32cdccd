/*
 * Runs the reader window with a recording layout and a loopback web service, and checks how
 * replies become items, how results from the shared download workers find the window that asked,
 * and in what order pop-ups, selection and window close. The service must be running and its
 * services file written before the settings are reloaded, and the layout factory must be set
 * before makeWindow is used. The window passes its results to the layout, and the tests compare
 * the lists recorded there. Workers, settings, clock and reader globals belong to the whole
 * process, so a change made by one test can reach the next.
 */
#include "contarticledata.h"
#include "contglobals.h"
#include "contviewmanment.h"
#include "contviewparent.h"
#include "cursormanager.h"
#include "cvimgview.h"
#include "mcbutton.h"
#include "mypictureview.h"
#include "translatewid.h"
#include "downfile.h"
#include "downjson.h"
#include "loopbackservice.h"
#include "mserviceconfig.h"
#include "mycursor.h"
#include "testworkdir.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QtTest>

namespace {
// The window's layout as the tests see it: records what the window hands over.
class RecordingLayout : public ContViewParent
{
public:
    using ContViewParent::ContViewParent;
    // The item is copied, so the record does not depend on how long the pointer stays valid. A
    // failed load also arrives here, as an item with an empty title, and adds an empty string to
    // shown.
    void showItem(ContItemInfo *item) override { shown << item->title(); last = *item; }
    // Only the address is kept, as the tests check that a list reply was passed on and not what it
    // held.
    void parseList(const QString &url, const QString &) override { lists << url; }
    void pictureReady(const QString &path) override { ready << path; }
    void clearListData(int) override {}
    void setViewPicture(const QString &url, const QString &path) override { delivered << url + "=" + path; }
    // Opens the inherited flag to the tests. The window reads it on quitting to choose how long to
    // wait.
    void setLayoutDone(bool done) { m_layoutDone = done; }

    // Each call appends, so order and repeated calls are part of what the tests compare.
    QStringList shown, lists, ready, delivered;
    ContItemInfo last;
};

class RecordingListener : public ContCloseListener
{
public:
    void onViewClosed() override { ++closed; }
    // A counter rather than a flag, so that a second notification would be noticed.
    int closed = 0;
};

// Builds a content reply with a numeric id. The picture sits two lists deep, as in [[{"img_i":
// ...}]], and without a picture the key is left out altogether.
QString itemJson(const QString &title, const QString &picture = QString())
{
    QJsonObject data{{"id", 7}, {"title", title}, {"text_content", "<p>text</p>"}};
    if (!picture.isEmpty())
        data.insert("img_arr", QJsonArray{QJsonArray{QJsonObject{{"img_i", picture}}}});
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"data", data}}).toJson());
}
} // namespace

// The reader window: reading content replies, the reader values it sets, replies and pictures
// from the shared workers, quitting, and the keys.
class TestContViewManment : public QObject
{
    Q_OBJECT

private:
    TestWorkDir *m_dir = nullptr;
    LoopbackService m_service;
    QWidget *m_stage = nullptr;

    // The folder is created first because tests and downloads write into it. Giving a test its own
    // folder keeps files left by another from being found as already downloaded.
    ContViewManment *makeWindow(const QString &folder = QStringLiteral("pictures"))
    {
        QDir().mkpath(m_dir->filePath(folder));
        auto *window = new ContViewManment(m_dir->filePath(folder), 0, m_stage);
        return window;
    }
    // The static cast holds only while the factory from initTestCase is set, since that factory
    // makes every layout a RecordingLayout.
    static RecordingLayout *layoutOf(ContViewManment *window)
    {
        return static_cast<RecordingLayout *>(window->layout());
    }

private slots:
    void initTestCase()
    {
        m_dir = new TestWorkDir;
        QVERIFY(m_service.start());
        // Needs the running service, and the reload that follows makes the settings take up the
        // new file.
        QVERIFY(m_service.writeServicesFile(m_dir->filePath("services.ini")));
        MServiceConfig::reload();
        // Requests below hang/ get no answer, so they stay pending and a test can emit the
        // worker's result itself in the order it wants.
        m_service.route("GET", "/market/hang/.*", [](const LoopbackService::Request &) {
            LoopbackService::Reply reply;
            reply.hang = true;
            return reply;
        });
        m_service.route("GET", "/market/pics/(\\w+)\\.png", [](const LoopbackService::Request &r) {
            // The body is plain text under an image type. That is enough here, because the
            // download tests check that the file exists and do not decode it.
            LoopbackService::Reply reply = LoopbackService::Reply::text("PNG bytes of " + r.path.toUtf8());
            reply.contentType = "image/png";
            return reply;
        });
        m_service.route("GET", "/market/missing/.*", LoopbackService::Reply::text("gone", 404));
        // The layout type is ignored, so a window of any type gets the recording layout.
        ContViewManment::setLayoutFactory([](int, QWidget *window) { return new RecordingLayout(window); });
        m_stage = new QWidget;
        m_stage->resize(800, 480);
        // A child widget counts as visible only while its parents are shown, and several tests
        // check isVisible.
        m_stage->show();
    }

    void cleanupTestCase()
    {
        // The stage goes first, so that windows it still holds are gone before the service and the
        // folder are taken away.
        delete m_stage;
        ContViewManment::setLayoutFactory(nullptr);
        m_service.stop();
        delete m_dir;
    }

    void readsTheItem_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("picture");
        // A numeric id is turned into text, and the quoted id in the next row gives the same kind
        // of result.
        QTest::newRow("object") << "{\"data\":{\"id\":12,\"title\":\"Frogs\",\"is_has_lower_level\":true}}" << "12" << "Frogs" << "";
        // From a list only the first entry is used.
        QTest::newRow("list") << "{\"data\":[{\"id\":\"3\",\"title\":\"First\"},{\"id\":\"4\",\"title\":\"Second\"}]}" << "3" << "First" << "";
        QTest::newRow("empty list") << "{\"data\":[]}" << "" << "" << "";
        // Text that cannot be parsed gives an empty item and not an error, so the caller needs no
        // separate failure path.
        QTest::newRow("not JSON") << "value = {data: 1}" << "" << "" << "";
        QTest::newRow("cut half way") << "{\"data\":{\"id\":1,\"title\":\"Fr" << "" << "" << "";
        // The first picture of the first inner list wins. An empty inner list, as in the next row,
        // gives no picture.
        QTest::newRow("nested pictures") << "{\"data\":{\"title\":\"P\",\"img_arr\":[[{\"img_i\":\"http://h/a.png\"},{\"img_i\":\"http://h/b.png\"}],[{\"img_i\":\"c\"}]]}}"
                                         << "" << "P" << "http://h/a.png";
        QTest::newRow("empty inner list") << "{\"data\":{\"title\":\"P\",\"img_arr\":[[]]}}" << "" << "P" << "";
        QTest::newRow("Chinese") << QString::fromUtf8("{\"data\":{\"title\":\"小青蛙唱歌\"}}") << "" << QString::fromUtf8("小青蛙唱歌") << "";
    }

    void readsTheItem()
    {
        QFETCH(QString, json);
        QFETCH(QString, id);
        QFETCH(QString, title);
        QFETCH(QString, picture);
        const ContItemInfo item = ContViewManment::itemOf(json);
        QCOMPARE(item.id(), id);
        QCOMPARE(item.title(), title);
        QCOMPARE(item.imgI(), picture);
        // No row supplies this field, so it must read as an empty string.
        QCOMPARE(item.value(ContItemInfo::DetailLink), QString());
    }

    void everyKeyInTableOrder()
    {
        QVariantMap object;
        // Relies on the fields being numbered without gaps from Id to CatName. Each one gets its
        // own value, such as v3 for field 3, so two swapped keys would be noticed.
        for (int f = ContItemInfo::Id; f <= ContItemInfo::CatName; ++f)
            object.insert(ContItemInfo::key(ContItemInfo::Field(f)), QStringLiteral("v%1").arg(f));
        const ContItemInfo item = ContItemInfo::fromMap(object);
        for (int f = ContItemInfo::Id; f <= ContItemInfo::CatName; ++f)
            QCOMPARE(item.value(ContItemInfo::Field(f)), QStringLiteral("v%1").arg(f));
        // The loop uses key() both to write and to read and would pass with any distinct names, so
        // two of the real JSON names are pinned here.
        QCOMPARE(ContItemInfo::key(ContItemInfo::TextContent), QStringLiteral("text_content"));
        QCOMPARE(ContItemInfo::key(ContItemInfo::ImgI), QStringLiteral("img_i"));
    }

    void relativeTimeOfTheItem()
    {
        ContArticleData::setClock(QDateTime(QDate(2026, 12, 16), QTime(9, 40)));
        // From the 14th at 08:00 to the 16th at 09:40 is two days and 1 hour 40 minutes, which
        // reads as two days.
        const qint64 twoDays = QDateTime(QDate(2026, 12, 14), QTime(8, 0)).toSecsSinceEpoch();
        const ContItemInfo item = ContViewManment::itemOf(QStringLiteral("{\"data\":{\"add_time\":%1}}").arg(twoDays));
        QCOMPARE(item.addTime(), QStringLiteral("2Days ago"));
        // Without an add_time the text stays empty, instead of showing the date that a time of
        // zero would give.
        QCOMPARE(ContViewManment::itemOf(QStringLiteral("{\"data\":{}}")).addTime(), QString());
        // Gives up the set clock, which is static and would otherwise carry over into later tests.
        ContArticleData::setClock(QDateTime());
    }

    void setsTheReaderValues_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("fontSize");
        // The rows match height / 24 with a limit of 25: 480 gives 20, 240 gives 10, and 900 would
        // give 37 but is held at 25.
        QTest::newRow("480") << 480 << 20;
        QTest::newRow("900 limited") << 900 << 25;
        QTest::newRow("240") << 240 << 10;
    }

    void setsTheReaderValues()
    {
        QFETCH(int, height);
        QFETCH(int, fontSize);
        QWidget parent;
        parent.resize(800, height);
        // The user id is appended to the existing file, so the service addresses in it stay valid.
        // It takes effect only after the reload.
        QVERIFY(m_dir->writeFile("services.ini", m_dir->readFile("services.ini") + "[installation]\nreaderuid=77\n"));
        MServiceConfig::reload();
        // Built directly and not by makeWindow, because the parent's height is the input here. The
        // parent is declared first, so it outlives the window.
        std::unique_ptr<ContViewManment> window(new ContViewManment(m_dir->path(), 2, &parent));
        QCOMPARE(g_contFontSize, fontSize);
        QCOMPARE(g_contViewHeight, height);
        QCOMPARE(g_contLayoutType, 2);
        QCOMPARE(g_contUserId, QStringLiteral("77"));
        // The module id that holds until setModuleId is called.
        QCOMPARE(g_contModuleId, QStringLiteral("53"));
        QVERIFY(window->isHidden()); // until its first item
        window->setModuleId(616);
        QCOMPARE(g_contModuleId, QStringLiteral("616"));
        // Writes the file anew without the installation section, so the user id neither reaches
        // later tests nor piles up from row to row.
        QVERIFY(m_service.writeServicesFile(m_dir->filePath("services.ini")));
        MServiceConfig::reload();
    }

    void layoutTypeOfAName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::newRow("more") << "more" << 0;
        QTest::newRow("book") << "book" << 2;
        QTest::newRow("spare") << "spare" << 5;
        // An unknown name falls back to 0, which is also the type of "more", so the result alone
        // cannot tell the two apart. Names are compared with case.
        QTest::newRow("unknown") << "magazine" << 0;
        QTest::newRow("case matters") << "Book" << 0;
    }

    void layoutTypeOfAName()
    {
        QFETCH(QString, name);
        QFETCH(int, type);
        QCOMPARE(contLayoutTypeOf(name), type);
    }

    void repliesLandByTheirAddress()
    {
        std::unique_ptr<ContViewManment> window(makeWindow());
        RecordingLayout *layout = layoutOf(window.get());
        // The hang/ route never replies, so the only results that reach the window are the ones
        // emitted below.
        const QString a = MServiceConfig::url(MServiceConfig::Market, "hang/a.json");
        const QString b = MServiceConfig::url(MServiceConfig::Market, "hang/b.json");
        const QString list = MServiceConfig::url(MServiceConfig::Market, "hang/list.json");
        // The two kinds of request end differently: requestUrl leads to showItem and
        // downJson_slots to parseList.
        window->requestUrl(a, 1);
        window->requestUrl(b, 2);
        window->downJson_slots(list, false);
        QVERIFY(window->isVisible());
        QCOMPARE(window->pendingUrls().size(), 3);
        DownJson *worker = DownJson::sharedInstance();
        // The worker reports in any order; each body belongs to its own address.
        emit worker->finishBody_signals(b, QNetworkReply::NoError, itemJson("B"));
        emit worker->finishBody_signals(a, QNetworkReply::NoError, itemJson("A"));
        // The first reply for b took it off the pending list, so this second one finds no request
        // and is dropped. The next signal is dropped too, as its address was never requested by
        // this window.
        emit worker->finishBody_signals(b, QNetworkReply::NoError, itemJson("stale"));
        emit worker->finishBody_signals("http://elsewhere/x.json", QNetworkReply::NoError, itemJson("other"));
        // A failed list request is still passed on to parseList and leaves the pending list, so
        // the layout learns that the wait is over.
        emit worker->finishBody_signals(list, QNetworkReply::ContentNotFoundError, QString());
        QCOMPARE(layout->shown, (QStringList{"B", "A"}));
        QCOMPARE(layout->lists, QStringList{list});
        QVERIFY(window->pendingUrls().isEmpty());
    }

    void closeButtonClosesThePopUpFirst_data()
    {
        QTest::addColumn<bool>("translation");
        QTest::newRow("translation") << true;
        QTest::newRow("full-screen pictures") << false;
    }

    // The window's close button stays on top of everything; a tap on it while a pop-up covers
    // the reader closes that pop-up, the next one the reader.
    void closeButtonClosesThePopUpFirst()
    {
        QFETCH(bool, translation);
        std::unique_ptr<ContViewManment> window(makeWindow());
        window->show();
        RecordingLayout *layout = layoutOf(window.get());
        QPointer<QWidget> pop;
        if (translation) {
            TranslateLib *lib = createTranslateLib(layout);
            lib->showSize(layout->size());
            // The factory returns an interface that is not a widget pointer. If the cast failed,
            // pop would be null and the visibility check below would stop the test.
            pop = dynamic_cast<TranslateWid *>(lib);
        } else {
            CvImgView *view = layout->getFreeImageView();
            view->setUrl("http://h/tapped.png");
            QImage image(QSize(40, 30), QImage::Format_RGB32);
            image.fill(Qt::darkGreen);
            // The file goes where the layout itself maps this address, and it has to be written
            // before the view is given the path.
            QVERIFY(image.save(layout->localPicturePath("http://h/tapped.png"), "PNG"));
            view->setPicture(layout->localPicturePath("http://h/tapped.png"));
            view->show();
            layout->showPictures(0);
            pop = layout->pictureView();
        }
        QVERIFY(pop && pop->isVisible());
        QTest::mouseClick(window->closeButton(), Qt::LeftButton);
        // The first click was used up by the pop-up, so the window must not have begun to close.
        QVERIFY(!window->closeTimer()->isActive());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Either outcome counts as closed: the pop-up was deleted, which clears the guarded
        // pointer, or it is only hidden.
        QVERIFY(!pop || !pop->isVisible());
        QTest::mouseClick(window->closeButton(), Qt::LeftButton);
        QVERIFY(window->closeTimer()->isActive());
    }

    void onlyWebAddressesAreFetched_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("list");
        QTest::newRow("file item") << "file://%1" << false;
        QTest::newRow("file list") << "file://%1" << true;
        QTest::newRow("bare path") << "%1" << false;
        QTest::newRow("no host") << "http:///x.json" << false;
        // This address carries a whole reply inside itself, with the title "secret", so reading it
        // would need no network at all.
        QTest::newRow("data") << "data:application/json,%7B%22data%22:%7B%22title%22:%22secret%22%7D%7D" << false;
    }

    // A content link from a reply or a page never makes the reader read a local file.
    void onlyWebAddressesAreFetched()
    {
        QFETCH(QString, address);
        QFETCH(bool, list);
        QVERIFY(m_dir->writeFile("secret.json", itemJson("secret").toUtf8()));
        // arg() is called only when the placeholder is present, because it would take the percent
        // codes of the data address, such as %22, for place markers and overwrite them.
        const QString url = address.contains("%1") ? address.arg(m_dir->filePath("secret.json")) : address;
        std::unique_ptr<ContViewManment> window(makeWindow());
        RecordingLayout *layout = layoutOf(window.get());
        // Attached before the request, so that no reply can go unrecorded.
        QSignalSpy bodies(DownJson::sharedInstance(), &DownJson::finishBody_signals);
        if (list)
            window->downJson_slots(url, false);
        else
            window->requestUrl(url, 0);
        // The refusal is told like a failed fetch, after the call has returned.
        QCOMPARE(window->pendingUrls().size(), 1);
        // The refusal comes through the event loop and the address stays pending until then, so
        // callers meet one asynchronous path for refused and failed requests alike.
        QTRY_VERIFY(window->pendingUrls().isEmpty());
        QCOMPARE(layout->lists, list ? QStringList{url} : QStringList());
        // A refused item is still shown, with an empty title. A refused list reaches parseList
        // instead and shows nothing.
        QCOMPARE(layout->shown, list ? QStringList() : QStringList{QString()});
        for (const QList<QVariant> &body : qAsConst(bodies))
            QVERIFY(!body.at(2).toString().contains("secret"));
    }

    // The last column says whether a file must exist at the end. It is true both for a picture
    // that was there before and for one that is fetched.
    void itemPictureReachesTheLayout_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("onDisk");
        QTest::addColumn<bool>("saved");
        QTest::newRow("none") << "" << false << false;
        QTest::newRow("on disk") << "market/pics/disk.png" << true << true;
        QTest::newRow("downloaded") << "market/pics/fresh.png" << false << true;
        QTest::newRow("download fails") << "market/missing/x.png" << false << false;
    }

    void itemPictureReachesTheLayout()
    {
        QFETCH(QString, picture);
        QFETCH(bool, onDisk);
        QFETCH(bool, saved);
        // The folder is named after the row, so a picture saved by one row cannot pass for a
        // cached one in another.
        std::unique_ptr<ContViewManment> window(makeWindow(QStringLiteral("item") + QTest::currentDataTag()));
        RecordingLayout *layout = layoutOf(window.get());
        const QString url = picture.isEmpty() ? QString() : m_service.baseUrl() + "/" + picture;
        const QString path = url.isEmpty() ? QString() : layout->localPicturePath(url);
        if (onDisk) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("picture");
        }
        window->parseContent(itemJson("T", url), 0);
        // The item is shown at once, without waiting for its picture.
        QCOMPARE(layout->shown, QStringList{"T"});
        // pictureReady comes exactly once in all four rows, even with no picture or a failed
        // download. It means that the wait is over, and not that a file exists.
        QTRY_COMPARE(layout->ready, QStringList{path});
        QCOMPARE(QFileInfo(path).isFile(), saved);
        // Views showing the item's picture in the text take it as well.
        QCOMPARE(layout->delivered, url.isEmpty() ? QStringList() : QStringList{url + "=" + path});
    }

    void closingOneWindowKeepsAnothersDownloads()
    {
        QPointer<ContViewManment> first = makeWindow(QStringLiteral("first"));
        std::unique_ptr<ContViewManment> second(makeWindow(QStringLiteral("second")));
        const QString slow = MServiceConfig::url(MServiceConfig::Market, "hang/slow.png");
        const QString fast = MServiceConfig::url(MServiceConfig::Market, "pics/fast.png");
        // This request never completes, so the first window still has a download open when it
        // quits.
        first->downImgs_slots({slow});
        second->downImgs_slots({fast});
        first->quitView();
        RecordingLayout *layout = layoutOf(second.get());
        // Takes the file name from the layout but the folder from the second window, so a picture
        // saved in the first window's folder would not match.
        const QString path = m_dir->filePath("second/") + QFileInfo(layout->localPicturePath(fast)).fileName();
        QTRY_COMPARE(layout->delivered, QStringList{fast + "=" + path});
        QVERIFY(QFileInfo(path).isFile());
        // Both workers are shared by all windows, so a window that quits may drop its own requests
        // but must not stop them.
        QVERIFY(!DownFile::sharedInstance()->isStopped());
        QVERIFY(!DownJson::sharedInstance()->isStopped());
        // The window deletes itself some time after quitView, which is why a guarded pointer is
        // polled and nothing is deleted here.
        QTRY_VERIFY(first.isNull());
    }

    void quitWaitsForTheLayoutPass_data()
    {
        QTest::addColumn<bool>("done");
        QTest::addColumn<int>("interval");
        // The wait is 100 ms when the layout pass is over and 400 ms while one is still running.
        QTest::newRow("pass done") << true << 100;
        QTest::newRow("pass running") << false << 400;
    }

    void quitWaitsForTheLayoutPass()
    {
        QFETCH(bool, done);
        QFETCH(int, interval);
        QPointer<ContViewManment> window = makeWindow();
        RecordingListener listener;
        window->setCloseListener(&listener);
        // Plain text is wrapped into an item, so it reaches the layout through showItem like a
        // downloaded reply.
        window->showText(QStringLiteral("hello"));
        QCOMPARE(layoutOf(window)->last.textContent(), QStringLiteral("hello"));
        layoutOf(window)->setLayoutDone(done);
        window->quitView();
        QVERIFY(layoutOf(window)->isQuitting());
        QVERIFY(window->closeTimer()->isActive());
        QCOMPARE(window->closeTimer()->interval(), interval);
        window->quitView(); // a second quit changes nothing
        QCOMPARE(window->closeTimer()->interval(), interval);
        // Restarting with 0 skips the rest of the wait. The window then deletes itself, and
        // despite two calls to quitView the listener must have been told once.
        window->closeTimer()->start(0);
        QTRY_VERIFY(window.isNull());
        QCOMPARE(listener.closed, 1);
    }

    void escapeHidesTheSelectionFirst_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        // The 6 key goes the same way as Escape.
        QTest::newRow("6") << int(Qt::Key_6);
    }

    void escapeHidesTheSelectionFirst()
    {
        QFETCH(int, key);
        QPointer<ContViewManment> window = makeWindow();
        window->showText(QStringLiteral("text"));
        CursorManager *cursors = window->layout()->cursorManager();
        // A text selection is shown by its two cursors, so both are made visible to stand for one.
        cursors->beginCursor()->show();
        cursors->endCursor()->show();
        QVERIFY(cursors->isShown());
        // The keys act on release. This first one only hides the selection, and the second one,
        // with nothing left to hide, starts the close timer.
        QTest::keyRelease(window, Qt::Key(key));
        QVERIFY(!cursors->isShown());
        QVERIFY(!window->closeTimer()->isActive());
        QTest::keyRelease(window, Qt::Key(key));
        QVERIFY(window->closeTimer()->isActive());
        // Deleted directly, so the test does not wait for the close timer that is still running.
        delete window;
    }

    void localFileIsReadAsUtf8()
    {
        std::unique_ptr<ContViewManment> window(makeWindow());
        const QString title = QString::fromUtf8("池塘里的音乐会");
        // Written as UTF-8 bytes, so reading the file in the system's own encoding could garble
        // the title.
        QVERIFY(m_dir->writeFile("item.json", itemJson(title).toUtf8()));
        window->loadLocalFile(m_dir->filePath("item.json"), 0);
        // A file that does not exist gives an empty item, so the layout still gets one showItem
        // for each load.
        window->loadLocalFile(m_dir->filePath("absent.json"), 0);
        QCOMPARE(layoutOf(window.get())->shown, (QStringList{title, QString()}));
    }
};

// Supplies main() with an application object, which the widgets need. The include after it brings
// in the meta-object code that Q_OBJECT requires for a class declared in a source file.
QTEST_MAIN(TestContViewManment)
#include "tst_contviewmanment.moc"
