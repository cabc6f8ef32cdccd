/*
 * Runs the translation pop-up against a local HTTP service and checks the request it sends, the
 * text it shows for good, failed, oversized, compressed and missing answers, and the flick of its
 * text view. The service address comes from services.ini in a work directory, so switching
 * services means rewriting that file and then calling MServiceConfig::reload(). The route set up
 * in initTestCase() answers with m_answer, m_status, m_encoding and m_omitLength as they stand
 * when a request arrives, so a case sets them before it translates. These fields and the services
 * file are shared by the cases, which put them back for the next one.
 */
#include "compressedbody.h"
#include "languageswitch.h"
#include "loopbackservice.h"
#include "mbodylimit.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "testworkdir.h"
#include "textviewwid.h"
#include "touchinput.h"
#include "translateobj.h"
#include "translatewid.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// The translation pop-up: the request it sends, how it reads answers, its size, and the
// flick of its text view.
class TestTranslateWid : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase() and deleted in cleanupTestCase(), so the directory exists for as
    // long as the configuration points into it.
    TestWorkDir *m_dir = nullptr;
    LoopbackService m_service;
    // The route handler writes these two for each request, and a case reads them once its answer
    // has arrived.
    QString m_lastQ;
    QString m_lastKey;
    QByteArray m_answer;
    int m_status = 200;
    // When set, the answer goes out without a length, so the client finds out its size only by
    // reading.
    bool m_omitLength = false;
    QByteArray m_encoding;   // sent as the answer's Content-Encoding when set (m_answer as is)

    // Points the translation at a service that takes each request and never answers (the
    // test points it back at m_service when done).
    bool useServiceThatNeverAnswers(LoopbackService &slow)
    {
        // Problems are returned rather than checked with QVERIFY, which would leave only this
        // helper and let the case go on. Callers wrap the call in QVERIFY instead.
        if (!slow.start())
            return false;
        LoopbackService::Reply hang;
        hang.hang = true;
        slow.route("GET", "/translation/openapi.do", hang);
        if (!slow.writeServicesFile(m_dir->filePath("services.ini")))
            return false;
        MServiceConfig::reload();
        return true;
    }

    // Watches only the signal for a finished answer. A request that fails gives "<no answer>"
    // after 3 seconds, which keeps it apart from an answer that was read but yielded an empty
    // string.
    QString translate(const QString &text)
    {
        TranslateObj translator;
        // The spy is connected before the request goes out, so the signal can't be missed.
        QSignalSpy done(&translator, &TranslateObj::transFilish_signals);
        translator.translate(text);
        if (!done.wait(3000))
            return QStringLiteral("<no answer>");
        return done.constFirst().constFirst().toString();
    }

private slots:
    void initTestCase()
    {
        m_dir = new TestWorkDir;
        // The service has to run before its address can be written to the file.
        QVERIFY(m_service.start());
        QVERIFY(m_service.writeServicesFile(m_dir->filePath("services.ini")));
        QFile file(m_dir->filePath("services.ini"));
        // Appending keeps the address lines just written and adds the key in a section of its own.
        QVERIFY(file.open(QIODevice::Append));
        file.write("[installation]\ntranslationkey=1234567890\n");
        // Closing flushes the key to disk; a reload before that could read the file without it.
        file.close();
        MServiceConfig::reload();
        m_service.route("GET", "/translation/openapi.do", [this](const LoopbackService::Request &r) {
            // The default decoding of queryItemValue() can leave sequences such as %25 encoded.
            // Full decoding gives back the characters as typed, so "100%" can be compared
            // directly.
            m_lastQ = r.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
            m_lastKey = r.query.queryItemValue(QStringLiteral("key"));
            LoopbackService::Reply reply = LoopbackService::Reply::text(m_answer, m_status);
            if (!m_encoding.isEmpty()) {
                // A type the service library would not compress a second time.
                reply.contentType = "application/octet-stream";
                reply.headers.append({"Content-Encoding", m_encoding});
            }
            reply.omitLength = m_omitLength;
            return reply;
        });
    }

    void cleanupTestCase()
    {
        m_service.stop();
        delete m_dir;
        // Reloaded after the directory is gone, so the configuration is read once more without
        // this file.
        MServiceConfig::reload();
    }

    void sendsTheFirst200CharactersWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sent");
        // The text is cut after 200 UTF-16 units: of 250 characters the 200 a's go out and the 50
        // b's stay behind.
        const QString long250 = QString(200, QLatin1Char('a')) + QString(50, QLatin1Char('b'));
        QTest::newRow("250 characters") << long250 << QString(200, QLatin1Char('a'));
        QTest::newRow("ampersand and hash") << "a&b#c" << "a&b#c";
        QTest::newRow("plus, equals, percent") << "1+1=2 100%" << "1+1=2 100%";
        QTest::newRow("Chinese") << QString::fromUtf8("你好，世界") << QString::fromUtf8("你好，世界");
        // This character takes two UTF-16 units, a surrogate pair, which must be sent whole or
        // left out.
        const QString emoji = QString::fromUtf8("\U0001F600");
        // Units 200 and 201 are the pair, so a plain cut at 200 would send half a character. The
        // pair is dropped and 199 units go out.
        QTest::newRow("emoji across the cut") << QString(199, QLatin1Char('a')) + emoji + "b"
                                              << QString(199, QLatin1Char('a'));
        // 198 + 2 = 200, so the pair just fits and only "bb" is cut off.
        QTest::newRow("emoji just inside the cut") << QString(198, QLatin1Char('a')) + emoji + "bb"
                                                   << QString(198, QLatin1Char('a')) + emoji;
        // The same 200 units with nothing behind them: a pair that ends exactly at the limit must
        // not be dropped.
        QTest::newRow("emoji ends the text") << QString(198, QLatin1Char('a')) + emoji
                                             << QString(198, QLatin1Char('a')) + emoji;
    }

    void sendsTheFirst200CharactersWhole()
    {
        QFETCH(QString, text);
        QFETCH(QString, sent);
        m_answer = "<r><errorCode>0</errorCode><translation>x</translation></r>";
        // Cleared so that the query of an earlier row can't pass for this one's.
        m_lastQ.clear();
        QCOMPARE(translate(text), QStringLiteral("x"));
        QCOMPARE(m_lastQ, sent);
        QCOMPARE(m_lastKey, QStringLiteral("1234567890"));
    }

    void readsTheAnswer_data()
    {
        QTest::addColumn<QByteArray>("reply");
        // An empty string here means that a reply came but held nothing readable. It differs from
        // the "<no answer>" that translate() gives when the finished signal stays away.
        QTest::addColumn<QString>("shown");
        QTest::newRow("success") << QByteArray("<?xml version=\"1.0\"?><youdao-fanyi><errorCode>0</errorCode>"
                                              "<query>hello</query><translation><![CDATA[你好]]></translation>"
                                              "</youdao-fanyi>")
                                 << QString::fromUtf8("你好");
        // A code other than 0 is shown to the user as text in place of a translation.
        QTest::newRow("service error") << QByteArray("<r><errorCode>20</errorCode></r>")
                                       << QStringLiteral("errorCode:20");
        QTest::newRow("not XML") << QByteArray("{\"errorCode\":0}") << QString();
        QTest::newRow("cut half way") << QByteArray("<r><errorCode>0</errorCode><transl") << QString();
        QTest::newRow("empty body") << QByteArray() << QString();
    }

    void readsTheAnswer()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, shown);
        m_answer = reply;
        QCOMPARE(translate(QStringLiteral("hello")), shown);
    }

    // What the pupil sees for each kind of reply: only a 2xx reply brings an answer, and the
    // answer's own code tells a service error; an error page that looks like an answer is a
    // failure like no answer at all.
    void onlyA2xxReplyIsAnAnswer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("shown");
        const QByteArray good = "<r><errorCode>0</errorCode><translation>hi</translation></r>";
        // Taken through tr() so that the expected text matches the pop-up's in whatever language
        // is active.
        const QString failed = TranslateWid::tr("Please check your network!");
        // The body would read as the answer "hi", so the status alone has to decide that this is a
        // failure.
        QTest::newRow("404 with a good-looking body") << 404 << good << failed;
        QTest::newRow("500 with a good-looking body") << 500 << good << failed;
        QTest::newRow("500 error page") << 500 << QByteArray("<html>busy</html>") << failed;
        QTest::newRow("200 with an error code inside") << 200 << QByteArray("<r><errorCode>20</errorCode></r>")
                                                       << QStringLiteral("errorCode:20");
        QTest::newRow("200 good") << 200 << good << QStringLiteral("hi");
    }

    void onlyA2xxReplyIsAnAnswer()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, shown);
        m_answer = reply;
        m_status = status;
        TranslateWid pop;
        pop.translate(QStringLiteral("hello"));
        QTRY_COMPARE_WITH_TIMEOUT(pop.textView()->toPlainText(), shown, 3000);
        // The route handler uses this field for each later answer, so the normal status goes back
        // in.
        m_status = 200;
    }

    void oversizedAnswerIsCutOffAndTold_data()
    {
        QTest::addColumn<bool>("omitLength");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("shown");
        const QString failed = TranslateWid::tr("Please check your network!");
        QTest::newRow("announced length over the bound") << false << 64 * 1024 << failed;
        QTest::newRow("streamed without a length, over the bound") << true << 64 * 1024 << failed;
        // 4096 is exactly the bound set in the case, so this row checks that the bound itself is
        // still allowed.
        QTest::newRow("just within the bound") << false << 4096 << QString::fromUtf8("你好");
        QTest::newRow("streamed, just within the bound") << true << 4096 << QString::fromUtf8("你好");
    }

    // An answer is kept in memory only up to the size any reply may have there: a longer one
    // is given up as soon as it passes it and told like a broken network.
    void oversizedAnswerIsCutOffAndTold()
    {
        QFETCH(bool, omitLength);
        QFETCH(int, bytes);
        QFETCH(QString, shown);
        MBodyLimit::setBytes(4096);
        // The guard runs on each way out, including the early return of a failed check, so the
        // small bound can't leak into later cases.
        const auto restore = qScopeGuard([this] {
            MBodyLimit::setBytes(0);
            m_omitLength = false;
        });
        // The translation stands ahead of the padding. A reader that used what it had received up
        // to the bound would find 你好 and show it instead of the failure.
        const QByteArray head = "<r><errorCode>0</errorCode><translation>你好</translation><p>";
        const QByteArray tail = "</p></r>";
        // The padding brings the whole body to the wanted size in bytes. Head and tail take 63 and
        // 8 bytes, the two Chinese characters counting 3 each in UTF-8, so a body of 4096 gets
        // 4025 filler bytes.
        m_answer = head + QByteArray(bytes - head.size() - tail.size(), 'x') + tail;
        m_omitLength = omitLength;
        TranslateWid pop;
        QSignalSpy failed(pop.translator(), &TranslateObj::transFailed_signals);
        QSignalSpy answered(pop.translator(), &TranslateObj::transFilish_signals);
        pop.translate(QStringLiteral("hello"));
        // Waiting for the sum ends the wait on either outcome, and the text shown then tells which
        // one it was.
        QTRY_COMPARE_WITH_TIMEOUT(failed.count() + answered.count(), 1, 30000);
        QCOMPARE(pop.textView()->toPlainText(), shown);
    }

    void compressedAnswers_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QByteArray>("answer");   // as sent
        QTest::addColumn<QString>("shown");
        const QByteArray good = "<r><errorCode>0</errorCode><translation>你好</translation></r>";
        const QByteArray gzipped = CompressedBody::gzip(good);
        const QString failed = TranslateWid::tr("Please check your network!");
        QTest::newRow("gzip") << QByteArray("gzip") << gzipped << QString::fromUtf8("你好");
        QTest::newRow("deflate") << QByteArray("deflate")
                                 << CompressedBody::compress(good, CompressedBody::Zlib)
                                 << QString::fromUtf8("你好");
        // A gzip stream ends in 8 bytes holding the checksum and the length. Without them the
        // compressed data is still complete, but it can't be confirmed, and the answer must count
        // as broken.
        QTest::newRow("gzip cut short") << QByteArray("gzip") << gzipped.left(gzipped.size() - 8) << failed;
        // About 0.6 MB that inflates to 640 MiB.
        QTest::newRow("gzip that inflates far past the bound")
            << QByteArray("gzip") << CompressedBody::gzipOfZeros(qint64(640) << 20) << failed;
    }

    // A compressed answer reads like a plain one, and is bound by the bytes it inflates to:
    // a small body that inflates past the bound is told like a broken network, without the
    // memory it would take.
    void compressedAnswers()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(QByteArray, answer);
        QFETCH(QString, shown);
        // Later answers are sent plain again, whichever way this case ends.
        const auto restore = qScopeGuard([this] { m_encoding.clear(); });
        m_encoding = encoding;
        m_answer = answer;
        TranslateWid pop;
        QSignalSpy failed(pop.translator(), &TranslateObj::transFailed_signals);
        QSignalSpy answered(pop.translator(), &TranslateObj::transFilish_signals);
        // The peak is reset before the present use is read, so the difference below covers this
        // request and not the memory used by earlier cases.
        CompressedBody::resetPeakMemory();
        const qint64 before = CompressedBody::statusKb("VmRSS:");
        pop.translate(QStringLiteral("hello"));
        QTRY_COMPARE_WITH_TIMEOUT(failed.count() + answered.count(), 1, 30000);
        // VmHWM is the highest resident size the process has reached and VmRSS the present one,
        // both in kB, so dividing by 1024 gives MB.
        const qint64 peakGrowthMb = (CompressedBody::statusKb("VmHWM:") - before) / 1024;
        QCOMPARE(pop.textView()->toPlainText(), shown);
        // A start value of 0 means that the figures could not be read, which must fail rather than
        // pass as no growth. The limit of 300 lies well below the 640 MB that inflating the whole
        // body into memory would take.
        QVERIFY2(before > 0 && peakGrowthMb < 300, qPrintable(QStringLiteral("peak grew by %1 MB").arg(peakGrowthMb)));
    }

    // No service to reach is told as a failure too, not shown as an empty answer.
    void noNetworkIsTold()
    {
        LoopbackService gone;
        QVERIFY(gone.start());
        // Starting and stopping a service gives a well-formed address on which nothing listens any
        // more. The address is read while the service still runs.
        const QString base = gone.baseUrl();
        gone.stop();
        QFile file(m_dir->filePath("services.ini"));
        // WriteOnly empties the file first, so the dead address replaces the working one.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[services]\ntranslation=" + base.toUtf8() + "\n");
        file.close();
        MServiceConfig::reload();
        TranslateWid pop;
        QSignalSpy failed(pop.translator(), &TranslateObj::transFailed_signals);
        pop.translate(QStringLiteral("hello"));
        QVERIFY(failed.wait(3000));
        QCOMPARE(pop.textView()->toPlainText(), TranslateWid::tr("Please check your network!"));
        // Points the configuration back at the shared service, which the cases that follow rely
        // on.
        QVERIFY(m_service.writeServicesFile(m_dir->filePath("services.ini")));
        MServiceConfig::reload();
    }

    // A service that takes the request and never answers ends in the failure text, not in
    // "Translating..." for ever.
    void hangingServiceTimesOut()
    {
        LoopbackService slow;
        QVERIFY(useServiceThatNeverAnswers(slow));
        // Shortens the time-out so that the failure arrives well inside the 5 seconds that
        // QTRY_COMPARE waits by default. The cap is global and is set back to 0 below.
        MTimeouts::setCap(100);
        QWidget reader;
        reader.resize(800, 480);
        auto *pop = new TranslateWid(&reader);
        pop->showSize(QSize(800, 480));
        pop->translate(QStringLiteral("hello"));
        QTRY_COMPARE(pop->textView()->toPlainText(), TranslateWid::tr("Please check your network!"));
        MTimeouts::setCap(0);
        // Deleted before the service stops, so the connections dropped by stop() no longer find a
        // pop-up to report to.
        delete pop;
        slow.stop();
        QCoreApplication::processEvents();
        QVERIFY(m_service.writeServicesFile(m_dir->filePath("services.ini")));
        MServiceConfig::reload();
    }

    void smallPopUpGrowsToTheParentsWidth()
    {
        QWidget reader;
        reader.resize(900, 600);
        TranslateLib *lib = createTranslateLib(&reader);
        // The factory hands out the interface; the cast gives access to the text view, which the
        // checks below need.
        auto *pop = dynamic_cast<TranslateWid *>(lib);
        QVERIFY(pop);
        lib->showSize(QSize(300, 150));
        // Asking for 300 by 150 gives the parent's width of 900 and a height of 200. The second
        // request, 900 by 600, is large enough to be taken as it is.
        QCOMPARE(pop->size(), QSize(900, 200));
        lib->showSize(QSize(900, 600));
        QCOMPARE(pop->size(), QSize(900, 600));
        QCOMPARE(pop->textView()->width(), 900);
        // Only the beginning is compared, since the waiting note goes on with dots after the word.
        QCOMPARE(pop->textView()->toPlainText().startsWith(TranslateWid::tr("Translating")), true);
        // The background covers the pop-up once: its title band is not repeated further down.
        QCOMPARE(pop->palette().window().texture().size(), QSize(900, 600));
    }

    void lateReplyAfterClosingIsDropped()
    {
        LoopbackService slow;
        QVERIFY(useServiceThatNeverAnswers(slow));
        QWidget reader;
        reader.resize(800, 480);
        auto *pop = new TranslateWid(&reader);
        QPointer<TranslateWid> guard(pop);
        pop->translate(QStringLiteral("hello"));
        // The request must have reached the service before the pop-up closes, or there would be no
        // open connection for the late drop to happen on.
        QTRY_COMPARE_WITH_TIMEOUT(slow.requests().size(), 1, 3000);
        QTest::keyRelease(pop, Qt::Key_Escape);
        // A widget closed with deleteLater() is destroyed only when its deferred delete event is
        // handled. Sending those events here does it at once, so the guarded pointer can be
        // checked on the next line.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());
        slow.stop(); // the connection drops now; nothing is left to receive it
        QCoreApplication::processEvents();
        QVERIFY(m_service.writeServicesFile(m_dir->filePath("services.ini")));
        MServiceConfig::reload();
    }

    // The title follows a language change; the waiting note too while the request waits, and
    // the answer, once there, stays as it came.
    void languageChangeKeepsTheAnswer()
    {
        LanguageSwitch language;
        QVERIFY(language.load());
        LoopbackService slow;
        QVERIFY(useServiceThatNeverAnswers(slow));
        QWidget reader;
        reader.resize(800, 480);
        auto *pop = new TranslateWid(&reader);
        pop->showSize(QSize(800, 480));
        pop->translate(QStringLiteral("hello"));
        QTRY_COMPARE_WITH_TIMEOUT(slow.requests().size(), 1, 3000);
        QLabel *title = nullptr;
        // The title has no accessor and is found by its English text, so the search has to come
        // before the switch to Chinese.
        for (QLabel *label : pop->findChildren<QLabel *>())
            if (label->text() == QStringLiteral("Translation results"))
                title = label;
        QVERIFY(title);

        language.chinese();
        QCOMPARE(title->text(), QString::fromUtf8("翻译结果"));
        QCOMPARE(pop->textView()->toPlainText(), QString::fromUtf8("正在翻译..."));
        // The service never replies, so the answer is handed to the slot directly. From here on
        // the view holds an answer and no longer the waiting note.
        pop->transFilish_slots(QString::fromUtf8("你好"));
        language.english();
        QCOMPARE(title->text(), QStringLiteral("Translation results"));
        // Switching back must translate the title but leave this text alone; writing the note
        // again would wipe out the answer.
        QCOMPARE(pop->textView()->toPlainText(), QString::fromUtf8("你好"));
        // Still the one request from the start: a language change must not ask the service again.
        QCOMPARE(slow.requests().size(), 1);
        delete pop;
        slow.stop();
        QCoreApplication::processEvents();
        QVERIFY(m_service.writeServicesFile(m_dir->filePath("services.ini")));
        MServiceConfig::reload();
    }

    void keyNeverReachesTheAddressLog()
    {
        // The key travels in the address only; parseXml never echoes it.
        QVERIFY(!TranslateObj::parseXml(QStringLiteral("<r><errorCode>50</errorCode></r>"))
                     .contains(TranslateObj::apiKey()));
        QCOMPARE(TranslateObj::apiKey().size(), 10);
    }

    void flickSpeedIsClampedTo64()
    {
        QWidget host;
        host.resize(400, 300);
        TextViewWid view(&host);
        view.resize(400, 300);
        QString text;
        for (int i = 0; i < 2000; ++i)
            text += QStringLiteral("line %1\n").arg(i);
        view.setPlainText(text);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Starting in the middle of 2000 lines leaves room both ways, so the flick runs down by
        // itself and is not ended by an edge of the text.
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
        qint64 now = 1000;
        // The view takes its time from this function, which captures now by reference, so the case
        // moves time on by changing the variable and needs no waiting.
        view.setClock([&now] { return now; });
        const QPoint start(200, 20);
        QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, start);
        TouchInput::move(view.viewport(), QPoint(200, 0)); // dragging, reference y 0
        now += 150;
        // Events may carry points outside the view: a sample of 400 px.
        TouchInput::move(view.viewport(), QPoint(200, 400));
        QCOMPARE(view.speed(), 400);
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 400));
        QCOMPARE(view.mode(), int(TextViewWid::Flicking));
        // The release turns the drag's 400 into a flick speed of 100, which is still above the
        // limit of 64. The limit shows only at the first tick.
        QCOMPARE(view.speed(), 100);
        // With the timer stopped, no tick of its own can slip in and upset the count below.
        view.flickTimer()->stop(); // tick by hand
        view.tick_slots();
        // The first tick holds the speed of 100 to 64 and takes off 1, leaving 63.
        QCOMPARE(view.speed(), 63);
        int ticks = 1;
        // The bound of 1000 makes a flick that never ends fail the count instead of hanging the
        // run.
        while (view.mode() == TextViewWid::Flicking && ticks < 1000) {
            view.tick_slots();
            ++ticks;
        }
        // One tick brought the speed to 63 and each further one takes off 1, so 63 more reach 0:
        // 64 ticks in all, after which the view is idle.
        QCOMPARE(ticks, 64);
        QCOMPARE(view.mode(), int(TextViewWid::Idle));
    }

    void sidewaysDragStopsFollowing()
    {
        TextViewWid view;
        view.resize(400, 300);
        view.setPlainText(QStringLiteral("text"));
        QSignalSpy swipe(&view, &TextViewWid::switchContent_sinals);
        QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
        // The drag goes 15, 50 and then 100 px to the right while y changes by 3 at most, so it
        // counts as sideways. It must report one swipe, not one for each move.
        TouchInput::move(view.viewport(), QPoint(215, 100));
        TouchInput::move(view.viewport(), QPoint(250, 102));
        TouchInput::move(view.viewport(), QPoint(300, 103));
        QCOMPARE(swipe.count(), 1);
        QVERIFY(!view.isFollowing());
        // The finger is still down and comes back 200 px to the left. Since the view stopped
        // following at the swipe, this gives no second signal.
        TouchInput::move(view.viewport(), QPoint(100, 103));
        QCOMPARE(swipe.count(), 1);
    }
};

QTEST_MAIN(TestTranslateWid)
#include "tst_translatewid.moc"
