#include "languageswitch.h"
#include "platformdouble.h"
#include "mglobal.h"
#include "mquestiondialoglistwidget.h"
#include "mquestionmanager.h"
#include "mwinintent.h"
#include "qadrafts.h"
#include "qaeditorbox.h"
#include "mscrollanimitem.h"
#include "qaenvironment.h"
#include "screenscaledata.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

#include <memory>

namespace {

// Stands in for an attachment downloader that carries its bubble's name.
class Downloader : public QObject
{
    Q_OBJECT
signals:
    void progress(qint64 done, qint64 total);
};

} // namespace

// The conversation frame: the conversation's texts, the links to the question manager,
// progress bars, the return button and the slide geometry.
class TestQuestionDialogListWidget : public QObject
{
    Q_OBJECT
private slots:
    void frame();
    void questionInfoCopiesOnce();
    void twoViewsEachOnce();
    void replyInOpenConversationIsNotUnread_data();
    void replyInOpenConversationIsNotUnread();
    void downloadProgressNeverHides();
    void returnIgnoredUntilLoaded();
    void languageChangeRepaintsReturn();
    void textWaitingForTheService_data();
    void textWaitingForTheService();
};

void TestQuestionDialogListWidget::frame()
{
    QaEnvironment env;
    g_headPortriatReurl = QStringLiteral("http://127.0.0.1:1/faces/u1001/face.png?v=2");
    MQuestionDialogListWidget view(QSize(600, 648));
    QVERIFY(view.headPortraitPath().endsWith(QLatin1String("qa/face.png?v=2")));
    auto *editor = view.findChild<QAEditorBox *>(QStringLiteral("MQAEditorBox"));
    QVERIFY(editor);
    QCOMPARE(editor->geometry(), QRect(0, 648 - 180, 600, 180));
    QCOMPARE(view.otherColor(), QStringLiteral("#ffffff"));
    QCOMPARE(view.ownColor(), QStringLiteral("#91d2fb"));
    // The uniform rule over the smaller DPI (96 DPI gives 0.6 and a top of 43).
    const double s = ScreenScaleData::fromDpiUniformSmaller(
        ScreenScaleData::desktopDpiX(), ScreenScaleData::desktopDpiY(), QSize()).xScale;
    QVERIFY(qFuzzyCompare(view.scale(), s));
    view.slidIn();
    auto *anim = view.findChild<QPropertyAnimation *>();
    QVERIFY(anim);
    QCOMPARE(anim->endValue().toPoint().y(), int(72 * s));
    QCOMPARE(anim->duration(), 200);
    view.slidOut();
    QCOMPARE(anim->endValue().toPoint().y(), int(72 * s));
    QCOMPARE(anim->easingCurve().type(), QEasingCurve::OutCurve);
}

void TestQuestionDialogListWidget::questionInfoCopiesOnce()
{
    QaEnvironment env;
    MQuestionDialogListWidget view(QSize(600, 648));
    QVERIFY(env.dir.writeFile(QStringLiteral("course.png"), "first"));
    const QString local = env.dir.filePath(QStringLiteral("course.png"));
    view.setQuestionInfo("q1", "课程", "http://pics.invalid/c/7.png", local);
    QVERIFY(env.dir.writeFile(QStringLiteral("course.png"), "second"));
    view.setQuestionInfo("q1", "课程", "http://pics.invalid/c/7.png", local);
    QFile target(getDataRootPath() + QStringLiteral("qa/7.png"));
    QVERIFY(target.open(QIODevice::ReadOnly));
    QCOMPARE(target.readAll(), QByteArray("first"));
    auto *editor = view.findChild<QAEditorBox *>(QStringLiteral("MQAEditorBox"));
    QCOMPARE(editor->questionId, QStringLiteral("q1"));
    QCOMPARE(editor->appTitle, QStringLiteral("课程"));
    QCOMPARE(editor->appPicture, QStringLiteral("http://pics.invalid/c/7.png"));
    // An address that names no file copies nothing.
    view.setQuestionInfo("q2", "t", "http://pics.invalid/", local);
    QCOMPARE(QDir(getDataRootPath() + QStringLiteral("qa/")).entryList(QDir::Files).size(), 1);
}

void TestQuestionDialogListWidget::twoViewsEachOnce()
{
    QaEnvironment env;
    MQuestionManager *manager = MQuestionManager::getInstance();
    MQuestionDialogListWidget a(QSize(600, 648));
    MQuestionDialogListWidget b(QSize(600, 648));
    auto *barA = new QProgressBar(a.content());
    barA->setObjectName(QStringLiteral("progress0::x.png"));
    auto *barB = new QProgressBar(b.content());
    barB->setObjectName(QStringLiteral("progress0::x.png"));
    emit manager->updateProgress(QStringLiteral("0::x.png"), 3, 10);
    QCOMPARE(barA->value(), 3);
    QCOMPARE(barB->value(), 3);
    QVERIFY(!barA->isHidden());
    emit manager->updateProgress(QStringLiteral("0::x.png"), 10, 10);
    QVERIFY(barA->isHidden());
    QVERIFY(barB->isHidden());
    QSignalSpy count(manager, &MQuestionManager::newMessageNumChanged);
    emit a.readNewMessage(2);
    QCOMPARE(count.count(), 1);
    QCOMPARE(count.first().first().toInt(), 2);
}

void TestQuestionDialogListWidget::replyInOpenConversationIsNotUnread_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<int>("unreadBefore");
    QTest::addColumn<int>("unreadAfter");
    QTest::newRow("this conversation, nothing unread") << "500" << 0 << 0;
    QTest::newRow("this conversation, two unread") << "500" << 2 << 2;
    QTest::newRow("another conversation") << "600" << 0 << 1;
}

// A teacher's reply is pushed while a conversation shows. The home screen's badge adds up
// the manager's counts and never goes below none: a reply shown in the open conversation
// leaves the badge as it was, one for another conversation adds one.
void TestQuestionDialogListWidget::replyInOpenConversationIsNotUnread()
{
    QFETCH(QString, open);
    QFETCH(int, unreadBefore);
    QFETCH(int, unreadAfter);
    QaEnvironment env;
    MQuestionManager *manager = MQuestionManager::getInstance();
    MQuestionDialogListWidget view(QSize(600, 648));
    view.setQuestionInfo(open, QStringLiteral("分数"), QString(), QString());
    view.show();
    int unread = unreadBefore;
    QObject badge;
    connect(manager, &MQuestionManager::newMessageNumChanged, &badge,
            [&unread](int count) { unread = qMax(0, unread + count); });

    MWinIntent push;
    push.setAction(MQuestionManager::pushMessageAction());
    push.putExtra(QStringLiteral("message"),
                  QStringLiteral("{\"msg_id\":31,\"question_id\":500,\"msg_content\":\"对了！\","
                                 "\"user_type\":\"1\",\"send_time\":\"2026-03-01 10:00:00\"}"));
    manager->onRecieveMessage(&push);
    QCOMPARE(unread, unreadAfter);
}

void TestQuestionDialogListWidget::downloadProgressNeverHides()
{
    QaEnvironment env;
    MQuestionDialogListWidget view(QSize(600, 648));
    auto *bar = new QProgressBar(view.content());
    bar->setObjectName(QStringLiteral("progress2::http://v.invalid/a.wav::3"));
    bar->hide();
    Downloader downloader;
    downloader.setObjectName(QStringLiteral("2::http://v.invalid/a.wav::3"));
    connect(&downloader, &Downloader::progress, &view,
            qOverload<qint64, qint64>(&MQuestionDialogListWidget::updateProgress));
    emit downloader.progress(8, 8);
    QVERIFY(!bar->isHidden());
    QCOMPARE(bar->value(), 8);
}

void TestQuestionDialogListWidget::returnIgnoredUntilLoaded()
{
    QaEnvironment env;
    MQuestionDialogListWidget view(QSize(600, 648));
    view.show();
    auto *page = new QWidget(&view);
    auto *back = new QPushButton(page);
    back->setObjectName(QStringLiteral("return"));
    auto *other = new QPushButton(page);
    connect(back, &QPushButton::clicked, &view, &MQuestionDialogListWidget::onBntClickedSlot);
    connect(other, &QPushButton::clicked, &view, &MQuestionDialogListWidget::onBntClickedSlot);
    page->show();
    back->click();
    QVERIFY(page->isVisible());
    view.loadData();
    other->click();
    QVERIFY(page->isVisible());
    QPointer<QWidget> guard(page);
    back->click();
    QVERIFY(!page->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
}

// The language changes while the message history shows: its Return key, a picture with the
// word on it, is painted again in the new language, and back.
void TestQuestionDialogListWidget::languageChangeRepaintsReturn()
{
    LanguageSwitch language;
    QVERIFY(language.load());
    QaEnvironment env;
    MQuestionDialogListWidget view(QSize(600, 648));
    view.show();
    view.loadAllData();
    QWidget *page = view.findChild<QWidget *>(QStringLiteral("historypage"));
    QVERIFY(page);
    auto *back = page->findChild<MScrollAnimItem *>(QStringLiteral("return"));
    QVERIFY(back);
    const QImage english = back->pixmap().toImage();
    QVERIFY(!english.isNull());

    language.chinese();
    QCOMPARE(view.findChild<QWidget *>(QStringLiteral("historypage")), page);
    const QImage chinese = back->pixmap().toImage();
    QCOMPARE(chinese.size(), english.size());
    QVERIFY(chinese != english);

    language.english();
    QCOMPARE(back->pixmap().toImage(), english);
}

void TestQuestionDialogListWidget::textWaitingForTheService_data()
{
    QTest::addColumn<QByteArray>("status");   // empty: the service never answers
    QTest::addColumn<bool>("closeWhileWaiting");
    QTest::addColumn<QString>("left");   // in the box, or kept for the question when closed
    QTest::newRow("refused") << QByteArray("500") << false << QStringLiteral("第一句\n第二句");
    QTest::newRow("refused, conversation closed") << QByteArray("500") << true << QStringLiteral("第一句\n第二句");
    QTest::newRow("no answer") << QByteArray() << false << QStringLiteral("第一句\n第二句");
    QTest::newRow("no answer, conversation closed") << QByteArray() << true << QStringLiteral("第一句\n第二句");
    QTest::newRow("taken") << QByteArray("200") << false << QStringLiteral("第二句");
    QTest::newRow("taken, conversation closed") << QByteArray("200") << true << QStringLiteral("第二句");
}

namespace {

// The texts of the labels under parent, outside the waiting text's layer.
QStringList bubbleTexts(QWidget *parent)
{
    QStringList texts;
    for (QLabel *label : parent->findChildren<QLabel *>()) {
        bool waiting = false;
        for (QWidget *w = label; w && w != parent; w = w->parentWidget())
            waiting = waiting || w->objectName() == QLatin1String("waitingtext");
        if (!waiting)
            texts << label->text();
    }
    return texts;
}

} // namespace

// The pupil sends a text and types on while it waits for the service. Meanwhile the text shows
// in the conversation as a faded bubble marked "Sending…", and it stays kept for its question,
// so a client stopped now finds it again; Send and Return do nothing. Taken, its real bubble
// takes the waiting one's place; refused or unanswered, it comes back in front of what was
// typed, with a notice. When the conversation is closed during the wait, both are kept for the
// question until the service has taken the text.
void TestQuestionDialogListWidget::textWaitingForTheService()
{
    QFETCH(QByteArray, status);
    QFETCH(bool, closeWhileWaiting);
    QFETCH(QString, left);
    QSemaphore answer;   // first: the service, stopped before it, may still wait on it
    QaEnvironment env(status.isEmpty() ? 300 : 5000);
    PlatformDouble platform;
    env.service.route("POST", "/qa/online/send\\.json", [&answer, status](const LoopbackService::Request &) {
        // The service answers once the pupil has acted (or gives up after a while).
        answer.tryAcquire(1, 20000);
        return LoopbackService::Reply::json("{\"status\":\"" + status + "\",\"msg_id\":9,\"question_id\":501}");
    });
    const auto releaseAnswer = qScopeGuard([&answer] { answer.release(); });
    auto view = std::make_unique<MQuestionDialogListWidget>(QSize(600, 648));
    view->setQuestionInfo(QStringLiteral("501"), QStringLiteral("数学"), QString(), QString());
    view->show();
    auto *box = view->findChild<QAEditorBox *>(QStringLiteral("MQAEditorBox"));
    QTextEdit *edit = box->editor();
    QPushButton *send = nullptr;
    for (QPushButton *b : box->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly))
        send = b;
    QVERIFY(send);

    bool acted = false;
    bool sendEnabled = true;
    QString keptWhileWaiting;
    QString waitingNote;
    QStringList waitingTexts;
    bool waitingShown = false;
    QTimer::singleShot(0, this, [&] {
        acted = true;
        sendEnabled = send->isEnabled();
        keptWhileWaiting = QaDrafts::text(QStringLiteral("1001"), QStringLiteral("501"));
        if (QWidget *waiting = view->content()->findChild<QWidget *>(QStringLiteral("waitingtext"))) {
            waitingShown = waiting->isVisible() && waiting->graphicsEffect();
            if (auto *note = waiting->findChild<QLabel *>(QStringLiteral("sendingnote")))
                waitingNote = note->text();
            for (QLabel *label : waiting->findChildren<QLabel *>())
                waitingTexts << label->text();
        }
        edit->setPlainText(QStringLiteral("第二句"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::mouseClick(send, Qt::LeftButton);
        if (closeWhileWaiting)
            view.reset();
        if (!status.isEmpty())
            answer.release();
    });
    edit->setPlainText(QStringLiteral("第一句"));
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(acted);
    QVERIFY(!sendEnabled);
    QCOMPARE(keptWhileWaiting, QStringLiteral("第一句"));
    QVERIFY(waitingShown);
    QCOMPARE(waitingNote, QStringLiteral("Sending…"));
    QVERIFY(waitingTexts.contains(QStringLiteral("第一句")));
    QTRY_COMPARE(env.service.requestsTo("/qa/online/send\\.json").size(), 1);
    QCOMPARE(platform.toasts().contains(QStringLiteral("Sending failed, please try again")), status != "200");
    if (!closeWhileWaiting) {
        QCOMPARE(edit->toPlainText(), left);
        QVERIFY(send->isEnabled());
        // The waiting bubble is gone; a text the service took has its own bubble instead.
        QVERIFY(!view->content()->findChild<QWidget *>(QStringLiteral("waitingtext")));
        QCOMPARE(bubbleTexts(view->content()).contains(QStringLiteral("第一句")), status == "200");
        view.reset();
    }
    QCOMPARE(QaDrafts::text(QStringLiteral("1001"), QStringLiteral("501")), left);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MQuestionDialogListWidget again(QSize(600, 648));
    again.setQuestionInfo(QStringLiteral("501"), QStringLiteral("数学"), QString(), QString());
    QCOMPARE(again.findChild<QAEditorBox *>(QStringLiteral("MQAEditorBox"))->editor()->toPlainText(), left);
}

QTEST_MAIN(TestQuestionDialogListWidget)
#include "tst_questiondialoglistwidget.moc"
