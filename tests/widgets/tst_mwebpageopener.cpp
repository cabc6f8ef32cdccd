#include "mwebpageopener.h"
#include "toastcatcher.h"

#include <QDesktopServices>
#include <QUrl>
#include <QtTest>

// Takes what the system browser would be handed.
class BrowserStandIn : public QObject
{
    Q_OBJECT
public:
    QStringList opened;
public slots:
    void open(const QUrl &url) { opened << url.toString(); }
};

// Opening web pages outside the client: what reaches the browser, and the notice over the
// screen when nothing can open.
class TestMWebPageOpener : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    void opensOrTells_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("browser");   // a web browser on the machine
        QTest::addColumn<QString>("opened");  // empty: nothing reaches the browser
        QTest::newRow("a page") << "https://kids.example/a?b=1" << true << "https://kids.example/a?b=1";
        QTest::newRow("no scheme") << QString::fromUtf8("kids.example/课") << true
                                   << QString::fromUtf8("http://kids.example/课");
        // Offscreen, with no handler registered, the system cannot open any page.
        QTest::newRow("no web browser") << "https://kids.example/a" << false << "";
        QTest::newRow("a local file") << "file:///etc/passwd" << true << "";
        QTest::newRow("a script") << "javascript:alert(1)" << true << "";
        QTest::newRow("empty") << "" << true << "";
    }

    void opensOrTells()
    {
        QFETCH(QString, link);
        QFETCH(bool, browser);
        QFETCH(QString, opened);
        BrowserStandIn standIn;
        if (browser) {
            QDesktopServices::setUrlHandler(QStringLiteral("http"), &standIn, "open");
            QDesktopServices::setUrlHandler(QStringLiteral("https"), &standIn, "open");
        }
        QWidget screen;
        screen.resize(1200, 720);
        screen.show();
        ToastCatcher toasts;
        QStringList toldBefore;
        bool busySignClosed = false;
        const bool ok = MWebPageOpener::open(link, &screen, [&] {
            busySignClosed = true;
            toldBefore = toasts.texts;
        });
        QCOMPARE(ok, !opened.isEmpty());
        QCOMPARE(standIn.opened, opened.isEmpty() ? QStringList() : QStringList{opened});
        QCOMPARE(toasts.texts, ok ? QStringList() : QStringList{QStringLiteral("The web page could not be opened.")});
        // The caller's busy sign closes before the notice shows, and only when one shows.
        QCOMPARE(busySignClosed, !ok);
        QVERIFY(toldBefore.isEmpty());
    }

    // A link a caller's own rule refused gets the same notice, without reaching the browser.
    void refusedByTheCaller()
    {
        BrowserStandIn standIn;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &standIn, "open");
        ToastCatcher toasts;
        MWebPageOpener::refuse(QStringLiteral("https://kids.example/a"), nullptr);
        QVERIFY(standIn.opened.isEmpty());
        QCOMPARE(toasts.texts, QStringList{MWebPageOpener::noticeText()});
    }
};

QTEST_MAIN(TestMWebPageOpener)
#include "tst_mwebpageopener.moc"
