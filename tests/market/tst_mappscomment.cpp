// The comment page: which pages it asks for, where new and old comments go, the footer's
// no-more-data rule, the empty state, row heights for long texts and the avatars; and the
// row's own drawing of name and date.

#include "appsdatamagager.h"
#include "languageswitch.h"
#include "loadingwid.h"
#include "loopbackservice.h"
#include "mappcommentitem.h"
#include "mappscomment.h"
#include "mcbutton.h"
#include "mglobal.h"
#include "mserviceconfig.h"
#include "mtimeouts.h"
#include "mylistview_ver.h"
#include "myloadgbuttom.h"
#include "testworkdir.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

namespace {
QList<CommentObj> comments(int count, int firstId, const QString &text = QStringLiteral("不错"))
{
    QList<CommentObj> list;
    for (int i = 0; i < count; ++i) {
        CommentObj c;
        c.id = QString::number(firstId - i);
        c.zhName = QStringLiteral("小朋友%1").arg(i);
        c.content = text;
        c.u_face = QStringLiteral("http://h/face%1.png").arg(i % 2);
        c.dateline = QStringLiteral("2013-05-0%1").arg(i % 9 + 1);
        list << c;
    }
    return list;
}
}

// A row in a 20 px font, black on white, for looking at what it draws.
static void blackOnWhite(MAppCommentItem &row, const QSize &size)
{
    QFont f = row.font();
    f.setPixelSize(20);
    row.setFont(f);
    row.setItemSize(size);
    row.setBackgroundColor(Qt::white, Qt::white);
    row.setTextColor(Qt::black, Qt::black);
}

class TestMAppsComment : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void startLoadAsksByWhatIsHeld_data();
    void startLoadAsksByWhatIsHeld();
    void firstLoadShowsAnimationUntilAnswer();
    void emptyAnswerShowsEmptyState();
    void emptyStateFollowsTheLanguage();
    void newerCommentsGoOnTopInReverseOrder();
    void footerRule_data();
    void footerRule();
    void idsFollowTheComments();
    void rowHeightGrowsWithText_data();
    void rowHeightGrowsWithText();
    void everyWrittenLineShows_data();
    void everyWrittenLineShows();
    void avatarsGoToEveryRowWithTheUrl();
    void failedLoadKeepsRows();
    void textColoursRepaintRows();
    void rowDrawsNameAndDate();
    void postingReloadsOrTellsThePupil();
    void longPageFillsInSlices();

private:
    MAppsComment *makePage(QWidget *host, int style = 2);
};

void TestMAppsComment::init()
{
    MTimeouts::setCap(3000);
}

MAppsComment *TestMAppsComment::makePage(QWidget *host, int style)
{
    host->resize(800, 600);
    auto *page = new MAppsComment(style, host);
    page->setScale(1.0f, 1.0f);
    page->setItemHeight(80);
    page->resize(800, 600);
    host->show();
    return page;
}

void TestMAppsComment::startLoadAsksByWhatIsHeld_data()
{
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("moreKind");
    QTest::addColumn<int>("morePage");
    QTest::newRow("none") << 0 << 2 << 1 << 2 << 1;
    QTest::newRow("25 held") << 25 << 1 << 1 << 2 << 3;
    QTest::newRow("10 held") << 10 << 1 << 1 << 2 << 2;
}

void TestMAppsComment::startLoadAsksByWhatIsHeld()
{
    QFETCH(int, held);
    QFETCH(int, kind);
    QFETCH(int, page);
    QFETCH(int, moreKind);
    QFETCH(int, morePage);
    QWidget host;
    MAppsComment *list = makePage(&host);
    if (held)
        list->addComments(comments(held, 100), true);
    QSignalSpy spy(list, &MAppsComment::requestData_signals);
    list->startLoad();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toInt(), kind);
    QCOMPARE(spy.first().at(1).toInt(), page);
    list->loadData_slots(2);
    QCOMPARE(spy.last().at(0).toInt(), moreKind);
    QCOMPARE(spy.last().at(1).toInt(), morePage);
    list->loadData_slots(1);
    QCOMPARE(spy.last().at(0).toInt(), 1);
    list->loadData_slots(7);   // unknown kinds ask nothing
    QCOMPARE(spy.count(), 3);
}

void TestMAppsComment::firstLoadShowsAnimationUntilAnswer()
{
    QWidget host;
    MAppsComment *list = makePage(&host);
    list->startLoad();
    list->startLoad();   // a second start before the answer makes no second animation
    QCOMPARE(list->listView()->findChildren<LoadingWid *>("MLoadingWid").size(), 1);
    list->loadFailed();   // a failure keeps the animation
    QCOMPARE(list->listView()->findChildren<LoadingWid *>("MLoadingWid").size(), 1);
    list->addComments(comments(3, 10), true);
    QVERIFY(!list->listView()->findChild<LoadingWid *>("MLoadingWid"));
    QVERIFY(!list->emptyState());
}

void TestMAppsComment::emptyAnswerShowsEmptyState()
{
    QWidget host;
    MAppsComment *list = makePage(&host);
    QSignalSpy add(list, &MAppsComment::newComment_signals);
    list->startLoad();
    list->addComments({}, true);
    QWidget *empty = list->emptyState();
    QVERIFY(empty);
    QVERIFY(empty->isVisible());
    auto *label = empty->findChild<QLabel *>("emptyText");
    QVERIFY(label);
    QCOMPARE(label->text(), QString("No comments yet."));
    auto *button = empty->findChild<MCButton *>("addComment");
    QVERIFY(button);
    QCOMPARE(button->text(), QString("Add comment"));
    // The placeholder is really on screen, not clipped by the list's row area.
    const QRect onList(empty->mapTo(list->listView(), QPoint(0, 0)), empty->size());
    QVERIFY(list->listView()->rect().intersects(onList));
    QVERIFY(empty->visibleRegion().boundingRect().height() > label->y() + label->height());
    QVERIFY(label->isVisible());
    QVERIFY(button->isVisible());
    button->click();
    QCOMPARE(add.count(), 1);
    QVERIFY(list->listView()->noMoreData() || list->listView()->footer()->isHidden());
    list->addComments({}, true);   // still empty: one placeholder only
    QCOMPARE(list->findChildren<QWidget *>("NoDataWidget").size(), 1);
    list->addComments(comments(1, 3), false);
    QVERIFY(!list->emptyState());
}

// The empty list's note and button follow a language change, the button sized to its new text
// and centred; a list with comments gains no placeholder and keeps its rows.
void TestMAppsComment::emptyStateFollowsTheLanguage()
{
    LanguageSwitch language;
    QVERIFY(language.load());
    QWidget host;
    MAppsComment *list = makePage(&host);
    list->startLoad();
    list->addComments({}, true);
    QWidget *empty = list->emptyState();
    QVERIFY(empty);
    auto *label = empty->findChild<QLabel *>("emptyText");
    auto *button = empty->findChild<MCButton *>("addComment");
    QVERIFY(label && button);
    const auto centredAndFitting = [&] {
        const QFontMetrics fm(button->font());
        return fm.horizontalAdvance(button->text()) < button->width()
            && qAbs(button->x() + button->width() / 2 - empty->width() / 2) <= 1;
    };

    language.chinese();
    QCOMPARE(label->text(), QString::fromUtf8("还没有评论."));
    QCOMPARE(button->text(), QString::fromUtf8("发表评论"));
    QVERIFY(centredAndFitting());
    language.english();
    QCOMPARE(label->text(), QStringLiteral("No comments yet."));
    QCOMPARE(button->text(), QStringLiteral("Add comment"));
    QVERIFY(centredAndFitting());

    QWidget other;
    MAppsComment *filled = makePage(&other);
    filled->addComments(comments(3, 10), true);
    language.chinese();
    QVERIFY(!filled->emptyState());
    QCOMPARE(filled->rows().size(), 3);
    QCOMPARE(filled->commentCount(), 3);
}

void TestMAppsComment::newerCommentsGoOnTopInReverseOrder()
{
    QWidget host;
    MAppsComment *list = makePage(&host);
    list->addComments(comments(2, 20), true);   // 20, 19
    QList<CommentObj> newer = comments(3, 23);  // 23, 22, 21 in reply order
    list->addComments(newer, false);
    QStringList shown;
    int lastY = -1;
    for (MAppCommentItem *row : list->rows()) {
        shown << row->getCommentData().id;
        QVERIFY(row->y() > lastY);
        lastY = row->y();
    }
    QCOMPARE(shown, (QStringList{"21", "22", "23", "20", "19"}));
    QCOMPARE(list->commentCount(), 5);
}

void TestMAppsComment::footerRule_data()
{
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("received");
    QTest::addColumn<bool>("older");
    QTest::addColumn<bool>("noMore");
    QTest::newRow("older full page") << 0 << 10 << true << false;
    QTest::newRow("older short page") << 10 << 4 << true << true;
    QTest::newRow("newer after a full count") << 20 << 1 << false << false;
    QTest::newRow("newer after a partial count") << 12 << 1 << false << true;
}

void TestMAppsComment::footerRule()
{
    QFETCH(int, held);
    QFETCH(int, received);
    QFETCH(bool, older);
    QFETCH(bool, noMore);
    QWidget host;
    MAppsComment *list = makePage(&host);
    list->setItemHeight(200);   // rows taller than the view, so the footer shows
    if (held)
        list->addComments(comments(held, 500), true);
    list->addComments(comments(received, 1000), older);
    QVERIFY(list->listView()->footer()->isVisible());
    QCOMPARE(list->listView()->noMoreData(), noMore);
}

void TestMAppsComment::idsFollowTheComments()
{
    QWidget host;
    MAppsComment *list = makePage(&host);
    list->addComments(comments(3, 30), true);
    QCOMPARE(list->getCommentId(false), 30);
    QCOMPARE(list->getCommentId(true), 0);   // positive ids never lower the smallest id
    QList<CommentObj> odd = comments(2, 40);
    odd[1].id = "-5";
    odd[0].id = "abc";
    list->addComments(odd, false);
    QCOMPARE(list->getCommentId(false), 30);
    QCOMPARE(list->getCommentId(true), -5);
}

void TestMAppsComment::rowHeightGrowsWithText_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("extra");
    QTest::newRow("0.8 wide") << 0.8 << 0;
    QTest::newRow("exactly twice") << 2.0 << 1;
    QTest::newRow("2.2 wide") << 2.2 << 2;
}

void TestMAppsComment::rowHeightGrowsWithText()
{
    QFETCH(double, ratio);
    QFETCH(int, extra);
    MAppCommentItem row;
    QFont f = row.font();
    f.setPixelSize(16);
    row.setFont(f);
    const QFontMetrics fm(f);
    // A Chinese text whose width divides evenly, and a row sized so that the room beside the
    // icon is the text's width divided by the ratio.
    QString text = QString(40, QChar(0x597D));
    if (fm.horizontalAdvance(text) % 2)
        text += QChar(0x597D);
    const int textWidth = fm.horizontalAdvance(text);
    row.setItemSize(QSize(600, 80));
    row.setIcon(QString(), 0, Qt::AlignVCenter);
    int left = 0, right = 0;
    row.margins(left, right);
    const int room = int(textWidth / ratio);
    row.setItemSize(QSize(room + 80 * 2 / 3 + left + right + row.spacing(), 80));
    QVERIFY2(qFuzzyCompare(double(textWidth) / room, ratio) || ratio != 2.0, "the width must be exactly twice");
    CommentObj c;
    c.content = text;
    row.setText(text);
    row.setCommentData(c);
    QCOMPARE(row.extraLines(), extra);
    QCOMPARE(row.height(), 80 + fm.lineSpacing() * extra);
}

void TestMAppsComment::everyWrittenLineShows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::newRow("one line") << "好听" << 1;
    QTest::newRow("three short lines") << "第一行\n第二行\n第三行" << 3;
    QTest::newRow("line breaks of another system") << "第一行\r\n第二行\r第三行" << 3;
    QTest::newRow("an empty line between") << "上面\n\n下面" << 3;
}

// A comment written on several lines shows each of them: the row grows by one line spacing
// for each line beyond the first, and every line is drawn in it.
void TestMAppsComment::everyWrittenLineShows()
{
    QFETCH(QString, text);
    QFETCH(int, lines);
    MAppCommentItem row;
    blackOnWhite(row, QSize(600, 80));
    const QFont f = row.font();
    row.setText(text);
    CommentObj c;
    c.content = text;   // no name and no date: only the text draws
    row.setCommentData(c);
    const QFontMetrics fm(f);
    QCOMPARE(row.extraLines(), lines - 1);
    QCOMPARE(row.height(), 80 + fm.lineSpacing() * (lines - 1));

    // Count the bands of pixel rows that hold ink: one per drawn line that is not empty.
    const QImage shot = row.grab().toImage();
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < shot.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < shot.width() && !ink; ++x)
            ink = shot.pixelColor(x, y).lightness() < 128;
        if (ink && !inBand)
            ++bands;
        inBand = ink;
    }
    QCOMPARE(bands, lines - int(text.count(QStringLiteral("\n\n"))));
}

void TestMAppsComment::avatarsGoToEveryRowWithTheUrl()
{
    QWidget host;
    MAppsComment *list = makePage(&host);
    QSignalSpy files(list, &MAppsComment::requestFile_signals);
    list->addComments(comments(3, 10), true);   // faces 0, 1, 0
    QCOMPARE(files.count(), 3);
    QCOMPARE(files.at(1).at(0).toString(), QString("http://h/face1.png"));
    TestWorkDir dir;
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(dir.filePath("face.png")));
    list->setUserIcon("http://h/face0.png", dir.filePath("face.png"));
    const QList<MAppCommentItem *> rows = list->rows();
    QVERIFY(!rows.at(0)->grab().isNull());
    auto hasRed = [](MAppCommentItem *row) {
        const QImage shot = row->grab().toImage();
        for (int x = 0; x < 80; ++x)
            for (int y = 0; y < shot.height(); ++y)
                if (shot.pixelColor(x, y) == QColor(Qt::red))
                    return true;
        return false;
    };
    QVERIFY(hasRed(rows.at(0)));
    QVERIFY(!hasRed(rows.at(1)));
    QVERIFY(hasRed(rows.at(2)));
}

void TestMAppsComment::failedLoadKeepsRows()
{
    QWidget host;
    MAppsComment *list = makePage(&host);
    list->setItemHeight(200);
    list->addComments(comments(10, 50), true);
    QSignalSpy spy(list, &MAppsComment::requestData_signals);
    list->loadFailed();
    QCOMPARE(list->rows().size(), 10);
    QVERIFY(!list->listView()->noMoreData());
    list->listView()->loadBottomClicked_slots();   // the pupil taps the failed footer
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toInt(), 2);
    QCOMPARE(spy.first().at(1).toInt(), 2);
}

void TestMAppsComment::textColoursRepaintRows()
{
    QWidget host;
    MAppsComment *list = makePage(&host, 1);
    list->addComments(comments(2, 5), true);
    list->setTextColors({Qt::red, Qt::blue});
    QImage even = list->rows().at(0)->grab().toImage();
    bool red = false;
    for (int x = 0; x < even.width() && !red; ++x)
        for (int y = 0; y < even.height() && !red; ++y)
            red = even.pixelColor(x, y).red() > 200 && even.pixelColor(x, y).green() < 60;
    QVERIFY(red);
}

void TestMAppsComment::rowDrawsNameAndDate()
{
    MAppCommentItem row;
    blackOnWhite(row, QSize(500, 90));
    CommentObj c;
    c.zhName = "小明";
    c.dateline = "2013-05-01";
    row.setCommentData(c);
    const QImage shot = row.grab().toImage();
    auto inkIn = [&shot](const QRect &r) {
        for (int x = r.left(); x <= r.right(); ++x)
            for (int y = r.top(); y <= r.bottom(); ++y)
                if (shot.pixelColor(x, y).lightness() < 128)
                    return true;
        return false;
    };
    QVERIFY(inkIn(QRect(0, 0, 200, 40)));       // the name at the top left
    QVERIFY(inkIn(QRect(300, 45, 199, 44)));    // the date at the bottom right
    QVERIFY(!inkIn(QRect(0, 50, 200, 39)));
}

void TestMAppsComment::postingReloadsOrTellsThePupil()
{
    TestWorkDir dir;
    LoopbackService loop;
    QVERIFY(loop.start());
    QVERIFY(loop.writeServicesFile(dir.filePath("services.ini")));
    MServiceConfig::reload();
    g_sdcardPath.clear();
    g_dataRootPath.clear();
    MTimeouts::setCap(3000);   // both replies come at once; room for a busy machine
    loop.route("POST", ".*", LoopbackService::Reply::json(R"({"status":200})"));
    QWidget host;
    MAppsComment *list = makePage(&host);
    list->addComments(comments(1, 3), true);
    AppsDataMagager service("http://127.0.0.1:1/x.json", 4057, false);
    service.setAppId("7");
    QSignalSpy spy(list, &MAppsComment::requestData_signals);
    QVERIFY(list->postComment(&service, "好听", 80));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().at(0).toInt(), 1);   // newer comments, with the new one
    QCOMPARE(loop.requests().value(0).param("star"), QString("80"));

    loop.route("POST", ".*", LoopbackService::Reply::json(""));
    QVERIFY(!list->postComment(&service, "好听", 80));   // the toast tells the pupil; no reload
    QCOMPARE(spy.count(), 1);
    MServiceConfig::reload();
}

// A page of 1,000 comments gets its rows a slice at a time: the event loop turns meanwhile,
// the footer keeps its verdict for the last slice, newer comments that come meanwhile go on
// top, every row ends in order with the alternating look, and an avatar given once reaches the
// rows made after it without asking again.
void TestMAppsComment::longPageFillsInSlices()
{
    QWidget host;
    MAppsComment *list = makePage(&host);
    QSignalSpy files(list, &MAppsComment::requestFile_signals);
    TestWorkDir dir;
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(dir.filePath("face.png")));
    int rowsAtFirstTurn = -1;
    QTimer::singleShot(0, list, [&] {
        rowsAtFirstTurn = list->rows().size();
        list->setUserIcon("http://h/face0.png", dir.filePath("face.png"));
        list->addComments(comments(2, 5000, QStringLiteral("新的")), false);
    });
    list->addComments(comments(1000, 1000), true);
    QCOMPARE(list->commentCount(), 1000);
    QCOMPARE(list->getCommentId(false), 1000);
    QTRY_VERIFY(!list->rowsPending());
    QVERIFY2(rowsAtFirstTurn >= 0 && rowsAtFirstTurn < 1000, qPrintable(QString::number(rowsAtFirstTurn)));
    QCOMPARE(list->commentCount(), 1002);
    QVERIFY(list->listView()->noMoreData() == false);

    const QList<MAppCommentItem *> rows = list->rows();
    QCOMPARE(rows.size(), 1002);
    QCOMPARE(rows.at(0)->getCommentData().id, QString("4999"));   // newer ones on top, reversed
    QCOMPARE(rows.at(1)->getCommentData().id, QString("5000"));
    for (int i = 2; i < rows.size(); ++i)
        QCOMPARE(rows.at(i)->getCommentData().id, QString::number(1000 - (i - 2)));
    int y = rows.first()->y();
    for (MAppCommentItem *row : rows) {
        QCOMPARE(row->y(), y);
        y += row->height();
    }
    QVERIFY(list->listView()->contentHeight() >= y);
    // Rows of face 0 made after the face was given took it without another request.
    int asked = rowsAtFirstTurn + 1;   // the newer pair: face 0 was known already
    for (int i = rowsAtFirstTurn; i < 1000; ++i)
        asked += i % 2;                // the older rows of face 1
    QCOMPARE(files.count(), asked);
    MAppCommentItem *late = rows.at(rows.size() - 2);
    QVERIFY(late->getCommentData().u_face.endsWith("face0.png"));
    const QImage shot = late->grab().toImage();
    bool red = false;
    for (int x = 0; x < 80 && !red; ++x)
        for (int py = 0; py < shot.height() && !red; ++py)
            red = shot.pixelColor(x, py) == QColor(Qt::red);
    QVERIFY(red);

    // A short last page after the long one: the footer says there is no more.
    list->addComments(comments(3, 1), true);
    QTRY_VERIFY(!list->rowsPending());
    QVERIFY(list->listView()->noMoreData());
}

QTEST_MAIN(TestMAppsComment)
#include "tst_mappscomment.moc"
