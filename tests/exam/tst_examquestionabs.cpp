// The exam window base: starting an exam and a re-exam of wrong questions, loading questions
// on demand, the exam sounds (and that the compiled-in ones are sound files a player takes),
// the background on small and large screens, and the windows' margins.

#include "contentactionsdouble.h"
#include "emediaplayer.h"
#include "mcbutton.h"
#include "questionviewmge.h"
#include "examwindowfixture.h"
#include "mexamquestionbabywid.h"
#include "mexamquestionwid.h"
#include "practicedatamag.h"
#include "serviceenvironment.h"
#include "silentaudio.h"

#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>

// init and cleanup run around every data row, so routes, recorded requests and facade calls start
// afresh each time.
class TestExamQuestionAbs : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startExamLimitsTheCount_data();
    void startExamLimitsTheCount();
    void loadQuestionRefusesWithoutRequest_data();
    void loadQuestionRefusesWithoutRequest();
    void loadQuestionFetchesOnce();
    void wrongQuestionTotals_data();
    void wrongQuestionTotals();
    void wrongQuestionTimeTotal_data();
    void wrongQuestionTimeTotal();
    void soundPaths();
    void compiledSoundsArePlayableWav_data();
    void compiledSoundsArePlayableWav();
    void soundsPlayOnTheRealBackEnd();
    void background_data();
    void background();
    void whatLiesUnderShowsThroughTransparency_data();
    void whatLiesUnderShowsThroughTransparency();
    void margins_data();
    void margins();

private:
    MExamQuestionWid *window(int mode);

    // The one object owned here. The pointers below lead into it, so they dangle after cleanup
    // until the next init sets them again.
    ExamWindowEnvironment *m_fixture = nullptr;
    ServiceEnvironment *m_env = nullptr;
    PracticeDataMag *m_data = nullptr;
    ContentActionsDouble *m_facade = nullptr;
    QWidget *m_parent = nullptr;
};

void TestExamQuestionAbs::init()
{
    m_fixture = new ExamWindowEnvironment;
    QVERIFY(m_fixture->env.started);
    m_env = &m_fixture->env;
    m_facade = &m_fixture->facade;
    m_data = m_fixture->data;
    m_parent = m_fixture->parent;
}

void TestExamQuestionAbs::cleanup()
{
    delete m_fixture;
    m_fixture = nullptr;
}

// Makes a window that is not yet shown, with its data manager and mode set before any start call.
// In the rows below, mode 0 is a plan exam, 1 a re-exam of wrong questions and 2 homework.
MExamQuestionWid *TestExamQuestionAbs::window(int mode)
{
    auto *w = new MExamQuestionWid(m_parent, QSize(1200, 720));
    w->setDataManager(m_data);
    w->setExamMode(mode);
    return w;
}

// The count travels as text and is cut to 20. The generate column is a regular expression, hence
// the escaped dot; when it is empty, no generate request may be sent.
void TestExamQuestionAbs::startExamLimitsTheCount_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("generate");
    QTest::newRow("35 becomes 20") << 0 << "35" << "20" << "/exam/plan/planquestiongen/9/zh/u7/K1\\.json";
    QTest::newRow("12 stays") << 0 << "12" << "12" << "/exam/plan/planquestiongen/9/zh/u7/K1\\.json";
    // 99999999999 is above the largest int, 2147483647. A plain toInt() would give 0 for it, and
    // also for "12.0" in the next row.
    QTest::newRow("past the int becomes 20") << 0 << "99999999999" << "20" << "/exam/plan/planquestiongen/9/zh/u7/K1\\.json";
    QTest::newRow("12.0 is 12") << 0 << "12.0" << "12" << "/exam/plan/planquestiongen/9/zh/u7/K1\\.json";
    // Homework puts 0 where a plan exam puts its cid, and adds the homework key to the path.
    QTest::newRow("homework") << 2 << "21" << "20" << "/exam/plan/planquestiongen/0/zh/u7/K1/H5\\.json";
    QTest::newRow("re-exam generates nothing") << 1 << "3" << "3" << "";
}

void TestExamQuestionAbs::startExamLimitsTheCount()
{
    QFETCH(int, mode);
    QFETCH(QString, count);
    QFETCH(QString, kept);
    QFETCH(QString, generate);
    MExamQuestionWid *w = window(mode);
    // All keys are filled in for every mode, so the mode alone decides which of them end up in the
    // request.
    PlanObj plan;
    plan.cid = "9";
    plan.exam_key = "K1";
    plan.homework_key = "H5";
    plan.count = count;
    w->startExam(plan);
    QCOMPARE(w->plan().count, kept);
    QCOMPARE(w->getExamMode(), mode);
    const QList<LoopbackService::Request> sent = m_env->service.requestsTo("/exam/plan/planquestiongen/.*");
    QCOMPARE(sent.size(), generate.isEmpty() ? 0 : 1);
    if (!generate.isEmpty())
        QVERIFY2(QRegularExpression("^" + generate + "$").match(sent.first().path).hasMatch(), qPrintable(sent.first().path));
}

// The exam has 3 questions, so 0 and 4 lie just outside the range. The largest int would overflow
// if a check added one to it. In the re-exam, number 2 is within the count but not in the question
// map, and it must not be fetched singly.
void TestExamQuestionAbs::loadQuestionRefusesWithoutRequest_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("number");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("count + 1") << 0 << 4;
    QTest::newRow("negative") << 0 << -1;
    QTest::newRow("edge of int") << 0 << std::numeric_limits<int>::max();
    QTest::newRow("re-exam, not in the list") << 1 << 2;
}

void TestExamQuestionAbs::loadQuestionRefusesWithoutRequest()
{
    QFETCH(int, mode);
    QFETCH(int, number);
    MExamQuestionWid *w = window(mode);
    PlanObj plan;
    plan.count = "3";
    plan.exam_key = "K1";
    w->startExam(plan);
    // A marker value: a refused call must leave the caller's string alone, not just return false.
    QString picture = "untouched";
    QVERIFY(!w->loadQuestion(number, &picture));
    QCOMPARE(picture, QString("untouched"));
    QCOMPARE(m_env->service.requestsTo("/exam/question/.*").size(), 0);
}

void TestExamQuestionAbs::loadQuestionFetchesOnce()
{
    MExamQuestionWid *w = window(0);
    PlanObj plan;
    plan.count = "3";
    plan.exam_key = "K1";
    w->startExam(plan);
    w->show();
    // The window builds itself in a later turn of the event loop and loads question 1 on its own.
    // Waiting for that, then clearing the requests, leaves only the fetches made below to be
    // counted.
    QTRY_COMPARE(w->shownNumber(), 1);
    m_env->service.clearRequests();
    QString picture;
    QVERIFY(w->loadQuestion(2, &picture));
    QVERIFY(picture.isEmpty());
    // Answered from the question map, so the request count below stays at 1.
    QVERIFY(w->loadQuestion(2, &picture));
    QCOMPARE(m_env->service.requestsTo("/exam/question/2/K1\\.json").size(), 1);
    QCOMPARE(w->questions().value(2).question_right_answer, QString("A"));
    // A failed fetch is false and stores nothing.
    m_env->service.route("GET", "/exam/question/3/.*", LoopbackService::Reply::json("{\"statusText\":\"OK\"", 500));
    // The reply is bad in two ways, status 500 and JSON without its closing brace, so this check
    // does not tell which of them the fetch turns on.
    QVERIFY(!w->loadQuestion(3, &picture));
    QVERIFY(!w->questions().contains(3));
}

// Empty count and score mean that no list was read, while "0" means that one was read and held
// nothing. Both are reported as failures.
void TestExamQuestionAbs::wrongQuestionTotals_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("score");
    QTest::addColumn<bool>("failed");
    QTest::newRow("2, 2.5 and 3") << ExamReplies::wrongList({"2", "2.5", "3"}) << 200 << "3" << "7.5" << false;
    QTest::newRow("whole scores") << ExamReplies::wrongList({"100", "5"}) << 200 << "2" << "105" << false;
    QTest::newRow("scores that are no number count nothing")
        << ExamReplies::wrongList({"2", "inf", "nan", "1e999", "-inf", "abc", "0.5"}) << 200 << "7" << "2.5" << false;
    QTest::newRow("empty list") << ExamReplies::wrongList({}) << 200 << "0" << "0" << true;
    QTest::newRow("server error") << QByteArray("oops") << 500 << "" << "" << true;
    // Status 200 with only the first 40 bytes of the body, so the failure has to be noticed from
    // the content.
    QTest::newRow("cut reply") << ExamReplies::wrongList({"2"}).left(40) << 200 << "" << "" << true;
}

void TestExamQuestionAbs::wrongQuestionTotals()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, status);
    QFETCH(QString, count);
    QFETCH(QString, score);
    QFETCH(bool, failed);
    m_env->service.route("GET", "/exam/wrongquestions/.*", LoopbackService::Reply::json(reply, status));
    MExamQuestionWid *w = window(1);
    // Attached before the start, because the failure is signalled during startWrongExam and
    // counted right after it.
    QSignalSpy fail(w, &ExamQuestionAbs::downDataFail_signals);
    w->startWrongExam("41", 99);
    QCOMPARE(w->plan().id, QString("41"));
    QCOMPARE(w->plan().count, count);
    QCOMPARE(w->plan().sumscore, score);
    QCOMPARE(fail.size(), failed ? 1 : 0);
    // An empty count converts to 0, so the failed rows expect an empty question map.
    QCOMPARE(w->questions().size(), count.toInt());
    // Each listed question brings 30 seconds, so three of them give "90".
    if (!failed)
        QCOMPARE(w->plan().sumtime, QString::number(30 * count.toInt()));
    // A failed list never builds the window's widgets.
    QTest::qWait(0);
    // The widgets are built in a later turn of the event loop. Without these turns the clock would
    // be missing in the good rows as well.
    QCoreApplication::processEvents();
    QCOMPARE(w->clock() == nullptr, failed);
}

// Seconds that are negative, empty or not a number add 0: {"-1", "-30"} gives "0", not "-31".
// Fractions are dropped, so 30.5 and 10 give 40.
void TestExamQuestionAbs::wrongQuestionTimeTotal_data()
{
    QTest::addColumn<QStringList>("timers");
    QTest::addColumn<QString>("sumtime");
    QTest::newRow("timed") << QStringList{"30", "45"} << "75";
    QTest::newRow("an untimed one adds nothing") << QStringList{"30", "-1", "30"} << "60";
    QTest::newRow("all untimed") << QStringList{"-1", "-30"} << "0";
    QTest::newRow("no seconds given") << QStringList{"", "soon", "45"} << "45";
    QTest::newRow("fractions") << QStringList{"30.5", "10"} << "40";
}

// The re-exam board's total time is what the questions' clocks give: an untimed question
// (negative seconds) takes none away, so the total never reads negative or short.
void TestExamQuestionAbs::wrongQuestionTimeTotal()
{
    QFETCH(QStringList, timers);
    QFETCH(QString, sumtime);
    QJsonArray list;
    for (int i = 0; i < timers.size(); ++i) {
        // Starts from a complete question and replaces just its timer, so nothing else in the
        // reply can affect the total.
        QJsonObject q = ExamReplies::question(i + 1);
        q.insert("question_timer", timers.at(i));
        list.append(q);
    }
    m_env->service.route("GET", "/exam/wrongquestions/.*", LoopbackService::Reply::json(ExamReplies::ok(list)));
    MExamQuestionWid *w = window(1);
    w->startWrongExam("41", 99);
    // Untimed questions add no seconds but still count as questions.
    QCOMPARE(w->plan().count, QString::number(timers.size()));
    QCOMPARE(w->plan().sumtime, sumtime);
}

// Sounds 0 to 4 map to the five files in the order listed below. The calls with -1 and 5 must play
// nothing, so seven calls leave five entries.
void TestExamQuestionAbs::soundPaths()
{
    MExamQuestionWid *w = window(0);
    for (int i = -1; i <= 5; ++i)
        w->playSound(i);
    QStringList played;
    for (const ContentActionsDouble::Call &call : m_facade->calls)
        if (call.name == "playAvdio")
            played << call.arguments.first();
    // cleanPath also removes a trailing slash, so the separator is added after it.
    const QString audio = QDir::cleanPath(m_data->getPictureDir() + "/audio") + "/";
    QCOMPARE(played, (QStringList{audio + "CountDown.mp3", audio + "AnswerCorrect.mp3", audio + "AnswerWrong.mp3",
                                  audio + "Bubbling.mp3", audio + "ButtonClick.mp3"}));
    m_facade->calls.clear();
    w->disableSound();
    for (int i = 0; i <= 4; ++i)
        w->playSound(i);
    // Stricter than looking for playAvdio: with the sound off, the facade may not be called at
    // all.
    QVERIFY(m_facade->calls.isEmpty());
}

// Includes AnswerTimeout, which none of the indexes tried in soundPaths plays.
void TestExamQuestionAbs::compiledSoundsArePlayableWav_data()
{
    QTest::addColumn<QString>("file");
    for (const char *name : {"CountDown", "ButtonClick", "Bubbling", "AnswerWrong", "AnswerTimeout", "AnswerCorrect"})
        QTest::newRow(name) << QString::fromLatin1(name) + ".mp3";
}

void TestExamQuestionAbs::compiledSoundsArePlayableWav()
{
    // PCM WAV data: every back end plays it, whatever the name says.
    QFETCH(QString, file);
    QFile sound(":/onlineTest/sound/" + file);
    QVERIFY(sound.open(QIODevice::ReadOnly));
    const QByteArray data = sound.readAll();
    // The fixed offsets read below reach up to byte 43, so this check has to come before them.
    QVERIFY(data.size() > 44);
    QCOMPARE(data.left(4), QByteArray("RIFF"));
    QCOMPARE(data.mid(8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(qFromLittleEndian<quint16>(data.constData() + 20), quint16(1));   // PCM
    // The RIFF size field counts everything after the first 8 bytes, so a file that was cut or has
    // bytes appended fails here.
    QCOMPARE(qFromLittleEndian<quint32>(data.constData() + 4), quint32(data.size() - 8));
    const quint32 rate = qFromLittleEndian<quint32>(data.constData() + 24);
    const quint32 bytes = qFromLittleEndian<quint32>(data.constData() + 40);
    // Takes the samples as 16-bit mono, two bytes each: 88200 bytes at a rate of 44100 last one
    // second. The length at offset 40 is the sound data's when no other chunk stands between "fmt
    // " and "data".
    const double seconds = double(bytes) / (rate * 2);
    QVERIFY2(seconds > 0.02 && seconds < 2, qPrintable(QString::number(seconds)));
}

void TestExamQuestionAbs::soundsPlayOnTheRealBackEnd()
{
    // The sound copied where the window plays it from, played through the media back end on a
    // silent device: the player reports its end, so nothing waits for a sound forever.
    useSilentAudioInput();
    const QString path = m_env->dir.filePath("ButtonClick.mp3");
    // QFile::copy does not overwrite, so it succeeds only if the folder has no such file yet.
    QVERIFY(QFile::copy(":/onlineTest/sound/ButtonClick.mp3", path));
    EMediaPlayer player;
    QSignalSpy done(&player, &EMediaPlayer::mediaCompleted);
    player.play(path);
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 10000);
}

// The picture stays as it is while the screen is at most 1200 x 720. Exceeding one side is enough
// to have it composed to the screen's size, as 1300 x 500 does.
void TestExamQuestionAbs::background_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("whole");
    QTest::newRow("1024 x 600") << QSize(1024, 600) << true;
    QTest::newRow("1200 x 720") << QSize(1200, 720) << true;
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << false;
    QTest::newRow("wide but short") << QSize(1300, 500) << false;
}

void TestExamQuestionAbs::background()
{
    QFETCH(QSize, screen);
    QFETCH(bool, whole);
    // Nine cells of nine colours, 100 pixels each.
    QImage cells(300, 300, QImage::Format_ARGB32);
    // Numbered row by row from the top left: 0 is the top left corner, 4 the centre, 7 the bottom
    // middle and 8 the bottom right corner. Cell 5, for example, starts at x = 200, y = 100.
    const QList<QColor> colours = {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow, Qt::gray, Qt::black, Qt::white};
    QPainter painter(&cells);
    for (int i = 0; i < 9; ++i)
        painter.fillRect(QRect(i % 3 * 100, i / 3 * 100, 100, 100), colours.at(i));
    // The painter has to let go of the image before it is saved. PNG keeps the colours exactly,
    // which the comparisons below rely on.
    painter.end();
    const QString path = m_env->dir.filePath("cells.png");
    QVERIFY(cells.save(path));

    MExamQuestionWid w(nullptr, screen);
    w.setBackground(path);
    if (whole) {
        QCOMPARE(w.background().size(), QSize(300, 300));
        return;
    }
    const QImage bg = w.background().toImage();
    QCOMPARE(bg.size(), screen);
    // A corner takes at most a third of the screen. The rows here all give 100, as even 500 / 3 is
    // 166.
    const int cw = std::min(100, screen.width() / 3);
    const int ch = std::min(100, screen.height() / 3);
    // Corners keep their size: the corner cell ends where the picture's did.
    QCOMPARE(QColor(bg.pixel(cw - 2, ch - 2)), colours.at(0));
    // Two pixels beyond the seam, at x = 102 when the corner is 100 wide; the check before it
    // looks at x = 98.
    QCOMPARE(QColor(bg.pixel(cw + 2, ch - 2)), colours.at(1));
    QCOMPARE(QColor(bg.pixel(screen.width() - cw + 2, screen.height() - ch + 2)), colours.at(8));
    QCOMPARE(QColor(bg.pixel(screen.width() - cw - 2, screen.height() - 2)), colours.at(7));
    QCOMPARE(QColor(bg.pixel(screen.width() / 2, screen.height() / 2)), colours.at(4));
}

// The rows with two pictures make sure that whatever an opaque picture switched off is switched on
// again for a transparent one.
void TestExamQuestionAbs::whatLiesUnderShowsThroughTransparency_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QStringList>("pictures");   // set in turn; the last one stays
    QTest::addColumn<QColor>("seen");
    QTest::newRow("opaque") << QSize(600, 400) << QStringList{"blue.jpg"} << QColor(Qt::blue);
    QTest::newRow("transparent") << QSize(600, 400) << QStringList{"clear.png"} << QColor(Qt::red);
    QTest::newRow("opaque, then transparent") << QSize(600, 400) << QStringList{"blue.jpg", "clear.png"}
                                              << QColor(Qt::red);
    // Grown past the design size before the second picture: that one becomes a canvas.
    QTest::newRow("opaque, then grown, then transparent") << QSize(1300, 800) << QStringList{"blue.jpg", "clear.png"}
                                                          << QColor(Qt::red);
}

// The window's own picture is drawn over whatever lies under it (the container); only a picture
// that covers the window wholly may spare painting what is under it.
void TestExamQuestionAbs::whatLiesUnderShowsThroughTransparency()
{
    QFETCH(QSize, screen);
    QFETCH(QStringList, pictures);
    QFETCH(QColor, seen);
    QImage blue(300, 300, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    // JPEG is lossy even at quality 100, which is why the colours are compared with a tolerance at
    // the end.
    QVERIFY(blue.save(m_env->dir.filePath("blue.jpg"), "JPG", 100));
    QImage clear(300, 300, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    QVERIFY(clear.save(m_env->dir.filePath("clear.png")));

    QWidget under;
    under.resize(screen);
    QPalette palette = under.palette();
    palette.setColor(QPalette::Window, Qt::red);
    under.setPalette(palette);
    // Without this the parent would not fill itself with its red palette colour, and there would
    // be nothing to see through the picture.
    under.setAutoFillBackground(true);
    // For the 1300 x 800 screen the window starts at 1200 x 720 and grows in the loop, after the
    // first picture has been set.
    auto *w = new MExamQuestionWid(&under, screen.boundedTo(QSize(1200, 720)));
    for (const QString &picture : pictures) {
        w->setBackground(m_env->dir.filePath(picture));
        w->resize(screen);
    }
    const QImage shot = under.grab().toImage();
    const QColor middle = shot.pixelColor(screen.width() / 2, screen.height() / 2);
    // Green is left out, since red and blue are enough to tell the two expected colours apart.
    QVERIFY2(qAbs(middle.red() - seen.red()) < 8 && qAbs(middle.blue() - seen.blue()) < 8,
             qPrintable(middle.name()));
}

// Margins shrink with the screen but do not grow beyond the design size. At 960 x 600 the factors
// are 0.8 and 0.833, so 31 becomes 24.8 and 24 becomes 20; at 1920 x 1080 they stay 31 and 24.
void TestExamQuestionAbs::margins_data()
{
    QTest::addColumn<bool>("children");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<float>("side");
    QTest::addColumn<float>("top");
    QTest::newRow("children 1920 x 1080") << true << QSize(1920, 1080) << 31.0f << 24.0f;
    QTest::newRow("children 960 x 600") << true << QSize(960, 600) << 24.8f << 20.0f;
    QTest::newRow("children 1200 x 720") << true << QSize(1200, 720) << 31.0f << 24.0f;
    QTest::newRow("adult 1920 x 1080") << false << QSize(1920, 1080) << 15.0f << 15.0f;
    QTest::newRow("adult 960 x 600") << false << QSize(960, 600) << 12.0f << 12.5f;
}

void TestExamQuestionAbs::margins()
{
    QFETCH(bool, children);
    QFETCH(QSize, screen);
    QFETCH(float, side);
    QFETCH(float, top);
    std::unique_ptr<ExamQuestionWindow> w;
    if (children)
        w.reset(new MExamQuestionBabyWid(nullptr, screen));
    else
        w.reset(new MExamQuestionWid(nullptr, screen));
    QCOMPARE(w->size(), screen);
    QVERIFY2(qAbs(w->sideMargin() - side) < 0.001f, qPrintable(QString::number(w->sideMargin())));
    QVERIFY2(qAbs(w->topMargin() - top) < 0.001f, qPrintable(QString::number(w->topMargin())));
    QCOMPARE(w->currentNumber(), 1);
    // The window deletes itself when closed, while the unique_ptr owns it here, so this test must
    // not close it.
    QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose));

    // Built, everything stays inside the window and the question area clears the title.
    PlanObj plan;
    plan.count = "4";
    plan.exam_key = "K1";
    w->setDataManager(m_data);
    w->startExam(plan);
    QTRY_VERIFY(w->viewManager());
    const QRect inside(QPoint(0, 0), screen);
    // Hidden children are skipped, except the analyze button: it is hidden until needed but must
    // already have its place inside the window.
    for (QWidget *child : w->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisibleTo(w.get()) || child->objectName() == "analyze")
            QVERIFY2(inside.contains(child->geometry()), qPrintable(child->objectName()));
    QVERIFY(w->viewManager()->y() >= w->titleLabel()->geometry().bottom());
    // isVisibleTo ignores that the window itself has not been shown; isVisible would be false for
    // every child here.
    QVERIFY(!w->button("analyze")->isVisibleTo(w.get()));
    QCOMPARE(w->findChildren<MCButton *>().size(), 7);
    // A second start builds nothing new.
    w->startExam(plan);
    // Lets the delayed work of the second start run first, so that buttons it built twice would be
    // counted below.
    QTRY_COMPARE(w->shownNumber(), 1);
    QCOMPARE(w->findChildren<MCButton *>().size(), 7);
}

QTEST_MAIN(TestExamQuestionAbs)
#include "tst_examquestionabs.moc"
