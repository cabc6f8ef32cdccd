// The monthly ranking against a loopback exam service: an empty month, the pupil listed twice
// with one portrait download and the own row under "My score" wherever the list ends, the
// badges of the own rank, a second load before the reply, taps that open the history and the
// Escape keys that close it, and a recorded portrait whose file has gone.

#include "downfile.h"
#include "examhistorywid.h"
#include "keyinput.h"
#include "languageswitch.h"
#include "loadingwid.h"
#include "mdatabasemanager.h"
#include "mdatabaseschema.h"
#include "mscreensize.h"
#include "mylistview_ver.h"
#include "paintcounter.h"
#include "pngbytes.h"
#include "rankingitem.h"
#include "rankingportraits.h"
#include "rankingtopbar.h"
#include "rankingwidget.h"
#include "serviceenvironment.h"
#include "urltofilename.h"
#include "vdirlsitem.h"
#include "verdirlistwid.h"

#include <QImage>
#include <QLabel>
#include <QtTest>

#include <atomic>

namespace {
// The browser under the page: it records the keys that reach it.
class KeyHost : public QWidget
{
public:
    int escapes = 0;

protected:
    void keyReleaseEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            ++escapes;
    }
};

QJsonObject pupil(const QString &uid, const QString &name, const QString &face)
{
    return {{"userId", uid}, {"zhName", name}, {"email", uid + "@example.org"}, {"sums", "99"}, {"user_face", face}};
}
} // namespace

class TestRankingWidget : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void emptyMonth();
    void ownRowTwice_data();
    void ownRowTwice();
    void ownBadge_data();
    void ownBadge();
    void numberPixmapHalves();
    void secondLoadBeforeReply();
    void tapsAndEscape();
    void goneFileFetchedAgain_data();
    void goneFileFetchedAgain();
    void bodyThatIsNoPictureAskedOnce();
    void recordedInOneBatch_data();
    void recordedInOneBatch();
    void manyPortraitsRecordedOnce();
    void listShownAgainKeepsItsPortraits();
    void portraitRepaintsTheRowInView();
    void languageChangeRewritesTheTexts();
    void subjectListFollowsLanguage();

private:
    RankingWidget *openPage();
    // The page opened on a month where the pupil is first, loaded: their row and their own row.
    bool showOwnRanking();
    void serveRanking(const QJsonArray &data, const QJsonObject &myRank, int delayMs = 0);
    // The page opened on a month of n pupils, each with a portrait of their own, loaded until
    // every row shows its portrait (at most waitMs).
    bool openWithPortraits(int pupils, int waitMs)
    {
        QJsonArray data;
        for (int i = 0; i < pupils; ++i)
            data.append(pupil(QString::number(100 + i), QStringLiteral("学生%1").arg(i), face(i)));
        serveRanking(data, QJsonObject{{"my_rank", "0"}});
        if (!openPage())
            return false;
        m_page->loadData();
        return QTest::qWaitFor([this, pupils] { return allPortraits(pupils); }, waitMs);
    }
    QString face(int n) const { return m_env->service.baseUrl() + QStringLiteral("/exam/faces/%1.png").arg(n); }
    // n rows are shown, each with its portrait.
    bool allPortraits(int n) const { return everyRowHasItsPortrait(*m_page, n); }
    // Downloads of portraits (the worker may look for a redirect with HEAD first).
    int faceRequests(const QString &pattern = QStringLiteral("/exam/faces/.*")) const
    {
        int n = 0;
        for (const LoopbackService::Request &r : m_env->service.requestsTo(pattern))
            n += r.method == "GET";
        return n;
    }

    ServiceEnvironment *m_env = nullptr;
    KeyHost *m_host = nullptr;
    RankingWidget *m_page = nullptr;
};

void TestRankingWidget::init()
{
    m_env = new ServiceEnvironment(QStringLiteral("7"), QStringLiteral("open-1"));
    QVERIFY(m_env->started);
    QVERIFY(checkDatabase());
    m_env->service.route("GET", QStringLiteral("/exam/faces/\\d+\\.png"), [](const LoopbackService::Request &) {
        LoopbackService::Reply reply = LoopbackService::Reply::text(pngBytes(QSize(40, 40), Qt::darkCyan));
        reply.contentType = "image/png";
        return reply;
    });
}

void TestRankingWidget::cleanup()
{
    delete m_host;   // the page and its history before the service
    m_host = nullptr;
    m_page = nullptr;
    delete m_env;
    m_env = nullptr;
    MDatabaseManager::releaseConnection();
}

RankingWidget *TestRankingWidget::openPage()
{
    m_host = new KeyHost;
    m_host->resize(900, 640);
    m_page = new RankingWidget(m_host);
    m_page->resize(m_host->size());
    const QString dir = m_env->dir.filePath(QStringLiteral("Exam"));
    QDir().mkpath(dir);
    m_page->setCacheDir(dir);
    m_host->show();
    return QTest::qWaitForWindowExposed(m_host) ? m_page : nullptr;
}

void TestRankingWidget::serveRanking(const QJsonArray &data, const QJsonObject &myRank, int delayMs)
{
    LoopbackService::Reply reply = LoopbackService::Reply::json(
        QJsonDocument(QJsonObject{{"status", 200}, {"data", data}, {"myrank", myRank}}).toJson());
    reply.delayMs = delayMs;
    m_env->service.route("GET", QStringLiteral("/exam/examrank/.*"), reply);
}

void TestRankingWidget::emptyMonth()
{
    serveRanking({}, QJsonObject{{"my_rank", ""}, {"myscore", QJsonObject()}});
    QVERIFY(openPage());
    m_page->loadData();
    QTRY_VERIFY(m_env->service.requestsTo(QStringLiteral("/exam/examrank/7/zh/0.json")).size() == 1);
    QTRY_VERIFY(!m_page->loading()->isRunning());
    QCOMPARE(m_page->shownItems().size(), 0);
    QVERIFY(m_page->myScoreLabel()->isHidden());
    QVERIFY(m_page->ownRow().picture.isEmpty());
}

void TestRankingWidget::ownRowTwice_data()
{
    QTest::addColumn<QString>("room");   // where the listed rows end, against the view's height
    QTest::newRow("room for label and row") << "wide";
    QTest::newRow("room for the label") << "label";
    QTest::newRow("no room") << "none";
}

void TestRankingWidget::ownRowTwice()
{
    QFETCH(QString, room);
    QVERIFY(openPage());
    const int hI = qMax(1, int(100 * qMin(1.0f, mDesktopSize().height() / 720.0f)));   // a row, as the page makes it
    const int hL = m_page->myScoreLabel()->height();
    const int hV = m_page->listView()->height();
    int listed = 1;
    if (room == "label")
        listed = (hV - hL - 1) / hI;
    else if (room == "none")
        listed = hV / hI + 1;
    QVERIFY(listed >= 1);

    QJsonArray data;
    for (int i = 0; i < listed; ++i)
        data.append(i == 0 ? pupil("7", QStringLiteral("小明"), face(7)) : pupil(QString::number(100 + i), "x", face(i)));
    serveRanking(data, QJsonObject{{"my_rank", "1"}, {"myscore", pupil("7", QStringLiteral("小明"), face(7))}});
    m_page->loadData();
    QTRY_COMPARE(m_page->shownItems().size(), listed + 1);

    const QList<RankingItem *> items = m_page->shownItems();
    RankingItem *own = items.last();
    QVERIFY(items.first()->isClickable());
    QVERIFY(own->isClickable());
    for (int i = 1; i < listed; ++i)
        QVERIFY(!items.at(i)->isClickable());
    QCOMPARE(own->hint(), QStringLiteral("Click to view my history"));
    QVERIFY(items.first()->hint().isEmpty());

    const int top = listed * hI;
    const int free = hV - top;
    int labelTop = top + hI;
    if (free > hL + hI)
        labelTop = hV - hI - hL;
    else if (free > hL)
        labelTop = hV - hL;
    QVERIFY(m_page->myScoreLabel()->isVisible());
    QCOMPARE(m_page->myScoreLabel()->y(), labelTop);
    QCOMPARE(own->y(), labelTop + hL);
    QVERIFY(m_page->listView()->contentHeight() >= qMin(labelTop + hL + 3 * (hI / 2), labelTop + hL + hI));

    // One download serves both of the pupil's rows.
    QTRY_VERIFY(!own->headPortrait().isNull());
    QTRY_VERIFY(!items.first()->headPortrait().isNull());
    QCOMPARE(faceRequests(QStringLiteral("/exam/faces/7\\.png")), 1);
    QVERIFY(!RankingWidget::lookupHeadPortrait(face(7)).isEmpty());

    // Shown again: every portrait comes from the folder, nothing is fetched.
    QTRY_VERIFY(allPortraits(listed + 1));
    const int before = faceRequests();
    m_page->loadData();
    QTRY_VERIFY(allPortraits(listed + 1));
    QCOMPARE(faceRequests(), before);
}

void TestRankingWidget::ownBadge_data()
{
    QTest::addColumn<QString>("rank");
    QTest::addColumn<QString>("badge");   // "", "hat" or "digits"
    QTest::newRow("0") << "0" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("not a number") << "12a" << "";
    QTest::newRow("2") << "2" << "hat";
    QTest::newRow("12") << "12" << "digits";
    QTest::newRow("int max") << "2147483647" << "digits";
}

void TestRankingWidget::ownBadge()
{
    QFETCH(QString, rank);
    QFETCH(QString, badge);
    QVERIFY(openPage());
    serveRanking({pupil("30", "a", QString())}, QJsonObject{{"my_rank", rank}, {"myscore", pupil("7", "me", "")}});
    m_page->loadData();
    QTRY_COMPARE(m_page->shownItems().size(), 2);
    RankingItem *own = m_page->shownItems().last();
    const int c = own->height() / 2;
    QVERIFY(!m_page->shownItems().first()->badge().isNull());   // place 1: the first hat
    if (badge.isEmpty()) {
        QVERIFY(own->badge().isNull());
    } else if (badge == "hat") {
        const QImage hat = QPixmap(QStringLiteral(":/image/exam/hat_2.png"))
                               .scaled(c, c, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .toImage();
        QCOMPARE(own->badge().toImage(), hat);
    } else {
        QCOMPARE(own->badge().toImage(),
                 RankingItem::numberPixmap(rank, QStringLiteral("b+"), QSize(c, c)).toImage());
    }
}

void TestRankingWidget::numberPixmapHalves()
{
    // Two digits are each half the badge wide: both halves are drawn on.
    const QImage two = RankingItem::numberPixmap(QStringLiteral("12"), QStringLiteral("b+"), QSize(60, 60)).toImage();
    auto inked = [&two](int from, int to) {
        for (int x = from; x < to; ++x)
            for (int y = 0; y < two.height(); ++y)
                if (qAlpha(two.pixel(x, y)) > 0)
                    return true;
        return false;
    };
    QCOMPARE(two.size(), QSize(60, 60));
    QVERIFY(inked(0, 30));
    QVERIFY(inked(30, 60));
    // Missing digit pictures give a transparent badge of the same size.
    const QImage none = RankingItem::numberPixmap(QStringLiteral("12"), QStringLiteral("zz"), QSize(60, 60)).toImage();
    QCOMPARE(none.size(), QSize(60, 60));
    QCOMPARE(qAlpha(none.pixel(30, 30)), 0);
}

void TestRankingWidget::secondLoadBeforeReply()
{
    serveRanking({pupil("30", "a", ""), pupil("31", "b", "")}, QJsonObject{{"my_rank", "0"}}, 150);
    QVERIFY(openPage());
    m_page->loadData();
    m_page->loadData();
    QTRY_COMPARE(m_page->shownItems().size(), 2);
    QTRY_VERIFY(!m_page->loading()->isRunning());
    QVERIFY(m_env->service.requestsTo(QStringLiteral("/exam/examrank/.*")).size() <= 2);
    QCOMPARE(m_page->shownItems().size(), 2);
}

void TestRankingWidget::tapsAndEscape()
{
    serveRanking({pupil("30", QStringLiteral("别人"), ""), pupil("7", QStringLiteral("小明"), "")},
                 QJsonObject{{"my_rank", "2"}, {"myscore", pupil("7", QStringLiteral("小明"), "")}});
    m_env->service.route("GET", QStringLiteral("/exam/questionhistory/.*"),
                         LoopbackService::Reply::json(R"({"data":{"totalPage":1,"nowPage":1,"data":[]}})"));
    QVERIFY(openPage());
    m_page->loadData();
    QTRY_COMPARE(m_page->shownItems().size(), 3);
    const QList<RankingItem *> items = m_page->shownItems();

    QTest::mouseClick(items.first(), Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(!m_page->historyPage());

    // A press that travels is no tap.
    QTest::mousePress(items.last(), Qt::LeftButton, {}, QPoint(20, 20));
    QMouseEvent move(QEvent::MouseMove, QPoint(20, 26), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(items.last(), &move);
    QTest::mouseRelease(items.last(), Qt::LeftButton, {}, QPoint(20, 26));
    QVERIFY(!m_page->historyPage());

    QTest::mouseClick(items.last(), Qt::LeftButton, {}, QPoint(20, 20));
    QPointer<ExamHistoryWid> history = m_page->historyPage();
    QVERIFY(history);
    QVERIFY(history->isVisible());
    QCOMPARE(history->parentWidget(), m_host);
    QCOMPARE(history->size(), m_host->size());
    QCOMPARE(history->subjectId(), QStringLiteral("0"));
    QTRY_COMPARE(m_env->service.requestsTo(QStringLiteral("/exam/questionhistory/7/zh/0/.*")).size(), 1);

    KeyInput::click(m_page, Qt::Key_Escape);
    QCOMPARE(m_host->escapes, 0);
    QVERIFY(!m_page->historyPage());
    QTRY_VERIFY(!history);
    KeyInput::click(m_page, Qt::Key_Escape);
    QCOMPARE(m_host->escapes, 1);
}

// The language changes while the month's ranking shows with the pupil's own row: the title,

bool TestRankingWidget::showOwnRanking()
{
    if (!openPage())
        return false;
    serveRanking({pupil("7", QStringLiteral("小明"), face(7))},
                 QJsonObject{{"my_rank", "1"}, {"myscore", pupil("7", QStringLiteral("小明"), face(7))}});
    m_page->loadData();
    return QTest::qWaitFor([this] { return allPortraits(2) && !m_page->loading()->isRunning(); }, 5000);
}
// the "My score" caption and the own row's hint read in the new language; nothing is fetched.
void TestRankingWidget::languageChangeRewritesTheTexts()
{
    LanguageSwitch language;
    QVERIFY(language.load());

    QVERIFY(showOwnRanking());
    auto *bar = m_page->findChild<RankingTopBar *>();
    QVERIFY(bar);
    QCOMPARE(bar->title(), QString("This month ranking"));
    const int requests = m_env->service.requests().size();

    language.chinese();
    QCOMPARE(bar->title(), QStringLiteral("本月排行榜"));
    QCOMPARE(m_page->myScoreLabel()->text(), QStringLiteral("我的成绩"));
    QCOMPARE(m_page->shownItems().last()->hint(), QStringLiteral("点击查看我的历史成绩"));
    QVERIFY(m_page->shownItems().first()->hint().isEmpty());
    QCOMPARE(m_page->shownItems().size(), 2);

    language.english();
    QCOMPARE(bar->title(), QString("This month ranking"));
    QCOMPARE(m_page->myScoreLabel()->text(), QString("My score"));
    QCOMPARE(m_page->shownItems().last()->hint(), QString("Click to view my history"));
    QCOMPARE(m_env->service.requests().size(), requests);
}

// The "All subject" entry of the subject list follows a language change while the ranking
// shows; it is not chosen again, so nothing is fetched and the shown rows stay.
void TestRankingWidget::subjectListFollowsLanguage()
{
    LanguageSwitch language;
    QVERIFY(language.load());

    QVERIFY(showOwnRanking());
    VDirLsItem *rows = m_page->subjectList()->rowList();
    QCOMPARE(rows->count(), 1);
    QCOMPARE(rows->items().first().name, QString("All subject"));
    const int requests = m_env->service.requests().size();
    QSignalSpy chosen(m_page->subjectList(), &VerDirListWid::currentChanged_signals);

    language.chinese();
    QCOMPARE(rows->items().first().name, QStringLiteral("全部科目"));

    language.english();
    QCOMPARE(rows->items().first().name, QString("All subject"));
    QCOMPARE(rows->currentIndex(), 0);
    QCOMPARE(chosen.count(), 0);
    QCOMPARE(m_page->shownItems().size(), 2);
    QCOMPARE(m_env->service.requests().size(), requests);
}

// A portrait whose file has gone, or stands under its name empty or cut short (a crash can leave
// one so, the files being written without a sync), recorded or not: fetched once more, shown,
// and recorded in the page's own folder; the next opening finds it without a download.
void TestRankingWidget::goneFileFetchedAgain_data()
{
    QTest::addColumn<QString>("file");   // "gone", "empty" or "cut": what stands under the name
    QTest::addColumn<bool>("recorded");
    QTest::newRow("recorded, file gone") << "gone" << true;
    QTest::newRow("recorded, file left empty") << "empty" << true;
    QTest::newRow("recorded, file cut short") << "cut" << true;
    QTest::newRow("not recorded, file left empty") << "empty" << false;
    QTest::newRow("not recorded, file cut short") << "cut" << false;
}

void TestRankingWidget::goneFileFetchedAgain()
{
    QFETCH(QString, file);
    QFETCH(bool, recorded);
    const QString folder = m_env->dir.filePath(QStringLiteral("Exam"));
    QVERIFY(QDir().mkpath(folder));
    const QString saved = folder + QLatin1Char('/') + urlToFileName(face(5));
    const QString path = file == "gone" ? m_env->dir.filePath(QStringLiteral("gone.png")) : saved;
    if (file != "gone") {
        QFile broken(path);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        if (file == "cut")
            broken.write(pngBytes(QSize(40, 40), Qt::darkCyan).left(40));
    }
    if (recorded) {
        MDatabaseManager db;
        QVERIFY(db.openDatabase());
        bool ok = false;
        db.execSql(QStringLiteral("insert into headportriat (url, reurl, path) values (?, ?, ?)"), &ok,
                   {face(5), face(5), path});
        QVERIFY(ok);
    }
    serveRanking({pupil("30", "a", face(5))}, QJsonObject{{"my_rank", "0"}});
    QVERIFY(openPage());
    m_page->loadData();
    QTRY_VERIFY(allPortraits(1));
    QCOMPARE(faceRequests(), 1);
    // Stored in the page's own folder and recorded there in place of the lost file.
    QTRY_COMPARE(RankingWidget::lookupHeadPortrait(face(5)), saved);
    QVERIFY(!QPixmap(saved).isNull());
    m_page->loadData();
    QTRY_VERIFY(allPortraits(1));
    QCOMPARE(faceRequests(), 1);
}

// A portrait address that serves something that is no picture is asked once more in an opening
// of the list, not over and over; its file is not kept and the row shows no portrait.
void TestRankingWidget::bodyThatIsNoPictureAskedOnce()
{
    m_env->service.route("GET", QStringLiteral("/exam/faces/text\\.png"),
                         LoopbackService::Reply::text("<html>not found</html>"));
    const QString text = m_env->service.baseUrl() + QStringLiteral("/exam/faces/text.png");
    serveRanking({pupil("30", "a", face(1)), pupil("31", "b", text)}, QJsonObject{{"my_rank", "0"}});
    QVERIFY(openPage());
    const QString saved = m_env->dir.filePath(QStringLiteral("Exam/") + urlToFileName(text));
    for (int opening = 1; opening <= 2; ++opening) {
        m_page->loadData();
        QTRY_COMPARE(faceRequests(QStringLiteral("/exam/faces/text.png")), 2 * opening);
        QTRY_VERIFY(!DownFile::sharedInstance()->isRunning());
        QTRY_VERIFY(!QFileInfo::exists(saved));
        QCoreApplication::processEvents();
        QCOMPARE(faceRequests(QStringLiteral("/exam/faces/text.png")), 2 * opening);
        const QList<RankingItem *> rows = m_page->shownItems();
        QCOMPARE(rows.size(), 2);
        QVERIFY(!rows.at(0)->headPortrait().isNull());
        QVERIFY(rows.at(1)->headPortrait().isNull());
    }
    QVERIFY(RankingWidget::lookupHeadPortrait(text).isEmpty());
}

// Records written together keep the rule of single records: the first record of a URL stays
// while its file loads, one whose file has gone is replaced; a file name may hold the "::"
// that joins the fields of the database's portrait rows.
void TestRankingWidget::recordedInOneBatch_data()
{
    QTest::addColumn<QString>("before");   // "", "loads" or "gone": the URL's record beforehand
    QTest::addColumn<QString>("folder");   // where the new files are
    QTest::addColumn<QString>("expected"); // "first" (the earlier file), "new" (the batch's first)
    QTest::newRow("no record") << "" << "p" << "new";
    QTest::newRow("record kept") << "loads" << "p" << "first";
    QTest::newRow("gone file replaced") << "gone" << "p" << "new";
    QTest::newRow("separator in the folder") << "" << "a::b" << "new";
    QTest::newRow("chinese folder, gone file") << "gone" << QStringLiteral("头像::文件夹") << "new";
}

void TestRankingWidget::recordedInOneBatch()
{
    QFETCH(QString, before);
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    QDir(m_env->dir.path()).mkpath(folder);
    const auto picture = [this, &folder](const QString &name) {
        const QString path = m_env->dir.filePath(folder + QLatin1Char('/') + name);
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(pngBytes(QSize(40, 40), Qt::red)) > 0 ? path : QString();
    };
    const QString first = before == "loads" ? picture("first.png") : m_env->dir.filePath("gone.png");
    if (!before.isEmpty())
        QVERIFY(insertHeadPortrait(face(1), first, face(1)));
    const QString a = picture("a.png");
    const QString b = picture("b.png");
    const QString other = picture("other.png");
    QVERIFY(!a.isEmpty() && !b.isEmpty() && !other.isEmpty());
    // The same URL twice in the batch: its first file there counts.
    QVERIFY(insertHeadPortraits({{face(1), a, face(1)}, {face(2), other, face(2)}, {face(1), b, face(1)}}));
    const QHash<QString, QString> recorded = RankingWidget::recordedHeadPortraits({face(1), face(2), face(3), ""});
    QCOMPARE(recorded.size(), 2);
    QCOMPARE(recorded.value(face(1)), expected == "first" ? first : a);
    QCOMPARE(recorded.value(face(2)), other);
    QCOMPARE(RankingWidget::lookupHeadPortrait(face(1)), recorded.value(face(1)));

    // Shown from the records: nothing is fetched.
    serveRanking({pupil("30", "a", face(1)), pupil("31", "b", face(2))}, QJsonObject{{"my_rank", "0"}});
    QVERIFY(openPage());
    m_page->loadData();
    QTRY_COMPARE(m_page->shownItems().size(), 2);
    QVERIFY(allPortraits(2));
    QCOMPARE(faceRequests(), 0);
}

// A month of more pupils than one select of records takes: every portrait is fetched once,
// recorded, and on the next load every row shows it from the records, the page gone between.
void TestRankingWidget::manyPortraitsRecordedOnce()
{
    const int pupils = 520;
    QVERIFY(openWithPortraits(pupils, 60000));
    QCOMPARE(faceRequests(), pupils);
    // Closing the page right after the last portrait keeps every record.
    delete m_host;
    m_host = nullptr;
    QStringList urls;
    for (int i = 0; i < pupils; ++i)
        urls.append(face(i));
    MDatabaseManager db;
    QVERIFY(db.openDatabase());
    bool ok = false;
    QSqlQuery count = db.execSql(QStringLiteral("select count(*) from headportriat"), &ok);
    QVERIFY(ok && count.next());
    QCOMPARE(count.value(0).toInt(), pupils);
    count = QSqlQuery();
    QCOMPARE(RankingWidget::recordedHeadPortraits(urls).size(), pupils);

    QVERIFY(openPage());
    m_page->loadData();
    QTRY_COMPARE(m_page->shownItems().size(), pupils);
    QVERIFY(allPortraits(pupils));
    QCOMPARE(faceRequests(), pupils);
}

// A list shown again on the same page (another subject and back) takes the portraits it showed:
// with their files gone meanwhile nothing is fetched; a list with other pupils does not keep them.
void TestRankingWidget::listShownAgainKeepsItsPortraits()
{
    QVERIFY(openWithPortraits(3, 5000));
    QCOMPARE(faceRequests(), 3);
    QDir exam(m_env->dir.filePath(QStringLiteral("Exam")));
    for (const QString &name : exam.entryList(QDir::Files))
        QVERIFY(exam.remove(name));
    m_page->loadData();
    QTRY_COMPARE(m_page->shownItems().size(), 3);
    QVERIFY(allPortraits(3));
    QCOMPARE(faceRequests(), 3);

    serveRanking({pupil("40", "x", face(7))}, QJsonObject{{"my_rank", "0"}});
    m_page->loadData();
    QTRY_VERIFY(allPortraits(1));
    serveRanking({pupil("30", "a", face(0))}, QJsonObject{{"my_rank", "0"}});
    m_page->loadData();
    QTRY_VERIFY(allPortraits(1));
    QCOMPARE(faceRequests(QStringLiteral("/exam/faces/0\\.png")), 2);
}

// A portrait set on a row in the list's view repaints the row; a row out of view is left to be
// painted when it comes into view.
void TestRankingWidget::portraitRepaintsTheRowInView()
{
    const int pupils = 40;
    QVERIFY(openWithPortraits(pupils, 20000));
    const QList<RankingItem *> rows = m_page->shownItems();
    QVERIFY(!rows.first()->visibleRegion().isEmpty());
    QVERIFY(rows.last()->visibleRegion().isEmpty());
    QCoreApplication::processEvents();

    PaintCounter first, last;
    rows.first()->installEventFilter(&first);
    rows.last()->installEventFilter(&last);
    QPixmap red(8, 8);
    red.fill(Qt::red);
    rows.first()->setHeadPortrait(red);
    rows.last()->setHeadPortrait(red);
    // The repaint asked for comes with the next turn of the event loop, not a later one.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(first.paints > 0);
    QCOMPARE(last.paints, 0);
    QCOMPARE(rows.last()->headPortrait().toImage().pixelColor(2, 2), QColor(Qt::red));
}

QTEST_MAIN(TestRankingWidget)
#include "tst_rankingwidget.moc"
