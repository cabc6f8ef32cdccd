// The children's practice plan list: its row pictures and texts, the comment rows' order of
// pictures, a failed comment request that leaves the footer idle, and its independence from
// the theme's "OnlineTest" colours (which the adult list does follow).

#include "mappcommentitem.h"
#include "mglobal.h"
#include "mlistitem.h"
#include "myloadgbuttom.h"
#include "mylistview_ver.h"
#include "practicedatamag.h"
#include "practicelist.h"
#include "practicelist_kids.h"
#include "practiceenvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBrowser>
#include <QtTest>

namespace {
using Reply = LoopbackService::Reply;

// The background colour in the row's right part, where no text is drawn.
QColor backgroundOf(QWidget *row)
{
    const QImage shot = row->grab().toImage();
    return shot.pixelColor(shot.width() - 40, shot.height() / 2);
}

QColor pictureColour(const QString &name)
{
    const QImage picture(":/onlineTest/" + name);
    return picture.pixelColor(picture.width() - 40 * picture.width() / 840, picture.height() / 2);
}

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12 && qAbs(a.blue() - b.blue()) < 12;
}

// Whether the text band of a row holds white or dark (text) pixels.
bool hasTextPixels(QWidget *row, bool white)
{
    const QImage shot = row->grab().toImage();
    for (int x = shot.width() / 10; x < shot.width() / 2; ++x)
        for (int y = shot.height() / 3; y < shot.height() * 2 / 3; ++y) {
            const QColor c = shot.pixelColor(x, y);
            if (white ? (c.red() > 245 && c.green() > 245 && c.blue() > 245)
                      : (c.red() < 90 && c.green() < 90 && c.blue() < 90))
                return true;
        }
    return false;
}

Reply comments(const QList<int> &ids)
{
    QJsonArray data;
    for (int id : ids)
        data.append(QJsonObject{{"id", QString::number(id)}, {"content", QStringLiteral("评论%1").arg(id)}});
    return Reply::json(QJsonDocument(QJsonObject{{"statusText", "OK"}, {"data", data}}).toJson());
}
} // namespace

class TestPracticeListKids : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void planRows();
    void commentRowsAndFailedLoad();
    void themeColours_data();
    void themeColours();

private:
    template <class List>
    List *loadList(const QStringList &titles);

    PracticeEnvironment *m_env = nullptr;
    LoopbackService *m_loop = nullptr;
    ContentActionsDouble *m_facade = nullptr;
    QWidget *m_window = nullptr;
    PracticeDataMag *m_service = nullptr;
};

void TestPracticeListKids::init()
{
    m_env = new PracticeEnvironment;
    QVERIFY(m_env->env.started);
    m_loop = &m_env->env.service;
    m_facade = &m_env->facade;
    m_window = &m_env->window;
    m_service = m_env->service;
    m_loop->route("GET", "/exam/plan/planexam/.*",
                  Reply::json(R"({"statusText":"OK","data":{"exam_key":"K","count":"5","sumtime":"60","sumscore":"50"}})"));
    m_loop->route("GET", "/market/api/.*", Reply::json(R"({"statusText":"OK","data":{"id":"31","subscribe_price":"20"}})"));
}

void TestPracticeListKids::cleanup()
{
    delete m_env;
    m_env = nullptr;
    g_themePath = QStringLiteral(":/");
    MServiceConfig::reload();
}

template <class List>
List *TestPracticeListKids::loadList(const QStringList &titles)
{
    QJsonArray data;
    for (int i = 0; i < titles.size(); ++i)
        data.append(QJsonObject{{"id", QString::number(i + 1)}, {"title", titles.at(i)}});
    m_loop->route("GET", "/exam/plan/planlist/42\\.json",
                  Reply::json(QJsonDocument(QJsonObject{{"statusText", "OK"}, {"data", data}}).toJson()));
    auto *list = new List(m_window);
    list->resize(1200, 720);
    list->setDataService(m_service);
    list->show();
    list->load(m_loop->baseUrl() + "/exam/plan/planlist/42.json");
    return list;
}

void TestPracticeListKids::planRows()
{
    const QString wide = QStringLiteral("练习标题很长很长很长很长很长很长很长很长");
    auto *list = loadList<PracticeList_kids>({wide, wide, wide});
    QTRY_COMPARE(list->planTitleBrowser()->toPlainText(), wide);
    const QList<MListItem *> rows = list->planRows();
    QCOMPARE(rows.size(), 3);
    // One leading space before every title.
    for (MListItem *row : rows)
        QCOMPARE(row->text(), QLatin1Char(' ') + wide);
    // Selected: the selection picture and white text; the others alternate from the top.
    QVERIFY(rows.at(0)->isSelected());
    QVERIFY(near(backgroundOf(rows.at(0)), pictureColour("item_background_sel.png")));
    QVERIFY(hasTextPixels(rows.at(0), true));
    QVERIFY(!hasTextPixels(rows.at(0), false));
    QVERIFY(near(backgroundOf(rows.at(1)), pictureColour("item_background_pre.png")));
    QVERIFY(near(backgroundOf(rows.at(2)), pictureColour("item_background.png")));
    QVERIFY(hasTextPixels(rows.at(2), false));
    // The tab strip keeps its own colours: no theme colours were asked for.
    QVERIFY(list->planTitleBrowser()->styleSheet().contains("transparent"));
    QVERIFY(!list->planTitleBrowser()->styleSheet().contains("color:white"));
}

void TestPracticeListKids::commentRowsAndFailedLoad()
{
    // Thirteen comments: ten, then three older ones.
    const LoopbackService::Handler older = [](const LoopbackService::Request &req) {
        const int before = req.param("e").toInt();
        QList<int> ids;
        for (int id = 13; id > 0 && ids.size() < 10; --id)
            if (before == 0 || id < before)
                ids << id;
        return comments(ids);
    };
    m_loop->route("GET", "/exam/plan/comment/42/1/10\\.json", older);
    auto *list = loadList<PracticeList_kids>({"A"});
    QTRY_VERIFY(list->tabStrip());
    QMetaObject::invokeMethod(list, "changedPage_slots", Q_ARG(int, 1));
    QTRY_COMPARE(list->commentRows().size(), 10);
    // The comment rows start with the other picture.
    QVERIFY(near(backgroundOf(list->commentRows().at(0)), pictureColour("item_background_pre.png")));
    QVERIFY(near(backgroundOf(list->commentRows().at(1)), pictureColour("item_background.png")));
    QVERIFY(near(backgroundOf(list->commentRows().at(2)), pictureColour("item_background_pre.png")));

    // A failed load leaves the footer on its idle prompt, and later on "no more data".
    m_loop->route("GET", "/exam/plan/comment/42/1/10\\.json", Reply::json("", 500));
    emit list->commentView()->startLoading_signals(2);
    QCOMPARE(list->commentView()->footer()->clewType(), int(MyLoadgButtom::SeeMore));
    QCOMPARE(list->commentRows().size(), 10);
    QVERIFY(!list->commentView()->isLoading());
    m_loop->route("GET", "/exam/plan/comment/42/1/10\\.json", older);
    emit list->commentView()->startLoading_signals(2);
    QCOMPARE(list->commentRows().size(), 13);
    QCOMPARE(list->commentView()->footer()->clewType(), int(MyLoadgButtom::NoMoreData));
    m_loop->route("GET", "/exam/plan/comment/.*", Reply::json("", 500));
    emit list->commentView()->startLoading_signals(1);
    QCOMPARE(list->commentView()->footer()->clewType(), int(MyLoadgButtom::NoMoreData));
    QCOMPARE(list->commentRows().size(), 13);

    // A list whose first load fails shows the empty hint on the children's button.
    auto *fresh = loadList<PracticeList_kids>({"B"});
    QTRY_VERIFY(fresh->tabStrip());
    QMetaObject::invokeMethod(fresh, "changedPage_slots", Q_ARG(int, 1));
    QTRY_VERIFY(fresh->findChild<QWidget *>("NoDataWidget"));
    QVERIFY(fresh->commentRows().isEmpty());
}

void TestPracticeListKids::themeColours_data()
{
    QTest::addColumn<bool>("withGroup");
    QTest::newRow("theme with OnlineTest") << true;
    QTest::newRow("theme without OnlineTest") << false;
}

void TestPracticeListKids::themeColours()
{
    QFETCH(bool, withGroup);
    QTemporaryDir theme;
    QFile ini(theme.filePath("themeconfig.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(withGroup ? "[OnlineTest]\ntitle=#ff0000\nListItem_enev=#00ff00\nListItem_odd=#0000ff\n" : "[Other]\nx=1\n");
    ini.close();
    g_themePath = theme.path() + "/";

    auto *kids = loadList<PracticeList_kids>({"A", "B"});
    QTRY_COMPARE(kids->planTitleBrowser()->toPlainText(), QString("A"));
    auto *adult = loadList<PracticeList>({"A", "B"});
    QTRY_COMPARE(adult->planTitleBrowser()->toPlainText(), QString("A"));
    // The children's list looks the same either way.
    QCOMPARE(kids->planTitleBrowser()->styleSheet(), QString("QTextBrowser{background-color:transparent;border:0px;}"));
    // The adult list takes the colours when they are there.
    QCOMPARE(adult->planTitleBrowser()->styleSheet().contains("#ff0000"), withGroup);
    QCOMPARE(adult->rowColours().size(), 4);
    QCOMPARE(adult->rowColours().at(0), withGroup ? QColor("#00ff00") : QColor());
    QCOMPARE(adult->rowColours().at(2), withGroup ? QColor("#0000ff") : QColor());
    QVERIFY(!adult->rowColours().at(1).isValid());
}

QTEST_MAIN(TestPracticeListKids)
#include "tst_practicelist_kids.moc"
