// Gallery page of the reader's building blocks: two text columns (Chinese and English) with a
// selection showing both handles and the operation menu, the picture views (loading, PNG, GIF,
// broken file, linked), the three title styles and the type badge on both sides.

#include "demoart.h"
#include "galleryregistry.h"

#include "contglobals.h"
#include "conttitlebar.h"
#include "conttypewidget.h"
#include "cursormanager.h"
#include "cvimgview.h"
#include "mytextwid.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>

namespace {

// Lays out the reader's widgets at fixed positions on one page, top to bottom: text panes, picture
// views, badges and title bars. The two panes share one CursorManager, which receives their
// selection signals and reports the chosen operation to a status label. Sample pictures are files
// in the temp folder, written before the views are pointed at them. A timer finally plays a
// selection into the Chinese pane, so handles and menu show without a touch.
const QString chineseText = QStringLiteral(
    "池塘边住着一群小青蛙。每天傍晚，太阳落到山后面，它们就跳上荷叶，一起唱歌。"
    "小鱼从水里探出头来听，萤火虫提着小灯笼飞来飞去。月亮爬上山坡的时候，"
    "青蛙们唱得更响了，连星星都眨着眼睛，好像也想加入这场池塘音乐会。");
const QString englishText = QStringLiteral(
    "A family of little frogs lives by the pond. Every evening, when the sun goes down behind the hill, "
    "they hop onto the lily pads and sing together. The fish peek out of the water to listen, and the "
    "fireflies carry their tiny lanterns around. When the moon climbs the hill, the frogs sing louder still.");

// Bold captions are headings (15 px, darker) and the others are labels (13 px). Labels created
// with empty text serve as status lines that signals fill later.
QLabel *caption(const QString &text, QWidget *parent, const QRect &geometry, bool bold = false)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(geometry);
    l->setStyleSheet(QString("color:%1; font-size:%2px; %3 background:transparent;")
                         .arg(bold ? "#4a4680" : "#6d6a94")
                         .arg(bold ? 15 : 13)
                         .arg(bold ? "font-weight:bold;" : ""));
    return l;
}

QWidget *card(QWidget *parent, const QRect &geometry)
{
    auto *w = new QWidget(parent);
    w->setObjectName("readerCard");
    w->setAttribute(Qt::WA_StyledBackground);
    // The selector names the card itself; a bare background rule would also reach the widgets
    // placed inside it.
    w->setStyleSheet("QWidget#readerCard{background-color:white; border-radius:10px;}");
    w->setGeometry(geometry);
    return w;
}

QString samplePicture(const QString &name, int index, const QString &letter)
{
    const QString path = QDir::temp().filePath("tarvel-gallery-reader-" + name);
    // The picture is drawn once and then reused on later runs, so a change to the drawing shows
    // only after the old file is deleted from the temp folder.
    if (!QFile::exists(path))
        DemoArt::tile(index, letter, QSize(150, 100)).save(path);
    return path;
}

void sendMouse(QWidget *target, QEvent::Type type, const QPoint &at)
{
    // On a release the button no longer counts as held, so the held set is empty, while press and
    // move report the left button down.
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before it returns, which is why the event can live on the stack and the
    // steps of a gesture keep their order.
    QApplication::sendEvent(target, &event);
}

// A long press, a drag and the release, as a pupil's finger would do it.
void selectAsPupil(ReaderTextPane *pane, const QPoint &from, const QPoint &to)
{
    sendMouse(pane->viewport(), QEvent::MouseButtonPress, from);
    // Calls the long-press slot directly instead of waiting for the press to last. It belongs
    // between press and move, so that the move extends a selection already begun.
    pane->longPress_slots();
    sendMouse(pane->viewport(), QEvent::MouseMove, to);
    sendMouse(pane->viewport(), QEvent::MouseButtonRelease, to);
}

QWidget *readerPage(QWidget *parent)
{
    contApplyWindow(QSize(800, 480), 0);
    auto *page = new QWidget(parent);
    DemoArt::stylePage(page);

    // The reader: two columns of text; long-press a word, drag, release.
    caption("Text panes: long-press and drag to select, drag a handle, pick an operation", page,
            QRect(16, 6, 640, 20), true);
    auto *status = caption(QString(), page, QRect(662, 6, 214, 20));
    // The menu follows a language change while it shows.
    auto *chinese = new QPushButton(QStringLiteral("中文菜单"), page);
    chinese->setObjectName("chineseMenu");
    chinese->setCheckable(true);
    chinese->setGeometry(880, 2, 80, 26);
    QObject::connect(chinese, &QPushButton::toggled, page, [](bool on) {
        // Made on the first toggle and kept for the whole run, so switching off removes the same
        // object that was installed.
        static QTranslator *translator = nullptr;
        if (!translator) {
            translator = new QTranslator(qApp);
            if (!translator->load(QStringLiteral(":/tr/doruv3/zh.qm")))
                return;
        }
        // Installing or removing a translator makes Qt send a language change event to the
        // widgets, which lets an open menu update its texts.
        if (on)
            QCoreApplication::installTranslator(translator);
        else
            QCoreApplication::removeTranslator(translator);
    });
    QWidget *reader = card(page, QRect(10, 30, 950, 300));
    auto *layout = new QWidget(reader);
    layout->setGeometry(0, 0, 950, 300);
    auto *manager = new CursorManager(layout);
    QObject::connect(manager, &CursorManager::textOperator_signals, status, [status](const QString &text, int op) {
        // The operation number is the index into this list, so the order must follow the numbers
        // the manager sends. A number outside 0 to 4 gives an empty name.
        const QStringList names = {"Copy", "Search", "Translation", "Wikipedia", "Forwarding"};
        status->setText(QString("%1: %2").arg(names.value(op)).arg(text.left(14)));
    });
    QList<ReaderTextPane *> panes;
    const QStringList texts = {chineseText, englishText};
    for (int i = 0; i < 2; ++i) {
        auto *pane = new MyTextWid(layout);
        // Two columns of 475 fill the 950 wide card, the second starting at x = 475.
        pane->setGeometry(i * 475, 10, 475, 285);
        pane->setPlainText(texts.at(i));
        QObject::connect(pane, &ReaderTextPane::showMenu_signal, manager, &CursorManager::showMenu_slots);
        QObject::connect(pane, &ReaderTextPane::updateCursorAnchor_signals, manager,
                         &CursorManager::updateCursorLocal_slots);
        panes << pane;
    }

    // Picture views.
    caption("Picture views", page, QRect(16, 338, 200, 20), true);
    const QStringList names = {"loading", "PNG", "GIF (plays once)", "broken file", "linked (tap)"};
    // Has a picture's name but holds HTML text, so the file exists and cannot be decoded. That
    // differs from the loading case, where the file is absent.
    const QString broken = QDir::temp().filePath("tarvel-gallery-reader-broken.png");
    QFile file(broken);
    if (file.open(QIODevice::WriteOnly))
        file.write("<html>not a picture</html>");
    // Closing flushes the text to disk before a view reads the file below.
    file.close();
    auto *tapped = caption(QString(), page, QRect(760, 338, 200, 20));
    for (int i = 0; i < names.size(); ++i) {
        // Cards are 183 wide in steps of 191, leaving gaps of 8; the fifth runs from 774 to 957.
        QWidget *holder = card(page, QRect(10 + i * 191, 360, 183, 140));
        auto *view = new CvImgView(i == 4 ? 0 : 1, holder);
        view->setGeometry(14, 8, 155, 105);
        view->setMargin(2);
        caption(names.at(i), holder, QRect(14, 114, 160, 20));
        switch (i) {
        case 0:
            view->setUrl("http://pictures.invalid/still-coming.png");
            // Nothing on this page creates this file, so the view has no picture to show.
            view->setPicture(QDir::temp().filePath("tarvel-gallery-reader-missing.png"));
            break;
        case 1:
            view->setUrl("sample.png");
            view->setPicture(samplePicture("sample.png", 2, "P"));
            break;
        case 2:
            view->setUrl("bounce.gif");
            view->setPicture(":/viewer/sample/bounce.gif");
            break;
        case 3:
            view->setUrl("broken.png");
            view->setPicture(broken);
            break;
        default:
            view->setUrl("story.png");
            view->setPicture(samplePicture("story.png", 5, "S"));
            view->setLink("http://stories.invalid/cloud/video/index/12.json");
            break;
        }
        // Leaves the first four views with an empty link and gives the fifth back the one just
        // set.
        view->setLink(i == 4 ? view->linkUrl() : QString());
        // The label is the connection's context, so the connection ends with it. The view is the
        // sender and therefore exists whenever this runs.
        QObject::connect(view, &CvImgView::clicked_signals, tapped, [tapped, view] {
            tapped->setText(QString("Tapped: link kind %1").arg(view->linkKind()));
        });
    }

    // Badges on both sides.
    caption("Type badge, left and right", page, QRect(16, 508, 300, 20), true);
    for (int i = 0; i < 2; ++i) {
        QWidget *holder = card(page, QRect(10 + i * 480, 530, 470, 45));
        auto *badge = new ContTypeWidget(holder);
        badge->setText(i == 0 ? QStringLiteral("自然科学") : QStringLiteral("Nature stories"));
        // The loop index doubles as the side: 0 keeps the badge left, 1 puts it right.
        badge->setRightAligned(i);
    }

    // The three title styles.
    const QStringList styles = {"Style 0: orange bar", "Style 1: coloured panel", "Style 2: centred"};
    for (int i = 0; i < 3; ++i) {
        caption(styles.at(i), page, QRect(16 + i * 318, 580, 300, 18), true);
        QWidget *holder = card(page, QRect(10 + i * 318, 600, 310, 105));
        auto *bar = new ContTitleBar(holder);
        // The index is also the style number, so the captions in the list above must stay in mode
        // order.
        bar->setMode(i);
        bar->setTallPanel(1);
        bar->setTexts(i == 0 ? QStringLiteral("池塘音乐会") : i == 1 ? QStringLiteral("Frogs' concert")
                                                                     : QStringLiteral("小青蛙唱歌"),
                      QStringLiteral("Pond news"), QStringLiteral("5分钟前"));
    }

    // Once the page shows, select part of the Chinese column so handles and menu are visible.
    QPointer<ReaderTextPane> chinesePane = panes.at(0);
    // The delay gives the page time to appear and be laid out. The timer is dropped if the page is
    // deleted first, and the guarded pointer covers the pane going away alone.
    QTimer::singleShot(600, page, [chinesePane] {
        if (!chinesePane || !chinesePane->isVisible())
            return;
        const int line = chinesePane->lineHeight();
        // Aims at the middle of the fourth and fifth lines: with a line height of 30 the drag goes
        // from y = 105 to y = 135, so the selection crosses a line break.
        selectAsPupil(chinesePane, QPoint(80, line * 3 + line / 2), QPoint(330, line * 4 + line / 2));
    });
    return page;
}

GalleryPage reader("reader widgets", readerPage);

} // namespace
