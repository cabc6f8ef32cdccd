// Gallery pages of the touch tiles and the scroll containers: a grid of tiles in the vertical
// scroll container, the horizontal pager and the horizontal paged list.

#include "demoart.h"
#include "galleryregistry.h"

#include "mhscrollwidget.h"
#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "mvscrollwidget.h"
#include "mylistview_hor.h"

#include <QLabel>
#include <QTextEdit>

namespace {

// The label is a child of parent and is deleted with it, so callers may drop the returned pointer.
// The background stays transparent so that the page's own colour shows through.
QLabel *label(const QString &text, QWidget *parent, const QRect &geometry, bool bold = false)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(geometry);
    l->setWordWrap(true);
    // The third argument is either a whole declaration with its semicolon or nothing, so the style
    // sheet stays valid in both cases.
    l->setStyleSheet(QString("color:%1; font-size:%2px; %3 background:transparent;")
                         .arg(bold ? "#4a4680" : "#6d6a94")
                         .arg(bold ? 15 : 14)
                         .arg(bold ? "font-weight:bold;" : ""));
    return l;
}

// The tile grid takes its length from this list: 24 names give six full rows of four. It stands
// above the registrations, so it is initialised before them.
const QStringList subjects = {"Maths", "Reading", "Science", "Music", "Art", "English", "Nature", "Stories",
                              "Puzzles", "Games", "Songs", "Shapes", "Words", "Space", "Animals", "Sports",
                              "History", "Cooking", "Colours", "Numbers", "Poems", "Maps", "Plants", "Robots"};

// Nothing here uses a layout: the tiles get fixed places inside one content widget, which the
// scroll container then moves as a whole.
QWidget *tilesPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    DemoArt::stylePage(page);
    label("Touch tiles in the vertical scroll container: drag to scroll, tap a tile", page, QRect(40, 16, 700, 24), true);
    auto *tapped = label(QString(), page, QRect(700, 16, 260, 24));

    auto *scroll = new MVScrollWidget(false, page);
    scroll->setGeometry(40, 50, 640, 620);
    auto *content = new QWidget;
    content->setStyleSheet("background:transparent;");
    const int columns = 4, tileW = 150, tileH = 170, gap = 10;
    for (int i = 0; i < subjects.size(); ++i) {
        auto *tile = new MScrollItem(content);
        tile->setObjectName("tile");
        // The selector matches the object name, so the name must be set for the rules to apply. A
        // QWidget subclass may ignore a style sheet background unless WA_StyledBackground is set,
        // hence the attribute below.
        tile->setStyleSheet("MScrollItem#tile{background-color:white; border-radius:12px;} "
                            "MScrollItem#tile{color:#4a4680; font-size:17px;}");
        tile->setAttribute(Qt::WA_StyledBackground);
        // The remainder gives the column and the quotient the row: tile 5 lands in column 1 of row
        // 1, at (160, 180).
        tile->setGeometry((i % columns) * (tileW + gap), (i / columns) * (tileH + gap), tileW, tileH);
        // The 110 pixel picture is centred in the 150 pixel tile with 20 on each side. It ends at
        // y 124, just above the text that starts at 128.
        tile->setPixmap(DemoArt::tile(i, subjects.at(i).left(1), QSize(110, 110)), QRect(20, 14, 110, 110));
        tile->setText(subjects.at(i), QRect(6, 128, tileW - 12, 36));
        tile->setAnimationEnabled(true);
        tile->setAnimationOffset(-3);
        // The index is captured by value because the loop goes on changing it. With tapped as
        // context, the connection ends when that label is deleted.
        QObject::connect(tile, &MScrollAbstractItem::clicked, tapped, [tapped, i] { tapped->setText("Tapped: " + subjects.at(i)); });
    }
    // Without a layout the content must be sized by hand. Adding columns - 1 rounds up to whole
    // rows: 24 tiles give 27 / 4 = 6 rows and a height of 1080, while a 25th would start a
    // seventh. The width of 640 equals the container's, so only the height exceeds it.
    content->resize(columns * (tileW + gap), ((subjects.size() + columns - 1) / columns) * (tileH + gap));
    scroll->setWidget(content);

    // Animated picture tiles: full, dimmed and drawn at a smaller scale.
    label("Picture tiles", page, QRect(720, 60, 240, 24), true);
    // Each pair is opacity, then scale. The names below are read with the same index, so both
    // lists must keep the same length and order.
    const QList<std::pair<double, double>> looks = {{1.0, 1.0}, {0.5, 1.0}, {1.0, 0.7}};
    const QStringList names = {"normal", "dimmed (0.5)", "scale 0.7"};
    for (int i = 0; i < looks.size(); ++i) {
        auto *tile = new MScrollAnimItem(page);
        tile->setGeometry(720, 96 + i * 150, 120, 120);
        tile->setPixmap(DemoArt::tile(i + 4, QString::number(i + 1), QSize(240, 240)));
        tile->setOpacity(looks.at(i).first);
        tile->setScale(looks.at(i).second);
        tile->setAnimationEnabled(true);
        label(names.at(i), page, QRect(850, 146 + i * 150, 120, 24));
    }
    return page;
}

// Every page has the pager's own size of 900 by 560, so a change to one size needs the same change
// to the other.
QWidget *pagerPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    DemoArt::stylePage(page);
    label("Horizontal pager: swipe sideways, the pages snap", page, QRect(40, 16, 700, 24), true);
    auto *pager = new MHScrollWidget(page);
    pager->setGeometry(40, 56, 900, 560);
    pager->setStyleSheet("MHScrollWidget{background-color:#ece9ff; border-radius:14px;}");
    const QStringList titles = {"Reading shelf", "Today's stories", "Science corner", "Music time"};
    for (int i = 0; i < titles.size(); ++i) {
        auto *p = new QWidget;
        p->resize(900, 560);
        auto *picture = new QLabel(p);
        picture->setPixmap(DemoArt::tile(i + 1, titles.at(i).left(1), QSize(260, 260)));
        picture->setGeometry(320, 80, 260, 260);
        auto *title = new QLabel(titles.at(i), p);
        title->setAlignment(Qt::AlignCenter);
        title->setGeometry(0, 370, 900, 50);
        title->setStyleSheet("color:#4a4680; font-size:30px; font-weight:bold; background:transparent;");
        pager->addPage(p);
    }
    auto *dots = label(QString(), page, QRect(40, 630, 900, 30));
    dots->setAlignment(Qt::AlignCenter);
    // Rebuilds the whole row of dots from the current page count, so it has to run after the pages
    // are added. The pointers are captured by value because the connection outlives this function.
    auto showDots = [dots, pager](int current) {
        QString text;
        for (int i = 0; i < pager->pageCount(); ++i)
            text += i == current ? QStringLiteral("<span style='color:#645fab;font-size:26px'>&#9679;</span> ")
                                 : QStringLiteral("<span style='color:#c9c6ea;font-size:26px'>&#9679;</span> ");
        dots->setText(text);
    };
    // Draws the first state by hand, since the signal is only connected afterwards.
    showDots(0);
    QObject::connect(pager, &MHScrollWidget::pageChanged, dots, showDots);
    return page;
}

QWidget *pagedListPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    DemoArt::stylePage(page);
    label("Horizontal paged list: drag, or tap near an edge, to turn a page", page, QRect(40, 16, 800, 24), true);
    auto *info = label(QString(), page, QRect(40, 640, 800, 24));
    auto *list = new MyListView_hor(page);
    list->setGeometry(40, 56, 900, 570);
    list->setBackgroundColor(Qt::white);
    const QStringList chapters = {"Chapter 1: The little seed", "Chapter 2: Rain and sun", "Chapter 3: The first leaf",
                                  "Chapter 4: A flower opens"};
    for (int i = 0; i < chapters.size(); ++i) {
        auto *column = new QWidget;
        column->resize(900, 570);
        auto *picture = new QLabel(column);
        picture->setPixmap(DemoArt::tile(i + 2, QString::number(i + 1), QSize(200, 200)));
        picture->setGeometry(60, 60, 200, 200);
        auto *text = new QLabel(column);
        text->setWordWrap(true);
        text->setGeometry(300, 60, 540, 440);
        text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        text->setStyleSheet("color:#333344; font-size:20px; background:transparent;");
        text->setText("<b style='color:#645fab;font-size:26px'>" + chapters.at(i) + "</b><br><br>"
                      "Once upon a time a tiny seed lay under the ground. Every day it waited for the rain "
                      "and the warm sun. Turn the page to see what happens next!");
        list->addItem(column);
        // Columns stand side by side, one list width apart: the third starts at x 1800. Qt hides a
        // widget and resets its position when its parent changes, so placing and showing come
        // after addItem().
        column->move(i * 900, 0);
        column->show();
    }
    // Four columns make 3600 by 570. The height equals the list's, which leaves only sideways
    // movement.
    list->setContentSize(QSize(900 * chapters.size(), 570));
    // Kind 2 reports a page, whose index counts from zero, so index 1 reads "Page 2 of 4". Kind 0
    // means the first page was reached and any other value is taken as the last. The chapters are
    // captured as a copy because the local list is gone by then.
    QObject::connect(list, &MyListViewAbs::nextPage_signals, info, [info, chapters](int kind, int pageIndex) {
        if (kind == 2)
            info->setText(QString("Page %1 of %2").arg(pageIndex + 1).arg(chapters.size()));
        else
            info->setText(kind == 0 ? "This is the first page." : "This is the last page.");
    });
    info->setText(QString("Page 1 of %1").arg(chapters.size()));
    return page;
}

// These objects are constructed during static initialisation, before main(), so they only hand
// over a name and a function; the widgets are made when that function is called.
GalleryPage tiles("Touch tiles", tilesPage);
GalleryPage pager("Horizontal pager", pagerPage);
GalleryPage pagedList("Paged list", pagedListPage);

}
