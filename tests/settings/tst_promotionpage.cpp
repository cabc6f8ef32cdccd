/*
 * Runs the promotion page against an HTTP service on the same machine. A test sets the reply for
 * the page's path before openPage(), because opening starts the fetch, and then waits until either
 * the text or the empty note appears. Tabs and Back are worked by invoking their clicked signal,
 * and widgets are found by object name. The requests the service has recorded show how often
 * something was fetched.
 */
#include "accountenvironment.h"
#include "languageswitch.h"
#include "mgerneralizewidget.h"
#include "mscrollanimitem.h"
#include "mtimeouts.h"

#include <QLabel>
#include <QTextEdit>
#include <QtTest>

#include <memory>

// The promotion page on a loopback account service: the user's pages shown read-only, local
// pictures named by the page never read, the empty and the hanging service, the reward layer,
// Back and Escape.
class TestPromotionPage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pageShown();
    void emptyAndHanging_data();
    void emptyAndHanging();
    void rewardLayerAndBack();
    void escapeRemovesLayerFirst();
    void languageChangeRewritesTheTexts();

private:
    MGerneralizeWidget *openPage();
    void waitLoaded(QWidget *area);

    std::unique_ptr<AccountEnvironment> m_env;
    // The pointer turns null if the page is destroyed on its own, so deleting it in cleanup()
    // stays harmless.
    QPointer<MGerneralizeWidget> m_page;
    int m_previousCap = 0;
};

void TestPromotionPage::init()
{
    m_env = std::make_unique<AccountEnvironment>();
    QVERIFY(m_env->started);
    // Set anew for each test, since pageShown() changes it along the way.
    g_tarvelUid = QStringLiteral("31");
    // The cap is global, so the old value is kept for cleanup(). With 1500 a hanging request is
    // given up well before the five seconds that waitLoaded() allows.
    m_previousCap = MTimeouts::cap();
    MTimeouts::setCap(1500);
}

void TestPromotionPage::cleanup()
{
    // The page goes before the environment, so that no request of its own is left when the service
    // is taken down.
    delete m_page;
    MTimeouts::setCap(m_previousCap);
    m_env.reset();
}

MGerneralizeWidget *TestPromotionPage::openPage()
{
    ScreenScaleData scale;
    scale.xScale = scale.yScale = 0.6;
    scale.screenWidth = 1920;
    scale.screenHeight = 1080;
    m_page = new MGerneralizeWidget(scale, nullptr);
    m_page->show();
    return m_page;
}

// The area may be the whole page or just the reward layer. When time runs out the test is marked
// as failed, but control returns to the caller, which goes on.
void TestPromotionPage::waitLoaded(QWidget *area)
{
    QTRY_VERIFY(area->findChild<QTextEdit *>("pagetext") || area->findChild<QLabel *>("emptylabel"));
}

void TestPromotionPage::pageShown()
{
    // The picture really exists and measures 40 by 40, so a page that did load it would be noticed
    // by its size.
    const QString secret = m_env->dir.filePath("secret.png");
    QImage picture(40, 40, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(secret));
    const QByteArray html = QStringLiteral("<html><body><h1>邀请好友</h1><img src=\"file://%1\"><img src=\"secret.png\">"
                                           "<a href=\"http://evil.example.com\">link</a></body></html>")
                                .arg(secret)
                                .toUtf8();
    m_env->service.route("GET", "/account/users/popularize/.*", LoopbackService::Reply::text(html));
    openPage();
    waitLoaded(m_page);
    auto *text = m_page->findChild<QTextEdit *>("pagetext");
    QVERIFY(text->toPlainText().contains(QStringLiteral("邀请好友")));
    QVERIFY(text->isReadOnly());
    QCOMPARE(text->textInteractionFlags(), Qt::NoTextInteraction);
    // Pictures the page names stay empty: the local file is never read.
    text->grab();
    for (const QUrl &url : {QUrl::fromLocalFile(secret), QUrl("secret.png")}) {
        const QVariant resource = text->document()->resource(QTextDocument::ImageResource, url);
        QVERIFY(resource.canConvert<QImage>());
        QCOMPARE(resource.value<QImage>().size(), QSize(1, 1));
    }
    QVERIFY(text->height() > 0);
    // The user id travels encoded in the path.
    const auto requests = m_env->service.requestsTo("/account/users/popularize/.*");
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().path, QStringLiteral("/account/users/popularize/31/zh/1.html"));
    g_tarvelUid = QStringLiteral("31/x y");
    // The slash in the id has to become %2F and the space %20; left as it is, the slash would
    // split the id into two path segments and ask for another address.
    QVERIFY2(MGerneralizeWidget::pageUrl(2).endsWith("/users/popularize/31%2Fx%20y/zh/2.html"), qPrintable(MGerneralizeWidget::pageUrl(2)));
    // The loading label may be gone or merely hidden; both count as finished.
    QVERIFY(!m_page->findChild<QWidget *>("loadinglabel") || !m_page->findChild<QWidget *>("loadinglabel")->isVisible());
}

// The rows differ in how the page is missed but end in the same note. Error replies carry a body
// on purpose: text sent with a status of 404, 500 or 302 must not be shown, and the redirect gives
// no page either.
void TestPromotionPage::emptyAndHanging_data()
{
    QTest::addColumn<bool>("hang");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::newRow("empty reply") << false << QByteArray() << 200;
    QTest::newRow("hanging service") << true << QByteArray() << 200;
    QTest::newRow("not found page") << false << QByteArray("<h1>404 Not Found</h1>") << 404;
    QTest::newRow("server error traceback")
        << false << QByteArray("Traceback (most recent call last):\n  File \"app.py\"") << 500;
    QTest::newRow("moved away") << false << QByteArray("<a href=\"/x\">moved</a>") << 302;
}

void TestPromotionPage::emptyAndHanging()
{
    QFETCH(bool, hang);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    // The hanging row never gets as far as its status; the time limit ends it.
    LoopbackService::Reply reply = LoopbackService::Reply::text(body, status);
    reply.hang = hang;
    m_env->service.route("GET", "/account/users/popularize/.*", reply);
    openPage();
    waitLoaded(m_page);
    auto *empty = m_page->findChild<QLabel *>("emptylabel");
    QVERIFY(empty);
    QCOMPARE(empty->text(), QStringLiteral("Nothing here yet"));
    QVERIFY(!m_page->findChild<QTextEdit *>("pagetext"));
}

void TestPromotionPage::rewardLayerAndBack()
{
    // The reply depends on the path, so the text in the layer proves that it fetched page 2 and
    // did not show page 1 again.
    m_env->service.route("GET", "/account/users/popularize/.*", [](const LoopbackService::Request &r) {
        return LoopbackService::Reply::text(r.path.endsWith("2.html") ? QByteArray("<p>积分奖励</p>") : QByteArray("<p>one</p>"));
    });
    openPage();
    waitLoaded(m_page);
    QSignalSpy closed(m_page.data(), &MGerneralizeWidget::closeSignal);
    QMetaObject::invokeMethod(m_page->findChild<QWidget *>("reward"), "clicked");
    auto *layer = m_page->findChild<QWidget *>("pointwidget");
    QVERIFY(layer);
    waitLoaded(layer);
    QVERIFY(layer->findChild<QTextEdit *>("pagetext")->toPlainText().contains(QStringLiteral("积分奖励")));
    // The layer covers the tabs.
    QCOMPARE(layer->geometry(), QRect(0, 108, 1920, 1080 - 108));
    // Back takes away just the layer when one is open; the page stays and sends no signal.
    QMetaObject::invokeMethod(m_page->findChild<QWidget *>("homeBtn"), "clicked");
    QCOMPARE(closed.size(), 0);
    QVERIFY(!m_page->findChild<QWidget *>("pointwidget"));
    // A new tap fetches the second page again.
    QMetaObject::invokeMethod(m_page->findChild<QWidget *>("reward"), "clicked");
    QVERIFY(m_page->findChild<QWidget *>("pointwidget"));
    // The three are page 1 on opening and page 2 for each of the two taps: the layer's content is
    // not kept.
    QCOMPARE(m_env->service.requestsTo("/account/users/popularize/.*").size(), 3);
    QMetaObject::invokeMethod(m_page->findChild<QWidget *>("homeBtn"), "clicked");
    // The first Back removed the second layer and this one closes the page, which sends 0 and
    // hides itself but is not deleted yet.
    QMetaObject::invokeMethod(m_page->findChild<QWidget *>("homeBtn"), "clicked");
    QCOMPARE(closed.size(), 1);
    QCOMPARE(closed.at(0).at(0).toInt(), 0);
    QVERIFY(!m_page->isVisible());
}

void TestPromotionPage::escapeRemovesLayerFirst()
{
    m_env->service.route("GET", "/account/users/popularize/.*", LoopbackService::Reply::text("<p>x</p>"));
    openPage();
    waitLoaded(m_page);
    QSignalSpy closed(m_page.data(), &MGerneralizeWidget::closeSignal);
    // The layer's own page is not waited for, so Escape has to work while that fetch may still be
    // running.
    QMetaObject::invokeMethod(m_page->findChild<QWidget *>("reward"), "clicked");
    QVERIFY(m_page->findChild<QWidget *>("pointwidget"));
    QTest::keyClick(m_page, Qt::Key_Escape);
    QVERIFY(!m_page->findChild<QWidget *>("pointwidget"));
    QCOMPARE(closed.size(), 0);
    QTest::keyClick(m_page, Qt::Key_Escape);
    QCOMPARE(closed.size(), 1);
}

// The page follows a language change, also one made while its first page is still being
// fetched: the title, the tabs' words and the empty pages' note; nothing is fetched again.
void TestPromotionPage::languageChangeRewritesTheTexts()
{
    LanguageSwitch language;
    QVERIFY(language.load());
    LoopbackService::Reply reply = LoopbackService::Reply::text(QByteArray());
    // The reply takes 300 ms and the language changes after 50, so the switch falls into the first
    // fetch. The note is created after it and must already be in Chinese.
    reply.delayMs = 300;
    m_env->service.route("GET", "/account/users/popularize/.*", reply);
    openPage();
    auto *title = m_page->findChild<QLabel *>("titlelabel");
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("Prize Promotion"));
    QTimer::singleShot(50, m_page.data(), [&language] { language.chinese(); });
    QTRY_VERIFY(m_page->findChild<MScrollAnimItem *>("invite"));
    auto *invite = m_page->findChild<MScrollAnimItem *>("invite");
    auto *reward = m_page->findChild<MScrollAnimItem *>("reward");
    waitLoaded(m_page);
    QCOMPARE(title->text(), QStringLiteral("有奖推广"));
    QCOMPARE(m_page->findChild<QLabel *>("emptylabel")->text(), QStringLiteral("这里空空的，什么也没有"));
    // The tabs carry their words as painted pictures, so a changed text can be seen only by
    // comparing images.
    const QImage inviteChinese = invite->pixmap().toImage();
    const QImage rewardChinese = reward->pixmap().toImage();

    language.english();
    QCOMPARE(title->text(), QStringLiteral("Prize Promotion"));
    QCOMPARE(m_page->findChild<QLabel *>("emptylabel")->text(), QStringLiteral("Nothing here yet"));
    QVERIFY(invite->pixmap().toImage() != inviteChinese);
    QVERIFY(reward->pixmap().toImage() != rewardChinese);
    // The picture keeps its size in both languages, so the tabs do not shift when the language
    // changes.
    QCOMPARE(invite->pixmap().size(), inviteChinese.size());

    QMetaObject::invokeMethod(reward, "clicked");
    auto *layer = m_page->findChild<QWidget *>("pointwidget");
    waitLoaded(layer);
    const int requests = m_env->service.requestsTo("/account/users/popularize/.*").size();
    language.chinese();
    const auto notes = m_page->findChildren<QLabel *>("emptylabel");
    // One note belongs to the page and one to the layer, whose reply is empty too. Both have to
    // follow the change, not just the one in front.
    QCOMPARE(notes.size(), 2);
    for (QLabel *note : notes)
        QCOMPARE(note->text(), QStringLiteral("这里空空的，什么也没有"));
    // Going back to Chinese gives the same pixels as before, so nothing of the English words
    // remains.
    QCOMPARE(invite->pixmap().toImage(), inviteChinese);
    QCOMPARE(reward->pixmap().toImage(), rewardChinese);
    QVERIFY(layer->isVisible());
    // The count was taken after the layer had loaded, so any further request would come from the
    // language change.
    QCOMPARE(m_env->service.requestsTo("/account/users/popularize/.*").size(), requests);
    language.english();
    for (QLabel *note : notes)
        QCOMPARE(note->text(), QStringLiteral("Nothing here yet"));
}

QTEST_MAIN(TestPromotionPage)
#include "tst_promotionpage.moc"
