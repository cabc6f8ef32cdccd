/*
 * Puts the framed list and the plain list on a real window and checks their views, menu and
 * requests, with ready-made replies handed to parseList in place of a network. A Stage applies the
 * window size and layout type first, then a layout is built on its window and showItem gives it an
 * item. An item with a lower level makes the layout ask for a list, and the next reply is read as
 * that list; otherwise a reply is read as content. Requests leave as signals caught by spies,
 * while web links reach the facade double.
 */
#include "childmenuver.h"
#include "contentactionsdouble.h"
#include "contglobals.h"
#include "contview_purever.h"
#include "contview_ver.h"
#include "contviewmanment.h"
#include "cvimgview.h"
#include "lsitemwid.h"
#include "menulistwid.h"
#include "myswitchbtn.h"
#include "mylistview_ver.h"
#include "mytextwid.h"
#include "serviceenvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest>

#include <memory>

// The two list layouts: the plain list and the framed list with its sub-item menu.
class TestListLayouts : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void itemWithoutLowerLevelIsShownDirectly_data();
    void itemWithoutLowerLevelIsShownDirectly();
    void subItemsFillTheMenuAndTheFirstIsFetched();
    void subItemListSkipsMalformedEntries();
    void subItemContentIsShownAndCached();
    void webAndSubscriptionEntriesGoToTheFacade_data();
    void webAndSubscriptionEntriesGoToTheFacade();
    void headerIsPlainText();
    void leverOpensTheMenu();
    void escapeWhileSlidingInSendsTheMenuBack();
    void plainListFlowsTextAndPictures();
    void plainListReplacesTheItemBefore();
    void pictureSizeIsBounded_data();
    void pictureSizeIsBounded();
    void readerWindowMakesTheListLayouts_data();
    void readerWindowMakesTheListLayouts();

private:
    // Type 3 goes with the framed list and type 4 with the plain one. contApplyWindow sets
    // measures outside this object, so a Stage has to exist before the layout is constructed.
    struct Stage {
        explicit Stage(int layoutType)
        {
            window.resize(1200, 720);
            contApplyWindow(window.size(), layoutType);
            window.show();
        }
        QWidget window;
    };
    // A list layout on show whose item has three sub-items, so the lever and its menu work.
    // The menu's slides run on wall-clock animations: on a loaded machine they end late.
    static constexpr int kSlideWaitMs = 20000;
    // The member order matters: the layout is a child of the stage's window and is destroyed
    // before it, so the window never tries to delete a child that is a member here. In the body,
    // showItem must come before parseList, or the reply would not be read as a list.
    struct MenuStage {
        MenuStage()
            : stage(3)
            , layout(&stage.window)
            , shown(item(QStringLiteral("<p>x</p>"), QStringLiteral("true")))
        {
            layout.show();
            layout.showItem(&shown);
            layout.parseList(QStringLiteral("u"), subItemReply(3));
        }
        Stage stage;
        ContView_ver layout;
        ContItemInfo shown;
    };
    // The id 42 and the category 7 come back in the list request's address. With lower left empty
    // the item has no sub-items and its HTML is shown directly.
    static ContItemInfo item(const QString &html, const QString &lower = QString())
    {
        ContItemInfo i;
        i.setValue(ContItemInfo::Id, QStringLiteral("42"));
        i.setValue(ContItemInfo::IcatIdd, QStringLiteral("7"));
        i.setValue(ContItemInfo::Title, QStringLiteral("三只小猪"));
        i.setValue(ContItemInfo::TextContent, html);
        i.setValue(ContItemInfo::IsHasLowerLevel, lower);
        return i;
    }
    // A sub-item list reply: each entry a list whose first element is the sub-item.
    static QString subItemReply(int count, const QJsonArray &extra = QJsonArray())
    {
        // Extra entries go in front, so a reader that gave up at the first malformed one would
        // lose the good ones behind it.
        QJsonArray data = extra;
        for (int i = 0; i < count; ++i) {
            // Ids count from 100 and titles from 1, so the second entry is 101. The first has an
            // empty broadcast address, which forces the fall-back to its detail link.
            QJsonObject sub{{"id", QString::number(100 + i)},
                            {"title", QStringLiteral("第%1集").arg(i + 1)},
                            {"icat_idd", "7"},
                            {"broadcast_url", i == 0 ? QString() : QStringLiteral("http://h/sub/%1.json").arg(i)},
                            {"detail_link", QStringLiteral("http://h/detail/%1.json").arg(i)}};
            data.append(QJsonArray{sub});
        }
        return QString::fromUtf8(QJsonDocument(QJsonObject{{"status", 200}, {"data", data}}).toJson());
    }
    // Tests isHidden rather than isVisible, because a view that was never hidden itself still
    // counts as not visible while its layout or window is not shown. Views no longer in use stay
    // in the pool, hidden.
    template<typename View>
    static QList<View *> shown(const QList<View *> &pool)
    {
        QList<View *> visible;
        for (View *view : pool)
            if (!view->isHidden())
                visible << view;
        return visible;
    }

    std::unique_ptr<ServiceEnvironment> m_env;
    std::unique_ptr<ContentActionsDouble> m_facade;
};

void TestListLayouts::init()
{
    m_env.reset(new ServiceEnvironment(QStringLiteral("1001"), QStringLiteral("open-1")));
    m_facade.reset(new ContentActionsDouble);
}

void TestListLayouts::cleanup()
{
    m_facade.reset();
    m_env.reset();
}

// Only the exact lower-case word true, used by the other tests, announces sub-items; 1 and TRUE
// count as none.
void TestListLayouts::itemWithoutLowerLevelIsShownDirectly_data()
{
    QTest::addColumn<QString>("lower");
    QTest::newRow("empty") << "";
    QTest::newRow("one") << "1";
    QTest::newRow("upper-case TRUE") << "TRUE";
}

void TestListLayouts::itemWithoutLowerLevelIsShownDirectly()
{
    QFETCH(QString, lower);
    Stage stage(3);
    ContView_ver layout(&stage.window);
    layout.show();
    QSignalSpy json(&layout, &ContViewParent::downJson_signals);
    ContItemInfo i = item(QStringLiteral("<p>小猪盖房子。</p>"), lower);
    layout.showItem(&i);
    QVERIFY(json.isEmpty());
    QVERIFY(layout.switchButton()->isHidden());
    QCOMPARE(shown(layout.textViews()).size(), 1);
    QVERIFY(!layout.expectsList());
}

void TestListLayouts::subItemsFillTheMenuAndTheFirstIsFetched()
{
    Stage stage(3);
    // Set before showItem, since the module number is written into the list request's address as
    // module=53.
    g_contModuleId = QStringLiteral("53");
    ContView_ver layout(&stage.window);
    layout.show();
    QSignalSpy json(&layout, &ContViewParent::downJson_signals);
    ContItemInfo i = item(QStringLiteral("<p>x</p>"), QStringLiteral("true"));
    layout.showItem(&i);
    QVERIFY(!layout.switchButton()->isHidden());
    QCOMPARE(json.count(), 1);
    // takeFirst also removes the entry from the spy, so the count of 1 checked after the reply
    // belongs to the first sub-item's request alone.
    const QString listUrl = json.takeFirst().at(0).toString();
    QVERIFY(listUrl.startsWith(MServiceConfig::baseUrl(MServiceConfig::Market)));
    QVERIFY(listUrl.contains(QStringLiteral("cloud/video/index/42/7/page:1/limit:10/lan:fr.json?uid=")));
    QVERIFY(listUrl.contains(QStringLiteral("&module=53&openid=")));

    // Twelve entries come although ten were asked for: all are listed.
    layout.parseList(listUrl, subItemReply(12));
    QCOMPARE(shown(layout.childMenu()->panel()->rows()).size(), 12);
    QCOMPARE(layout.childMenu()->panel()->shownRows().first()->item().title(), QStringLiteral("第1集"));
    // The first sub-item is fetched at once; it has no broadcast address, so its detail link.
    QCOMPARE(json.count(), 1);
    QCOMPARE(json.first().at(0).toString(), QStringLiteral("http://h/detail/0.json"));
    QCOMPARE(json.first().at(1).toBool(), false);
    QVERIFY(!layout.expectsList());

    // An empty or broken reply keeps the menu as it is.
    json.clear();
    ContItemInfo again = item(QStringLiteral("<p>x</p>"), QStringLiteral("true"));
    layout.showItem(&again);
    // This text is not JSON, so no entries can be read from it and the twelve rows of the earlier
    // reply must remain.
    layout.parseList(listUrl, QStringLiteral("<html>"));
    QCOMPARE(shown(layout.childMenu()->panel()->rows()).size(), 12);
    QCOMPARE(json.count(), 1);   // only the list request
}

void TestListLayouts::subItemListSkipsMalformedEntries()
{
    Stage stage(3);
    ContView_ver layout(&stage.window);
    ContItemInfo i = item(QStringLiteral("<p>x</p>"), QStringLiteral("true"));
    layout.showItem(&i);
    // Four kinds of bad entry: an empty list, a text, an object not wrapped in a list, and a list
    // holding a number. With two good entries behind them, two rows must result.
    const QJsonArray junk{QJsonArray(), QJsonValue("text"), QJsonObject{{"id", "9"}}, QJsonArray{QJsonValue(5)}};
    layout.parseList(QStringLiteral("u"), subItemReply(2, junk));
    QCOMPARE(layout.childMenu()->panel()->shownRows().size(), 2);

    // A second list replaces the rows of the first.
    layout.showItem(&i);
    // The first reply used up the wait for a list, so the item was shown again to make the layout
    // expect another.
    layout.parseList(QStringLiteral("u"), subItemReply(1));
    QCOMPARE(layout.childMenu()->panel()->shownRows().size(), 1);
}

void TestListLayouts::subItemContentIsShownAndCached()
{
    Stage stage(3);
    ContView_ver layout(&stage.window);
    layout.show();
    QSignalSpy json(&layout, &ContViewParent::downJson_signals);
    const QString reply = QStringLiteral("{\"status\":200,\"data\":[{\"id\":\"101\",\"title\":\"第二集\","
                                         "\"text_content\":\"<p>狼来了。</p><p>小猪躲进砖房。</p>\"}]}");
    // No item was shown before, so the layout awaits no list and reads this reply as a sub-item's
    // content. Its data holds the object directly, not wrapped in a list.
    layout.parseList(QStringLiteral("http://h/sub/1.json"), reply);
    QVERIFY(!shown(layout.textViews()).isEmpty());
    QCOMPARE(layout.cachedItems(), 0);   // showing a content clears the cache, as it is fetched anew
    // An empty object shows nothing new.
    const int views = shown(layout.textViews()).size();
    layout.parseList(QStringLiteral("http://h/sub/2.json"), QStringLiteral("{\"data\":{}}"));
    QCOMPARE(shown(layout.textViews()).size(), views);
    // A sub-item that is not cached is fetched.
    layout.playMenuUrl_slots(QStringLiteral("http://h/sub/1.json"));
    // This address was shown a moment ago, but that emptied the cache, so choosing it again sends
    // a request.
    QCOMPARE(json.count(), 1);
    QVERIFY(m_facade->calls.isEmpty());
}

void TestListLayouts::webAndSubscriptionEntriesGoToTheFacade_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("web page") << "http://h/page.htm";
    QTest::newRow("html page") << "https://h/page.html";
    QTest::newRow("subscription") << "http://h/x?redirect:subscribe";
}

// Comparing the whole list of call names also proves that playMedia is called just once; no JSON
// request may go out beside it.
void TestListLayouts::webAndSubscriptionEntriesGoToTheFacade()
{
    QFETCH(QString, url);
    Stage stage(3);
    ContView_ver layout(&stage.window);
    QSignalSpy json(&layout, &ContViewParent::downJson_signals);
    layout.playMenuUrl_slots(url);
    QVERIFY(json.isEmpty());
    QCOMPARE(m_facade->callNames(), QStringList{"playMedia"});
    QCOMPARE(m_facade->calls.first().arguments, (QStringList{url, "-1", ""}));
}

void TestListLayouts::headerIsPlainText()
{
    Stage stage(3);
    ContView_ver layout(&stage.window);
    ContItemInfo i = item(QStringLiteral("<p>x</p>"));
    i.setValue(ContItemInfo::Title, QStringLiteral("<b>粗</b><img src=x>"));
    layout.showItem(&i);
    QCOMPARE(layout.headerLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(layout.headerLabel()->text(), i.title());
    // The frame's inner corner gives the margins: the list sits inside it.
    QVERIFY(layout.list()->x() > 0);
    QVERIFY(layout.list()->y() > 0);
    // The list's width is the layout's less two equal side margins; one pixel of difference is
    // allowed for rounding.
    QVERIFY(qAbs(layout.list()->width() - (layout.width() - 2 * layout.list()->x())) <= 1);
}

// The lever and the menu depend on each other both ways: turning the lever on brings the menu in
// once it has turned, and closing the menu sends the lever back to frame 0.
void TestListLayouts::leverOpensTheMenu()
{
    MenuStage menuStage;
    ContView_ver &layout = menuStage.layout;
    QTRY_VERIFY(layout.childMenu()->isHidden());
    QCOMPARE(layout.switchButton()->frameCount(), 5);

    layout.switchButton()->switchOn(true);
    QVERIFY(layout.childMenu()->isHidden());   // the lever turns first
    QTRY_VERIFY_WITH_TIMEOUT(layout.childMenu()->isVisible(), kSlideWaitMs);
    // It enters from the right edge.
    QCOMPARE(layout.childMenu()->animation()->startValue().toRect().x(), layout.width());
    // The overshoot passes the resting place on its way: wait for the slide's end too.
    QTRY_COMPARE_WITH_TIMEOUT(layout.childMenu()->animation()->state(), QAbstractAnimation::Stopped, kSlideWaitMs);
    // Compared only after the animation has stopped, since the panel is displaced from its resting
    // place while it slides.
    QCOMPARE(layout.childMenu()->panel()->geometry(), layout.childMenu()->shownRect());

    // Escape slides it out and the lever turns back by itself.
    QTest::keyRelease(layout.childMenu(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(layout.childMenu()->isHidden(), kSlideWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(layout.switchButton()->frameIndex(), 0, kSlideWaitMs);
}

void TestListLayouts::escapeWhileSlidingInSendsTheMenuBack()
{
    MenuStage menuStage;
    ContView_ver &layout = menuStage.layout;
    QTRY_VERIFY(layout.childMenu()->isHidden());

    ChildMenuVer *menu = layout.childMenu();
    // The start rectangle has the panel's full size and resting height, but its left edge is at
    // the layout's width, so the panel begins just outside on the right.
    menu->slideIn(QRect(QPoint(layout.width(), menu->shownRect().y()), menu->panelSize()));
    QCOMPARE(menu->animation()->state(), QAbstractAnimation::Running);
    // An impatient pupil presses Escape before the panel has arrived: it must not stay open.
    QTest::keyRelease(menu, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(menu->isHidden(), kSlideWaitMs);

    // Called back while sliding out, it turns round and stays open.
    menu->slideIn(QRect(QPoint(layout.width(), menu->shownRect().y()), menu->panelSize()));
    QTRY_COMPARE_WITH_TIMEOUT(menu->animation()->state(), QAbstractAnimation::Stopped, kSlideWaitMs);
    // The event loop is not run between this call and the next slideIn, so the menu is certain to
    // be called back before it has slid out.
    menu->slideOut();
    QCOMPARE(menu->animation()->state(), QAbstractAnimation::Running);
    menu->slideIn(QRect(QPoint(layout.width(), menu->shownRect().y()), menu->panelSize()));
    QTRY_COMPARE_WITH_TIMEOUT(menu->animation()->state(), QAbstractAnimation::Stopped, kSlideWaitMs);
    QVERIFY(menu->isVisible());
    QCOMPARE(menu->panel()->geometry(), menu->shownRect());
}

void TestListLayouts::plainListFlowsTextAndPictures()
{
    Stage stage(4);
    contview_purever layout(&stage.window);
    layout.show();
    QSignalSpy pictures(&layout, &ContViewParent::downImgs_signals);
    QString text;
    // The sentence has 12 characters, so 834 rounds give 10008, far more text than one window
    // holds.
    while (text.size() < 10000)
        text += QStringLiteral("小朋友在草地上跑来跑去。");
    ContItemInfo i = item(QStringLiteral("<img src=\"http://h/wide.png\" width=\"2000\" height=\"1000\"><p>%1</p>").arg(text));
    layout.showItem(&i);
    QVERIFY(layout.isLayoutDone());
    const QList<CvImgView *> views = shown(layout.imageViews());
    QCOMPARE(views.size(), 1);
    // 2000 by 1000 is wider than the list, so the picture takes the list's width and half of that
    // as its height.
    QCOMPARE(views.first()->width(), layout.list()->width());
    QCOMPARE(views.first()->height(), layout.list()->width() / 2);
    QCOMPARE(views.first()->pos(), QPoint(0, 0));
    const QList<MyTextWid *> texts = shown(layout.textViews());
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts.first()->y(), views.first()->height());
    // The text view has to be as tall as its whole document, because the list does the scrolling.
    // The document's height is fractional, hence the rounding up.
    QVERIFY(texts.first()->height() >= qCeil(texts.first()->document()->size().height()));
    QCOMPARE(layout.list()->contentHeight() >= texts.first()->y() + texts.first()->height(), true);
    QCOMPARE(pictures.count(), 1);
    QCOMPARE(pictures.first().at(0).toStringList(), QStringList{"http://h/wide.png"});
}

void TestListLayouts::pictureSizeIsBounded_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<bool>("bounded");   // taller than the list's window as given
    QTest::newRow("two billion high") << "300" << "2000000000" << true;
    QTest::newRow("two billion both ways") << "2000000000" << "2000000000" << true;
    // Were the list's window 720 high, 200 by 2160 would shrink to about 67 by 720. In the first
    // row the same scaling leaves far less than one pixel of width, so 1 is kept.
    QTest::newRow("three windows high") << "200" << "2160" << true;
    QTest::newRow("fits") << "200" << "100" << false;
}

// A picture is never wider than the list nor higher than its window; its proportions stay.
void TestListLayouts::pictureSizeIsBounded()
{
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(bool, bounded);
    Stage stage(4);
    contview_purever layout(&stage.window);
    layout.show();
    ContItemInfo i = item(QStringLiteral("<img src=\"http://h/tall.png\" width=\"%1\" height=\"%2\"><p>下面</p>")
                              .arg(width, height));
    layout.showItem(&i);
    const QList<CvImgView *> views = shown(layout.imageViews());
    QCOMPARE(views.size(), 1);
    const QSize size = views.first()->size();
    const int window = layout.list()->height();
    // With a window of no height the bounds below would say nothing about the scaling.
    QVERIFY(window > 0);
    QVERIFY2(size.height() <= window && size.width() <= layout.list()->width() && size.width() >= 1,
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    if (bounded) {
        QCOMPARE(size.height(), window);
        const double given = width.toDouble() / height.toDouble();
        // Whole pixels cannot keep the proportions exactly, so a small difference passes; a width
        // held at the minimum of 1 is exempt from the comparison.
        QVERIFY(qAbs(double(size.width()) / size.height() - given) < 0.01 || size.width() == 1);
    } else {
        QCOMPARE(size, QSize(width.toInt(), height.toInt()));
    }
    // The picture takes at most one window and the short paragraph below it less than another.
    QVERIFY(layout.list()->contentHeight() <= 2 * window);
}

void TestListLayouts::plainListReplacesTheItemBefore()
{
    Stage stage(4);
    contview_purever layout(&stage.window);
    ContItemInfo first = item(QStringLiteral("<p>一</p><img src=\"http://h/a.png\" width=\"100\" height=\"100\"><p>二</p>"));
    layout.showItem(&first);
    ContItemInfo second = item(QStringLiteral("<p>三</p>"));
    layout.showItem(&second);
    // The first item filled two text views and a picture view. One text view may stay on show,
    // moved back to the top, and the others must be hidden.
    QCOMPARE(shown(layout.textViews()).size(), 1);
    QVERIFY(shown(layout.imageViews()).isEmpty());
    QCOMPARE(shown(layout.textViews()).first()->pos(), QPoint(0, 0));
}

void TestListLayouts::readerWindowMakesTheListLayouts_data()
{
    QTest::addColumn<QString>("viewType");
    QTest::addColumn<QString>("layoutClass");
    QTest::newRow("verview") << "verview" << "ContView_ver";
    QTest::newRow("purever") << "purever" << "contview_purever";
    QTest::newRow("book") << "book" << "ContView_hor";
}

void TestListLayouts::readerWindowMakesTheListLayouts()
{
    QFETCH(QString, viewType);
    QFETCH(QString, layoutClass);
    QWidget parent;
    parent.resize(1200, 720);
    // The view gets parent as its parent widget and is also held by the unique_ptr. Declared after
    // parent, it is deleted first and leaves the parent's children, so it is not deleted twice.
    std::unique_ptr<ContViewAbs> view(createContViewAbs(QString(), contLayoutTypeOf(viewType), &parent));
    auto *window = dynamic_cast<ContViewManment *>(view.get());
    QVERIFY(window);
    // The class name comes from the meta-object, so the layout's actual type is compared, not the
    // type of the pointer.
    QCOMPARE(QString::fromLatin1(window->layout()->metaObject()->className()), layoutClass);
}

QTEST_MAIN(TestListLayouts)
#include "tst_listlayouts.moc"
