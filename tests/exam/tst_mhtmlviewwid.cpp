// The question HTML view: the elements it makes of question fragments, its line rules, the
// answer it reads back from the fields, filling a stored answer, arriving pictures, and a view
// too narrow for a single character.

#include "mhtmlviewwid.h"
#include "mimageview.h"
#include "mimagewid.h"
#include "paintcounter.h"
#include "practicedatamag.h"
#include "screenpicture.h"
#include "testworkdir.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

#include <functional>

namespace {
// One line per element: kind, tag (+/- for start and end of breaks and font changes) and the
// fields that are set.
QString describe(const QList<HtmlElementObj> &elements)
{
    QStringList out;
    for (const HtmlElementObj &e : elements) {
        QString line = QString::number(e.kind) + ' ' + e.tag;
        if (e.kind == HtmlElementObj::LineBreak || e.kind == HtmlElementObj::FontChange)
            line += e.isStart ? '+' : '-';
        if (!e.src.isEmpty())
            line += " src=" + e.src;
        if (!e.url.isEmpty())
            line += " url=" + e.url;
        if (!e.text.isEmpty())
            line += " text=" + e.text;
        if (e.width || e.height)
            line += QStringLiteral(" %1x%2").arg(e.width).arg(e.height);
        out << line;
    }
    return out.join(" | ");
}

// A shown view whose content has been painted once.
bool showLoaded(MHTmlViewWid &view, const QString &html, int width = 600)
{
    view.resize(width, 300);
    view.setHtml(html, QString());
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return false;
    return QTest::qWaitFor([&] { return view.isLoadDone(); });
}

// Shows host at the window size with a view of the given size in it showing the content, and
// returns the view once its content is painted (null if it never is). prepare is given the
// view before its content (a font, a picture folder).
MHTmlViewWid *showHosted(QWidget &host, const QSize &window, const QSize &size, const QString &html, const QString &label,
                         const std::function<void(MHTmlViewWid *)> &prepare = {})
{
    host.resize(window);
    auto *view = new MHTmlViewWid(&host);
    if (prepare)
        prepare(view);
    view->resize(size);
    view->setHtml(html, label);
    host.show();
    if (!QTest::qWaitForWindowExposed(&host) || !QTest::qWaitFor([&] { return view->isLoadDone(); }))
        return nullptr;
    QApplication::processEvents();
    return view;
}

// A window of the given size showing a view of the given width with the content, painted.
QImage freshPicture(const QSize &window, int width, const QString &html, const QString &label, QSize *viewSize = nullptr)
{
    QWidget host;
    MHTmlViewWid *view = showHosted(host, window, QSize(width, 300), html, label);
    if (!view)
        return QImage();
    // A field made before the window is shown takes the focus; one that comes later does not.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    QApplication::processEvents();
    if (viewSize)
        *viewSize = view->size();
    return onScreen(&host);
}

// A window that paints a picture of its own size under everything, as the exam window paints
// its background.
class PictureOwner : public QWidget
{
public:
    QPixmap picture;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawPixmap(0, 0, picture);
    }
};

// Every pixel different from its neighbours: a piece drawn from the wrong place shows.
QPixmap gradientPicture(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, (x + y) % 256));
    return QPixmap::fromImage(image);
}

template <typename T>
T *field(MHTmlViewWid &view, int nth)
{
    QList<T *> found;
    for (QWidget *w : view.elementWidgets())
        if (auto *t = qobject_cast<T *>(w))
            found << t;
    return found.value(nth);
}
} // namespace

class TestMHTmlViewWid : public QObject
{
    Q_OBJECT
private slots:
    void elements_data();
    void elements();
    void styleValue_data();
    void styleValue();
    void lineBreaks_data();
    void lineBreaks();
    void selectItemsIgnoreLineBreaks();
    void answers_data();
    void answers();
    void fillAnswerLowerCasesAndLocks();
    void fillAnswerWithNothingChangesNothing();
    void narrowViewFinishesItsPaint();
    void longRunWithoutSpacesFillsItsLines_data();
    void longRunWithoutSpacesFillsItsLines();
    void loadDoneOncePerContentAndReset();
    void arrivingPictureTakesItsSize();
    void onlyANewWidthRepaintsTheText();
    void viewHoldsEveryPicture_data();
    void viewHoldsEveryPicture();
    void laidOutBeforeItsFirstPaint_data();
    void laidOutBeforeItsFirstPaint();
    void nextContentRepaints_data();
    void nextContentRepaints();
    void linesThatStayAreNotPaintedAgain_data();
    void linesThatStayAreNotPaintedAgain();
    void textOverABackdropShowsWhatLiesUnderIt_data();
    void textOverABackdropShowsWhatLiesUnderIt();
    void newFontOrWidthLaysTheTextOutAgain_data();
    void newFontOrWidthLaysTheTextOutAgain();
    void arrivingPictureMovesTheTextAfterIt();
    void picturesGiveWayToAFitHeight_data();
    void picturesGiveWayToAFitHeight();
};

void TestMHTmlViewWid::textOverABackdropShowsWhatLiesUnderIt_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("backdrop");   // whether the view has one after the change
    QTest::newRow("shown") << "" << true;
    QTest::newRow("next content") << "next" << true;
    QTest::newRow("view moved") << "move view" << true;
    QTest::newRow("container moved") << "move container" << true;
    QTest::newRow("field typed into") << "type" << true;
    QTest::newRow("owner resized") << "resize" << false;
    QTest::newRow("new picture of another size") << "picture" << false;
    QTest::newRow("moved to another parent") << "reparent" << false;
}

// A view given its owner's picture paints it under the text itself, and the screen shows what
// it shows painted over its owner: after new content, a move of the view or of what holds it,
// and typing. A picture that no longer fits the owner is given back.
void TestMHTmlViewWid::textOverABackdropShowsWhatLiesUnderIt()
{
    QFETCH(QString, change);
    QFETCH(bool, backdrop);
    PictureOwner owner;
    owner.resize(640, 480);
    owner.picture = gradientPicture(owner.size());
    auto *holder = new QWidget(&owner);
    holder->setGeometry(30, 20, 600, 440);
    auto *view = new MHTmlViewWid(holder);
    view->move(10, 15);
    view->resize(560, 300);
    view->setHtml(QStringLiteral("<p>小明有3个苹果，又买了5个。</p><p>一共有几个？<input type=\"text\" style=\"width:80px;\"></p>"),
                  QStringLiteral("1."));
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QVERIFY(QTest::qWaitFor([&] { return view->isLoadDone(); }));
    view->setBackdrop(owner.picture, &owner);
    QVERIFY(view->hasBackdrop());
    QVERIFY(view->testAttribute(Qt::WA_OpaquePaintEvent));
    QApplication::processEvents();

    if (change == "next") {
        view->clearForNextContent();
        view->setHtml(QStringLiteral("<p>小红有8朵花，送给同学2朵。</p><p>还剩几朵？</p>"), QStringLiteral("2."));
    } else if (change == "move view") {
        view->move(view->x() + 7, view->y() + 31);
    } else if (change == "move container") {
        holder->move(holder->x() - 13, holder->y() + 9);
    } else if (change == "type") {
        auto *edit = field<QLineEdit>(*view, 0);
        QVERIFY(edit);
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("8"));
        edit->insert(QStringLiteral("个"));
    } else if (change == "resize") {
        owner.resize(600, 480);
    } else if (change == "picture") {
        view->setBackdrop(gradientPicture(QSize(100, 100)), &owner);
    } else if (change == "reparent") {
        auto *other = new QWidget(&owner);   // also under the owner, which the view no longer trusts
        other->setGeometry(holder->geometry());
        view->setParent(other);
        other->show();
        view->show();
    }
    QApplication::processEvents();
    QTRY_VERIFY(view->isLoadDone());
    QApplication::processEvents();
    QCOMPARE(view->hasBackdrop(), backdrop);
    QCOMPARE(view->testAttribute(Qt::WA_OpaquePaintEvent), backdrop);
    const QImage screen = onScreen(&owner);
    view->setBackdrop(QPixmap(), nullptr);
    QVERIFY(!view->testAttribute(Qt::WA_OpaquePaintEvent));
    const QImage painted = owner.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(screen, painted);
}

void TestMHTmlViewWid::newFontOrWidthLaysTheTextOutAgain_data()
{
    QTest::addColumn<int>("pixelSize");   // of the font set after the first paint (0: none)
    QTest::addColumn<int>("width");       // of the view after the first paint
    QTest::newRow("larger font") << 30 << 600;
    QTest::newRow("smaller font") << 12 << 600;
    QTest::newRow("narrower") << 0 << 260;
    QTest::newRow("wider") << 0 << 760;
}

// A view on show given another font or width shows its content as a view made with that font
// and width shows it: lines wrap anew, fields and the label move.
void TestMHTmlViewWid::newFontOrWidthLaysTheTextOutAgain()
{
    QFETCH(int, pixelSize);
    QFETCH(int, width);
    // (A field keeps the height it was made with when the font changes: the font rows have
    // none.)
    const QString html = QStringLiteral("<p>小明有3个苹果，又买了5个苹果，现在一共有几个苹果？<b>想一想</b>再回答。</p><p>答：")
        + (pixelSize > 0 ? QString() : QStringLiteral("<input type=\"text\" style=\"width:90px;\">"))
        + QStringLiteral("个。x<sup>2</sup></p>");
    QFont changed;
    if (pixelSize > 0)
        changed.setPixelSize(pixelSize);
    QWidget host;
    MHTmlViewWid *view = showHosted(host, QSize(800, 600), QSize(600, 300), html, QStringLiteral("3"));
    QVERIFY(view);
    if (pixelSize > 0)
        view->setFont(changed);
    view->resize(width, view->height());
    QApplication::processEvents();
    // What the window shows once no field has the focus (its caret blinks).
    const auto settled = [](QWidget &window) {
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        QApplication::processEvents();
        return onScreen(&window);
    };
    const QImage shown = settled(host);

    QWidget freshHost;
    MHTmlViewWid *fresh = showHosted(freshHost, QSize(800, 600), QSize(width, 300), html, QStringLiteral("3"),
                                     [&](MHTmlViewWid *view) {
                                         if (pixelSize > 0)
                                             view->setFont(changed);
                                     });
    QVERIFY(fresh);
    QCOMPARE(view->size(), fresh->size());
    QCOMPARE(shown, settled(freshHost));
}

void TestMHTmlViewWid::elements_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("expected");
    QTest::newRow("bold run") << "a <b> bold </b> b"
        << "0 text text=a | 8 b+ | 0 text text=bold | 8 b- | 0 text text=b";
    QTest::newRow("select items") << "<select><option>Red</option><option>\r\n</option><option>  Blue </option></select>"
        << "5 select text=Red@#@Blue";
    QTest::newRow("link before img") << "<a href=\"http://h/page.htm\"><img src=\"p.png\"></a>"
        << "1 img src=p.png url=http://h/page.htm";
    QTest::newRow("link, text, img") << "<a href=\"L\">x<img src=\"p.png\"></a>"
        << "9 a url=L | 0 text text=x | 1 img src=p.png";
    QTest::newRow("video with poster and source")
        << "<video poster=\"http://h/p.png\" width=\"320\" height=\"240\">not drawn"
           "<source src=\"http://h/v.mp4\"></video>"
        << "2 video src=http://h/p.png url=http://h/v.mp4 320x240";
    QTest::newRow("break inside video") << "<video poster=\"v.png\"><br>x</video>y" << "2 video src=v.png | 0 text text=y";
    QTest::newRow("source without video") << "<source src=\"x.mp4\">t" << "0 text text=t";
    QTest::newRow("style sizes") << "<img src=\"a.png\" style=\"width:100px;height:50px;\">"
        << "1 img src=a.png 100x50";
    QTest::newRow("style height after width") << "<img src=\"a.png\" width=\"100\" style=\"height:50px\">"
        << "1 img src=a.png 0x50";
    QTest::newRow("px sizes") << "<img src=\"a.png\" width=\"120PX\" height=\"x\">" << "1 img src=a.png 120x0";
    QTest::newRow("inputs") << "<input type=\"text\"><input type=\"image\" src=\"i.png\"><textarea rows=\"3\"></textarea>"
        << "4 input | 1 input src=i.png | 6 textarea 0x3";
    QTest::newRow("embed flashvars") << "<embed type=\"application/x-shockwave-flash\" flashvars=\"file=http://h/f.flv\">"
        << "3 embed url=http://h/f.flv text=application/x-shockwave-flash";
    QTest::newRow("Chinese attribute") << "<img src=\"图/题.png\">" << "1 img src=图/题.png";
    QTest::newRow("Chinese text") << "<p>小明有 3 个苹果</p>" << "7 p+ | 0 text text=小明有 3 个苹果 | 7 p-";
    QTest::newRow("other tags dropped") << "<span>x</span><!-- c --><table></table>" << "0 text text=x";
    // Script and style blocks of a question or explanation are never text for the pupil.
    QTest::newRow("script and style") << "<p>a</p><script>alert(1)</script><STYLE type=\"text/css\">p{color:red}</STYLE>b"
        << "7 p+ | 0 text text=a | 7 p- | 0 text text=b";
    QTest::newRow("empty script") << "<script></script>b" << "0 text text=b";
    QTest::newRow("tags inside a script") << "<script>if (a<b) document.write('<br><b>x</b>');</script>b"
        << "0 text text=b";
    QTest::newRow("empty") << "" << "";
}

void TestMHTmlViewWid::elements()
{
    QFETCH(QString, html);
    QFETCH(QString, expected);
    QCOMPARE(describe(MHTmlViewWid::parseElements(html)), expected);
}

void TestMHTmlViewWid::styleValue_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("width") << "width:100px;height:50px;" << "width:" << "100";
    QTest::newRow("missing") << "height:50px" << "width:" << "0";
    QTest::newRow("no marker") << "width:70" << "width:" << "70";
    QTest::newRow("sur rest") << "width:30px;cursor:x" << "width:" << "30";
}

void TestMHTmlViewWid::styleValue()
{
    QFETCH(QString, style);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QCOMPARE(MHTmlViewWid::getStyleValue(style, key, "px;@px"), value);
}

void TestMHTmlViewWid::lineBreaks_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("breaks");
    QTest::newRow("one run") << "one" << 0;
    QTest::newRow("two paragraphs: one break between") << "<p>one</p><p>two</p>" << 3;
    QTest::newRow("two br") << "one<br><br>two" << 2;
    QTest::newRow("div after br") << "one<br><div>two</div>" << 2;
    QTest::newRow("bold") << "a<b>b</b>c" << 0;
}

void TestMHTmlViewWid::lineBreaks()
{
    QFETCH(QString, html);
    QFETCH(int, breaks);
    MHTmlViewWid view;
    QVERIFY(showLoaded(view, html));
    const int fh = QFontMetrics(view.font()).height();
    QTRY_COMPARE(view.height(), (1 + breaks) * 2 * fh + fh);
}

void TestMHTmlViewWid::selectItemsIgnoreLineBreaks()
{
    MHTmlViewWid view;
    QVERIFY(showLoaded(view, "<select>\r\n<option>Red</option>\r\n<option>\r\n</option>\r\n"
                             "<option> Blue </option>\r\n</select>"));
    QComboBox *combo = field<QComboBox>(view, 0);
    QVERIFY(combo);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    QCOMPARE(items, QStringList({"", "Red", "Blue"}));
    QCOMPARE(combo->objectName(), QStringLiteral("QComboBox"));
}

void TestMHTmlViewWid::answers_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("answer");
    QTest::newRow("input and textarea") << "x <input type=\"text\"> y <textarea rows=\"2\"></textarea>"
                                        << QStringList{"A", "b c"} << "A;b c";
    QTest::newRow("no fields") << "<p>only text</p><img src=\"a.png\">" << QStringList() << "";
    QTest::newRow("untouched select in the middle")
        << "<input><select><option>x</option></select><input>" << QStringList{"1", "", "2"} << "1;;2";
    QTest::newRow("empty last field") << "<input><input>" << QStringList{"A", ""} << "A;";
    QTest::newRow("Chinese") << "<input>" << QStringList{"北京"} << "北京";
}

void TestMHTmlViewWid::answers()
{
    QFETCH(QString, html);
    QFETCH(QStringList, typed);
    QFETCH(QString, answer);
    MHTmlViewWid view;
    QVERIFY(showLoaded(view, html));
    int i = 0;
    for (QWidget *w : view.elementWidgets()) {
        if (auto *line = qobject_cast<QLineEdit *>(w))
            line->setText(typed.value(i++));
        else if (auto *edit = qobject_cast<QTextEdit *>(w))
            edit->setPlainText(typed.value(i++));
        else if (qobject_cast<QComboBox *>(w))
            ++i;
    }
    QCOMPARE(view.getAnswer(), answer);
}

void TestMHTmlViewWid::fillAnswerLowerCasesAndLocks()
{
    MHTmlViewWid view;
    QVERIFY(showLoaded(view, "<input><select><option>Red</option><option>blue</option></select>"
                             "<select><option>blue</option></select><textarea rows=\"2\"></textarea>"
                             "<img src=\"a.png\"><input>"));
    view.fillAnswer({"ParIS", "Red", "BLUE", "Ab C"});
    QCOMPARE(field<QLineEdit>(view, 0)->text(), QStringLiteral("paris"));
    QCOMPARE(field<QComboBox>(view, 0)->currentIndex(), 0); // "red" is no item: nothing chosen
    QCOMPARE(field<QComboBox>(view, 1)->currentText(), QStringLiteral("blue"));
    QCOMPARE(field<QTextEdit>(view, 0)->toPlainText(), QStringLiteral("ab c"));
    QCOMPARE(field<QLineEdit>(view, 1)->text(), QString()); // answers ran out
    for (QWidget *w : view.elementWidgets())
        QCOMPARE(w->isEnabled(), w->objectName() == QLatin1String("ImgView"));
}

void TestMHTmlViewWid::fillAnswerWithNothingChangesNothing()
{
    MHTmlViewWid view;
    QVERIFY(showLoaded(view, "<input><select><option>x</option></select>"));
    field<QLineEdit>(view, 0)->setText("typed");
    view.fillAnswer(QStringList());
    QCOMPARE(field<QLineEdit>(view, 0)->text(), QStringLiteral("typed"));
    for (QWidget *w : view.elementWidgets())
        QVERIFY(w->isEnabled());
}

void TestMHTmlViewWid::narrowViewFinishesItsPaint()
{
    MHTmlViewWid view;
    QVERIFY(showLoaded(view, "<b>abcdefghijklmnopqrstuvwxyz</b> 中文题目 <input> tail", 20));
    QVERIFY(view.height() > 0);
}

void TestMHTmlViewWid::longRunWithoutSpacesFillsItsLines_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("count");
    QTest::newRow("letters") << "a" << 30000;
    QTest::newRow("Chinese") << "题" << 10000;
    QTest::newRow("emoji") << "😀" << 10000;
    QTest::newRow("mixed") << "字a😀" << 8000;
}

// A question text of tens of thousands of characters without a space is laid out in full,
// line after full line, and in time that grows with its length only.
void TestMHTmlViewWid::longRunWithoutSpacesFillsItsLines()
{
    QFETCH(QString, unit);
    QFETCH(int, count);
    const QString text = unit.repeated(count);
    MHTmlViewWid view;
    QVERIFY(showLoaded(view, text, 600));
    const QFontMetrics metrics(view.font());
    const qint64 textWidth = qint64(metrics.horizontalAdvance(unit)) * count;
    const int lineHeight = 2 * metrics.height();
    // Every line but the last is at least half full, none holds more than the view's width.
    const qint64 fewest = textWidth / view.width();
    const qint64 most = 2 * textWidth / view.width() + 2;
    QVERIFY2(view.height() >= fewest * lineHeight && view.height() <= (most + 1) * lineHeight,
             qPrintable(QStringLiteral("height %1 for %2 to %3 lines").arg(view.height()).arg(fewest).arg(most)));
}

void TestMHTmlViewWid::loadDoneOncePerContentAndReset()
{
    QWidget parent;
    parent.resize(500, 400);
    auto *view = new MHTmlViewWid(&parent);
    QSignalSpy done(view, &MHTmlViewWid::loadDone_signals);
    view->resize(500, 100);
    view->setHtml("<input>", "1");
    QVERIFY(!view->isLoadDone());
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(view->elementWidgets().size(), 1);
    QPointer<QWidget> line = view->elementWidgets().first();

    view->resetView();
    QCOMPARE(view->size(), parent.size());
    QVERIFY(view->elements().isEmpty());
    QTRY_VERIFY(line.isNull());
    QCOMPARE(view->getAnswer(), QString());
    QCOMPARE(done.count(), 1);
}

void TestMHTmlViewWid::picturesGiveWayToAFitHeight_data()
{
    // How far short of the content's own height the fit height falls (0: no fit height).
    QTest::addColumn<int>("lacking");
    QTest::addColumn<int>("tallMin");   // the tall picture's height lies between these
    QTest::addColumn<int>("tallMax");
    QTest::addColumn<bool>("column");   // the pictures stand in a column beside the text
    QTest::addColumn<bool>("fits");
    QTest::newRow("no fit height") << 0 << 160 << 160 << false << true;
    QTest::newRow("room to spare") << -50 << 160 << 160 << false << true;
    QTest::newRow("a little short: the tall picture gives what is needed") << 30 << 100 << 159 << false << true;
    QTest::newRow("more short than the pictures can give: beside the text") << 120 << 80 << 160 << true << true;
    QTest::newRow("cannot fit: as short as it gets, pictures at half") << 100000 << 80 << 80 << true << false;
}

void TestMHTmlViewWid::picturesGiveWayToAFitHeight()
{
    QFETCH(int, lacking);
    QFETCH(int, tallMin);
    QFETCH(int, tallMax);
    QFETCH(bool, column);
    QFETCH(bool, fits);
    TestWorkDir dir;
    const auto save = [&dir](const char *name, const QSize &size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        return image.save(dir.filePath(QString::fromLatin1(name)), "PNG");
    };
    QVERIFY(save("tall.png", QSize(200, 160)) && save("small.png", QSize(60, 40)) && save("wide.png", QSize(1500, 100)));
    const QString html = QStringLiteral("<p>哪一个是圆的？</p><p><img src=\"tall.png\"/></p><p><img src=\"small.png\"/>"
                                        "<img src=\"wide.png\"/></p><br><br>A. 球<br>B. 书<br>C. 桌子");
    const auto open = [&](MHTmlViewWid &view, int fit) {
        QFont font = view.font();
        font.setPixelSize(20);
        view.setFont(font);
        view.setResourcePath(dir.path());
        view.setFitHeight(fit);
        return showLoaded(view, html);
    };
    MHTmlViewWid whole;
    QVERIFY(open(whole, 0));
    const int height = whole.height();
    MHTmlViewWid view;
    const int fit = lacking == 0 ? 0 : qMax(1, height - lacking);
    QVERIFY(open(view, fit));
    QTRY_VERIFY(!view.textPieces().isEmpty());
    const QList<QWidget *> pictures = view.elementWidgets();
    QCOMPARE(pictures.size(), 3);
    const QWidget *tall = pictures.at(0);
    const QWidget *small = pictures.at(1);
    const QWidget *wide = pictures.at(2);

    QVERIFY2(tall->height() >= tallMin && tall->height() <= tallMax, qPrintable(QString::number(tall->height())));
    QCOMPARE(tall->width() * 160, tall->height() * 200 - (tall->height() * 200) % 160);
    QCOMPARE(view.wholeSize(tall), QSize(200, 160));
    // A picture of 64 pixels or less keeps its size; one wider than a line takes the line.
    QCOMPARE(small->size(), QSize(60, 40));
    QVERIFY(wide->width() < view.width() - 20);
    QVERIFY(qAbs(wide->width() * 100 - wide->height() * 1500) <= 1500);
    QCOMPARE(view.wholeSize(wide), QSize(1500, 100));
    QCOMPARE(qobject_cast<const MImageView *>(tall)->isShrunk(), tall->height() < 160);
    QCOMPARE(fit == 0 || view.height() <= fit, fits);
    int textRight = 0;
    for (const MHTmlViewWid::TextPiece &piece : view.textPieces())
        textRight = qMax(textRight, piece.reach.right());
    QCOMPARE(tall->x() > textRight, column);
    QCOMPARE(small->x() > textRight, column);
}

void TestMHTmlViewWid::arrivingPictureTakesItsSize()
{
    TestWorkDir dir;
    const QString folder = dir.filePath("InfoView");
    QVERIFY(QDir().mkpath(folder));
    const QString url = "http://pics.example.org/q/dog.png";
    const QString missing = "http://pics.example.org/q/none.png";
    MHTmlViewWid view;
    view.setResourcePath(folder);
    QSignalSpy asked(&view, &MHTmlViewWid::downImg_signals);
    QVERIFY(showLoaded(view, "<img src=\"" + url + "\"><img src=\"" + missing + "\"><img src=\"" + url
                                 + "\" width=\"50\" height=\"40\">"));
    QCOMPARE(asked.count(), 3);
    const QList<QWidget *> pictures = view.elementWidgets();
    QCOMPARE(pictures.size(), 3);
    QCOMPARE(pictures.at(0)->size(), QSize(230, 130));

    const QString file = PracticeDataMag::pictureFileIn(folder, url);
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    QVERIFY(image.save(file, "PNG"));
    view.updatePicture(url, file);
    view.updatePicture(missing, PracticeDataMag::pictureFileIn(folder, missing));

    auto *first = qobject_cast<MImageView *>(pictures.at(0));
    auto *failed = qobject_cast<MImageView *>(pictures.at(1));
    auto *sized = qobject_cast<MImageView *>(pictures.at(2));
    QVERIFY(first->hasPicture());
    QCOMPARE(first->size(), QSize(64, 48));
    QCOMPARE(sized->size(), QSize(50, 40));
    QVERIFY(sized->hasPicture());
    QCOMPARE(failed->size(), QSize(230, 130));
    QCOMPARE(failed->label()->centreText(), QStringLiteral("load faild"));
}

// A picture that arrives after the view was painted takes its own size, and the text after it
// moves as in a view made with the picture already there.
void TestMHTmlViewWid::arrivingPictureMovesTheTextAfterIt()
{
    TestWorkDir dir;
    const QString folder = dir.filePath("InfoView");
    QVERIFY(QDir().mkpath(folder));
    const QString url = "http://pics.example.org/q/birds.png";
    const QString html = "<p>看图：<img src=\"" + url + "\">图里有几只小鸟？</p><p>A. 3 B. 5</p>";
    const auto inFolder = [&](MHTmlViewWid *view) { view->setResourcePath(folder); };
    QWidget host;
    MHTmlViewWid *view = showHosted(host, QSize(800, 600), QSize(600, 300), html, QStringLiteral("4"), inFolder);
    QVERIFY(view);

    const QString file = PracticeDataMag::pictureFileIn(folder, url);
    QImage image(120, 40, QImage::Format_RGB32);
    image.fill(QColor(90, 170, 60));
    QVERIFY(image.save(file, "PNG"));
    view->updatePicture(url, file);
    QApplication::processEvents();
    QApplication::processEvents();
    const QImage shown = onScreen(&host);

    QWidget freshHost;
    MHTmlViewWid *fresh = showHosted(freshHost, QSize(800, 600), QSize(600, 300), html, QStringLiteral("4"), inFolder);
    QVERIFY(fresh);
    QCOMPARE(view->size(), fresh->size());
    QCOMPARE(shown, onScreen(&freshHost));
}

QTEST_MAIN(TestMHTmlViewWid)
void TestMHTmlViewWid::onlyANewWidthRepaintsTheText()
{
    QWidget host;
    host.resize(800, 600);
    auto *view = new MHTmlViewWid(&host);
    view->resize(600, 300);
    view->setHtml(QStringLiteral("<p>第一题 the first line of a question</p>"), QStringLiteral("1"));
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QTRY_VERIFY(view->isLoadDone());
    PaintCounter spy;
    view->installEventFilter(&spy);
    // A taller view (the content fits its height when painted) paints the new strip only.
    view->resize(600, view->height() + 40);
    QTRY_VERIFY(!spy.painted.isEmpty());
    QVERIFY(!spy.painted.contains(QPoint(20, 20)));
    // A new width flows the text again: all of it is painted.
    spy.painted = QRegion();
    view->resize(500, view->height());
    QTRY_VERIFY(spy.painted.contains(QPoint(20, 20)));
    QVERIFY(spy.painted.contains(QRect(0, 0, 500, view->height() / 2)));
}

void TestMHTmlViewWid::viewHoldsEveryPicture_data()
{
    QTest::addColumn<QString>("html");
    const QString picture = QStringLiteral("<img src=\"http://pics.example.org/map.png\" width=\"300\" height=\"200\">");
    QTest::newRow("picture ends the content") << QStringLiteral("看地图：") + picture;
    QTest::newRow("text after the picture") << picture + QStringLiteral(" 在这里");
    QTest::newRow("break after the picture") << QStringLiteral("<p>看：") + picture + QStringLiteral("</p>");
    QTest::newRow("two pictures on one line") << QStringLiteral("a") + picture + QStringLiteral("b") + picture;
    QTest::newRow("field ends the content") << QStringLiteral("答：<textarea rows=\"6\"></textarea>");
}

void TestMHTmlViewWid::viewHoldsEveryPicture()
{
    QFETCH(QString, html);
    QWidget host;
    host.resize(900, 700);
    auto *view = new MHTmlViewWid(&host);
    view->resize(900, 100);
    view->setHtml(html, QStringLiteral("1"));
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QTRY_VERIFY(view->isLoadDone());
    QVERIFY(!view->elementWidgets().isEmpty());
    for (QWidget *widget : view->elementWidgets())
        QVERIFY2(widget->geometry().bottom() < view->height(),
                 qPrintable(QStringLiteral("%1 ends at %2, the view at %3").arg(widget->metaObject()->className())
                                .arg(widget->geometry().bottom()).arg(view->height())));
}

void TestMHTmlViewWid::laidOutBeforeItsFirstPaint_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("label");
    QTest::newRow("one line") << QStringLiteral("38 + 25 = ?") << QStringLiteral("1");
    QTest::newRow("wrapped Chinese and bold")
        << QStringLiteral("下面哪些数是<b>偶数</b>？") + QString(60, QChar(0x6570)) + QStringLiteral(" the end") << QStringLiteral("12");
    QTest::newRow("fields and a picture")
        << QStringLiteral("<p>x<sub>2</sub> = <input> 答：<select><option>a</option></select></p><img src=\"http://pics.example.org/q.png\">")
        << QString();
    QTest::newRow("text area ends it") << QStringLiteral("答：<textarea rows=\"4\"></textarea>") << QStringLiteral("3");
}

// What follows the view in a question is placed by the view's height: the view has the height
// and the fields their places its first paint gives them as soon as it has its content, so
// that paint moves nothing.
void TestMHTmlViewWid::laidOutBeforeItsFirstPaint()
{
    QFETCH(QString, html);
    QFETCH(QString, label);
    QWidget host;
    host.resize(700, 600);
    auto *view = new MHTmlViewWid(&host);
    view->resize(700, 600);
    QSignalSpy resized(view, &MHTmlViewWid::resize_signals);
    view->setHtml(html, label);
    const QSize before = view->size();
    QList<QRect> placed;
    for (QWidget *widget : view->elementWidgets())
        placed << widget->geometry();
    QVERIFY(before.height() < 600);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QTRY_VERIFY(view->isLoadDone());
    QCOMPARE(view->size(), before);
    QList<QRect> painted;
    for (QWidget *widget : view->elementWidgets())
        painted << widget->geometry();
    QCOMPARE(painted, placed);
    QCOMPARE(resized.count(), 1);
    QCOMPARE(resized.first().first().toSize(), before);
}

void TestMHTmlViewWid::nextContentRepaints_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("between");
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("whole");
    const QString one = QStringLiteral("第 1 题：12 + 1 = ?");
    const QString two = QStringLiteral("第 2 题：13 + 1 = ?");
    QTest::newRow("other text: only the texts") << one << QString() << two << false;
    QTest::newRow("bold, sub and sup: only the texts") << one << QString() << QStringLiteral("<b>x</b><sub>2</sub> + y<sup>3</sup>") << false;
    QTest::newRow("a field comes: the texts and the field") << one << QString() << QStringLiteral("x = <input>") << false;
    QTest::newRow("new width") << one << "width" << two << true;
    QTest::newRow("new font") << one << "font" << two << true;
    QTest::newRow("language change") << one << "language" << two << true;
    QTest::newRow("not cleared for it") << one << "set" << two << true;
    QTest::newRow("reset for a status text") << one << "reset" << two << true;
    QTest::newRow("no text before or after") << QString() << QString() << QString() << true;
}

// Content that replaces content on show repaints the rectangle that holds the old and the new
// text (and what the fields coming and going repaint), not the whole view; it still repaints
// the whole view when the old text's place is not known, and the view reports its content
// painted in every case.
void TestMHTmlViewWid::nextContentRepaints()
{
    QFETCH(QString, first);
    QFETCH(QString, between);
    QFETCH(QString, next);
    QFETCH(bool, whole);
    QWidget host;
    const QString label = first.isEmpty() ? QString() : QStringLiteral("1");
    MHTmlViewWid *view = showHosted(host, QSize(800, 600), QSize(600, 300), first, label);
    QVERIFY(view);
    const QRect oldText = view->textRect();
    const QRect oldRect = view->rect();
    const QImage before = onScreen(&host);
    PaintCounter spy;
    view->installEventFilter(&spy);
    QSignalSpy done(view, &MHTmlViewWid::loadDone_signals);
    if (between == "width") {
        view->resize(500, view->height());
    } else if (between == "font") {
        QFont f = view->font();
        f.setPixelSize(QFontInfo(f).pixelSize() + 2);
        view->setFont(f);
    } else if (between == "language") {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(view, &change);
    } else if (between == "reset") {
        view->resetView();
    }
    if (between != "set" && between != "reset")
        view->clearForNextContent();
    view->setHtml(next, label);
    QVERIFY(done.wait(5000));
    QApplication::processEvents();
    view->removeEventFilter(&spy);
    const QRect all = view->rect();
    if (whole) {
        QVERIFY(spy.painted.contains(all));
        return;
    }
    QVERIFY(!oldText.isEmpty());
    QVERIFY(!spy.painted.contains(QPoint(all.width() - 20, all.height() / 2)));
    QRegion allowed = QRegion(oldText | view->textRect()) | (QRegion(oldRect) ^ QRegion(all));
    for (QWidget *widget : view->elementWidgets())
        allowed |= widget->geometry();
    QVERIFY((spy.painted - allowed).isEmpty());
    // Whatever looks different from the old content in a fresh view of the new one was painted.
    const QImage expected = freshPicture(host.size(), view->width(), next, label);
    QVERIFY(!expected.isNull());
    QVERIFY((differing(before, expected).translated(-view->pos()) - spy.painted).isEmpty());
    QCOMPARE(onScreen(&host), expected);
}

void TestMHTmlViewWid::linesThatStayAreNotPaintedAgain_data()
{
    QTest::addColumn<QString>("firstLabel");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("nextLabel");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("kept");   // "top", "bottom", or "" when every line may change
    const QString choices = QStringLiteral("<br>A. 12<br>B. 15<br>C. 28<br>D. 33");
    QTest::newRow("next question, same choices") << "7" << "第 7 题：12 + 7 = ?" + choices
                                                 << "8" << "第 8 题：12 + 8 = ?" + choices << "bottom";
    QTest::newRow("number 9 to 10, same text") << "9" << "x<sub>2</sub> + <b>y</b>" + choices
                                               << "10" << "x<sub>2</sub> + <b>y</b>" + choices << "bottom";
    QTest::newRow("last choice changes") << "3" << "Which?" + choices
                                         << "3" << "Which?" + choices.left(choices.size() - 2) + "34" << "top";
    QTest::newRow("same text again") << "3" << "Which?" + choices << "3" << "Which?" + choices << "";
    QTest::newRow("a longer first line pushes the rest down")
        << "3" << "Which?" + choices
        << "4" << QStringLiteral("小明有 3 个苹果，小红又给了他 5 个，后来他又吃掉了 2 个，现在他还有几个苹果呢？请算一算，再选出正确的答案。") + choices << "";
    QTest::newRow("a choice in bold at the same place") << "3" << "Which?" + choices
                                                        << "3" << "Which?<br>A. 12<br><b>B. 15</b><br>C. 28<br>D. 33" << "";
}

// Moving on between contents that share lines paints again only the lines that differ: a
// piece of text that stands at the same place in the same font is left as it is on the
// screen. What shows afterwards is what a fresh view shows.
void TestMHTmlViewWid::linesThatStayAreNotPaintedAgain()
{
    QFETCH(QString, firstLabel);
    QFETCH(QString, first);
    QFETCH(QString, nextLabel);
    QFETCH(QString, next);
    QFETCH(QString, kept);
    QWidget host;
    MHTmlViewWid *view = showHosted(host, QSize(640, 480), QSize(600, 400), first, firstLabel);
    QVERIFY(view);
    const QRect text = view->textRect();
    PaintCounter spy;
    view->installEventFilter(&spy);
    QSignalSpy done(view, &MHTmlViewWid::loadDone_signals);
    view->clearForNextContent();
    view->setHtml(next, nextLabel);
    QVERIFY(done.wait(5000));
    QApplication::processEvents();
    view->removeEventFilter(&spy);
    QVERIFY(!spy.painted.isEmpty());
    // The last line, or the first (the label and the question), was not painted again.
    const int lineHeight = 2 * QFontMetrics(view->font()).height();
    if (kept == "bottom")
        QVERIFY(!spy.painted.intersects(QRect(text.left(), text.bottom() - lineHeight, text.width(), lineHeight)));
    else if (kept == "top")
        QVERIFY(!spy.painted.intersects(QRect(text.left(), text.top(), text.width(), lineHeight)));

    QSize freshSize;
    const QImage expected = freshPicture(host.size(), view->width(), next, nextLabel, &freshSize);
    QVERIFY(!expected.isNull());
    QCOMPARE(view->size(), freshSize);
    const QImage moved = onScreen(&host);
    if (moved != expected) {
        moved.save(QDir::temp().filePath("html-moved.png"));
        expected.save(QDir::temp().filePath("html-fresh.png"));
        QFAIL("the view after moving on differs from a fresh one (both pictures saved in the temporary folder)");
    }
}

#include "tst_mhtmlviewwid.moc"
