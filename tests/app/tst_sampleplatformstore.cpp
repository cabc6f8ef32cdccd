#include "mdownloaditem.h"
#include "mglobal.h"
#include "mmarketview.h"
#include "mmarketweb.h"
#include "mserviceconfig.h"
#include "mstorepageobject.h"
#include "sampleplatformprocess.h"
#include "testworkdir.h"
#include "tpadownloadmanager.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>
#include <QWebElement>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

#include <memory>

// The sample platform's store page in the client's web store: a paid package asks first, with
// its price and the pupil's coins, and only OK buys it.
class tst_SamplePlatformStore : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void paidPackageAsksBeforeSpending();
    void questionSpeaksThePagesLanguage_data();
    void questionSpeaksThePagesLanguage();

private:
    // The pupil's coins as the platform counts them.
    int coins() const
    {
        return SamplePlatformProcess::object(
                   SamplePlatformProcess::fetch(m_platform->service("account") + "/users/tarveluserinfo/1001/zh.json"))
            .value("money").toInt();
    }

    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<SamplePlatformProcess> m_platform;
};

namespace {

QVariant run(QWebView *view, const QString &script)
{
    return view->page()->mainFrame()->evaluateJavaScript(script);
}

// A tap on an element of the page: the click its button gets.
void tap(QWebView *view, const QString &selector)
{
    run(view, QStringLiteral("document.querySelector(\"%1\").click()").arg(selector));
}

bool asking(QWebView *view)
{
    return view->page()->mainFrame()->findFirstElement(QStringLiteral("#ask")).styleProperty(
               QStringLiteral("display"), QWebElement::ComputedStyle) == QLatin1String("block");
}

QString textOf(QWebView *view, const QString &selector)
{
    return view->page()->mainFrame()->findFirstElement(selector).toPlainText();
}

bool okReady(QWebView *view)
{
    return run(view, QStringLiteral("!document.getElementById('askOk').disabled")).toBool();
}

// Asks for pages in one language, as a browser set to it does.
class LanguageManager : public QNetworkAccessManager
{
public:
    LanguageManager(const QByteArray &languages, QObject *parent)
        : QNetworkAccessManager(parent)
        , m_languages(languages)
    {
    }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &original, QIODevice *data) override
    {
        QNetworkRequest request(original);
        request.setRawHeader("Accept-Language", m_languages);
        return QNetworkAccessManager::createRequest(op, request, data);
    }

private:
    QByteArray m_languages;
};

} // namespace

void tst_SamplePlatformStore::init()
{
    if (SamplePlatformProcess::program().isEmpty())
        QSKIP("sample platform not built");
    m_dir = std::make_unique<TestWorkDir>();
    m_platform = std::make_unique<SamplePlatformProcess>(m_dir->path());
    QVERIFY2(m_platform->start(), m_platform->output().constData());
    qputenv("TARVEL_SERVICES", m_platform->servicesFile().toUtf8());
    MServiceConfig::reload();
    g_tarvelUid = QStringLiteral("1001");
    g_tarvelOpenid = QStringLiteral("sample-device");
    g_tarvelSessionId = QStringLiteral("sample-session");
}

void tst_SamplePlatformStore::cleanup()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_platform.reset();
    g_tarvelUid.clear();
    g_tarvelOpenid.clear();
    g_tarvelSessionId.clear();
    m_dir.reset();
    MServiceConfig::reload();
}

// The store window on the sample store: a tap on the paid package shows its price and the
// pupil's coins and spends nothing; Cancel leaves the coins as they were; OK buys it (the
// coins go down by the price once the download starts), and the bought package asks no more.
// A free package downloads at the first tap.
void tst_SamplePlatformStore::paidPackageAsksBeforeSpending()
{
    TPADownloadManager manager;
    manager.setCategoryId(653);
    MMarketView view;
    view.resize(1200, 720);
    view.setDownloadManager(&manager);
    view.show();
    view.initWidget();
    QWebView *web = view.webView();
    QSignalSpy finished(web, &QWebView::loadFinished);
    QVERIFY(finished.wait(10000));
    QVERIFY(finished.first().first().toBool());
    QCOMPARE(coins(), 100);

    tap(web, "#p9 button.take");
    QTRY_VERIFY_WITH_TIMEOUT(asking(web), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(okReady(web), 10000);
    QVERIFY2(textOf(web, "#askPrice").contains("50"), qPrintable(textOf(web, "#askPrice")));
    QVERIFY2(textOf(web, "#askCoins").contains("100"), qPrintable(textOf(web, "#askCoins")));
    QVERIFY(manager.getDownloadItems().isEmpty());

    tap(web, "#askCancel");
    QVERIFY(!asking(web));
    QVERIFY(manager.getDownloadItems().isEmpty());
    QCOMPARE(coins(), 100);

    // Escape closes the question as Cancel does, and the store stays open.
    QSignalSpy closed(&view, &MMarketView::closeSignal);
    tap(web, "#p9 button.take");
    QTRY_VERIFY_WITH_TIMEOUT(asking(web), 20000);
    web->setFocus();
    QTest::keyClick(&view, Qt::Key_Escape);
    QVERIFY(!asking(web));
    QCOMPARE(closed.count(), 0);
    QVERIFY(manager.getDownloadItems().isEmpty());
    QCOMPARE(coins(), 100);

    tap(web, "#p9 button.take");
    QTRY_VERIFY_WITH_TIMEOUT(asking(web), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(okReady(web), 10000);
    tap(web, "#askOk");
    QVERIFY(!asking(web));
    QCOMPARE(manager.getDownloadItems().size(), 1);
    MDownloadItem *item = manager.getDownloadItems().first();
    QCOMPARE(item->appId, QString("9"));
    QTRY_VERIFY_WITH_TIMEOUT(item->state == MDownloadItem::Installing, 10000);
    QCOMPARE(coins(), 50);

    // Asked for already: another tap asks nothing and spends nothing.
    tap(web, "#p9 button.take");
    QVERIFY(!asking(web));
    QCOMPARE(manager.getDownloadItems().size(), 1);
    QCOMPARE(coins(), 50);

    tap(web, "#p42 button.take");
    QVERIFY(!asking(web));
    QCOMPARE(manager.getDownloadItems().size(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(manager.getDownloadItems().last()->state >= MDownloadItem::Installing, 10000);
    QCOMPARE(coins(), 50);
}

// The page asks in the language its request asked for; a machine without a locale (whose Qt
// asks for "en,*") gets Chinese, as the client shows there.
void tst_SamplePlatformStore::questionSpeaksThePagesLanguage_data()
{
    QTest::addColumn<QByteArray>("languages");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("ok");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("coins");
    const QString zhQuestion = QString::fromUtf8("购买《小游戏》？"), enQuestion = QString::fromUtf8("Buy 《小游戏》?");
    const QString zhOk = QString::fromUtf8("确定"), zhCancel = QString::fromUtf8("取消");
    const QString zhPrice = QString::fromUtf8("价格：50 金币"), zhCoins = QString::fromUtf8("你的金币：100");
    QTest::newRow("Chinese") << QByteArray("zh-CN,en,*") << zhQuestion << zhOk << zhCancel << zhPrice << zhCoins;
    QTest::newRow("English") << QByteArray("en-US,*") << enQuestion << "OK" << "Cancel" << "Price: 50 coins" << "Your coins: 100";
    QTest::newRow("English before Chinese") << QByteArray("fr;q=0.9,en;q=0.8,zh;q=0.5") << enQuestion << "OK" << "Cancel"
                                            << "Price: 50 coins" << "Your coins: 100";
    QTest::newRow("Chinese by weight") << QByteArray("en;q=0.3,zh-TW;q=0.7") << zhQuestion << zhOk << zhCancel << zhPrice << zhCoins;
    QTest::newRow("no locale") << QByteArray("en,*") << zhQuestion << zhOk << zhCancel << zhPrice << zhCoins;
}

void tst_SamplePlatformStore::questionSpeaksThePagesLanguage()
{
    QFETCH(QByteArray, languages);
    QFETCH(QString, question);
    QFETCH(QString, ok);
    QFETCH(QString, cancel);
    QFETCH(QString, price);
    QFETCH(QString, coins);
    TPADownloadManager manager;
    std::unique_ptr<MStorePageObject> object(MStorePageObject::create(&manager));
    QWebView web;
    web.page()->setNetworkAccessManager(new LanguageManager(languages, &web));
    connect(web.page()->mainFrame(), &QWebFrame::javaScriptWindowObjectCleared, &web, [&] {
        web.page()->mainFrame()->addToJavaScriptWindowObject(QStringLiteral("TPADownloadManager"), object.get());
    });
    QSignalSpy finished(&web, &QWebView::loadFinished);
    web.load(QUrl(MMarketWeb::storeHomeUrl(653)));
    QVERIFY(finished.wait(10000));

    tap(&web, "#p9 button.take");
    QTRY_VERIFY_WITH_TIMEOUT(asking(&web), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(okReady(&web), 10000);
    QCOMPARE(textOf(&web, "#askTitle"), question);
    QCOMPARE(textOf(&web, "#askOk"), ok);
    QCOMPARE(textOf(&web, "#askCancel"), cancel);
    QCOMPARE(textOf(&web, "#askPrice"), price);
    QCOMPARE(textOf(&web, "#askCoins"), coins);
    tap(&web, "#askCancel");
    QVERIFY(manager.getDownloadItems().isEmpty());
}

QTEST_MAIN(tst_SamplePlatformStore)
#include "tst_sampleplatformstore.moc"
