// Gallery pages of the list widgets: rows, the vertical list view with pull-to-refresh and
// load-more, and the refresh header and load-more footer in each of their states.

#include "demoart.h"
#include "galleryregistry.h"

#include "mlistitem.h"
#include "mylistview_ver.h"
#include "myloadgbuttom.h"
#include "myloadgtop.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet("color:#4a4680; font-size:15px; font-weight:bold; background:transparent;");
    return label;
}

QLabel *status(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setStyleSheet("color:#6d6a94; font-size:14px; background:transparent;");
    return label;
}

// lessonRow() indexes these titles modulo the list's size, so a list that grows past twenty rows
// starts again from the first title. The list must not become empty, because the modulo would then
// divide by zero.
const QStringList lessons = {
    "Numbers up to 20", "Animal sounds", "Shapes around us", "My family tree", "Reading the clock",
    "Colours of the rainbow", "Planting a seed", "Adding and taking away", "Weather words", "Our solar system",
    "Healthy breakfast", "Letters A to M", "Letters N to Z", "Counting coins", "Rhymes and songs",
    "Insects in the garden", "Left and right", "Days of the week", "Drawing a house", "Music and rhythm"};

// Gives rows on both list pages one look. The index counts from zero while the label counts from
// one: index 20 wraps to the first title and reads "21. Numbers up to 20", with "N" as its icon
// letter. With a null parent the caller has to hand the row to an owner.
MListItem *lessonRow(int index, QWidget *parent, const QString &chevron)
{
    auto *row = new MListItem(parent);
    row->setItemSize(QSize(520, 72));
    row->setMargins(16, 16);
    row->setBackgroundColor(Qt::white, QColor("#e8e6ff"));
    row->setTextColor(QColor("#333344"), QColor("#4a4680"));
    row->setLineColor(QColor("#e4e2f4"));
    row->setIcon(DemoArt::savedIcon(index, lessons.at(index % lessons.size()).left(1)), 48);
    row->setRightPixmap(chevron, 24);
    row->setText(QString("%1. %2").arg(index + 1).arg(lessons.at(index % lessons.size())));
    return row;
}

QWidget *rowsPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    DemoArt::stylePage(page);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(40, 30, 40, 30);
    layout->setSpacing(6);
    layout->addWidget(caption("List rows: tap a row; swipe the last one sideways", page));
    auto *tapped = status(page);
    const QString chevron = DemoArt::savedChevron();

    // Captures by reference, which holds because it is called only while rowsPage() runs. The tap
    // handler inside runs later, so it copies its two pointers instead. It reads row->text() at
    // the tap and thus reports the text the row has then, not the one it was built with.
    auto add = [&](MListItem *row) {
        // Pins the row to the size it has now; otherwise the vertical layout could resize it to
        // the width and height of the page.
        row->setFixedSize(row->size());
        layout->addWidget(row);
        QObject::connect(row, &MListItem::clicked_signals, tapped, [tapped, row] { tapped->setText("Tapped: " + row->text()); });
    };

    add(lessonRow(0, page, chevron));

    auto *badge = lessonRow(1, page, chevron);
    badge->setNumber(3);
    badge->setNumberVisible(true, 3);
    // Replaces the numbered lesson title that lessonRow() has already set.
    badge->setText("New messages from your teacher");
    add(badge);

    auto *selected = lessonRow(2, page, chevron);
    // White text needs a dark ground, so the next line swaps the pale second background colour
    // from lessonRow() for a dark one.
    selected->setSelectedTextColor(QColor("#ffffff"));
    selected->setBackgroundColor(Qt::white, QColor("#645fab"));
    selected->setSelected(true);
    selected->setText("Selected: Shapes around us");
    add(selected);

    auto *longText = lessonRow(3, page, chevron);
    longText->setTextLines(2);
    longText->setText("A longer description that wraps onto a second line and ends with an ellipsis when it "
                      "still does not fit into the room the row has left for it");
    add(longText);

    // Set up by hand because lessonRow() would give it a drawn icon and a chevron.
    auto *placeholder = new MListItem(page);
    placeholder->setItemSize(QSize(520, 72));
    placeholder->setMargins(16, 16);
    placeholder->setLineColor(QColor("#e4e2f4"));
    placeholder->setBackgroundColor(Qt::white, QColor("#e8e6ff"));
    placeholder->setTextColor(QColor("#333344"), QColor("#4a4680"));
    placeholder->setIcon(":/missing-picture.png", 48);
    placeholder->setText("A picture that is still loading shows a frame");
    add(placeholder);

    auto *coloured = new MListItem(page);
    coloured->setItemSize(QSize(520, 72));
    coloured->setMargins(24, 16);
    coloured->setBackgroundColor(QColor("#81c784"), QColor("#5f9f62"));
    coloured->setTextColor(Qt::white, Qt::white);
    coloured->setText("Swipe me left or right", true);
    coloured->setSwipeEnabled(true);
    QObject::connect(coloured, &MListItem::leftRightMove_signals, tapped, [tapped] { tapped->setText("Swiped!"); });
    add(coloured);

    layout->addSpacing(10);
    layout->addWidget(tapped);
    // Takes up the spare height, so the rows stay together at the top.
    layout->addStretch();
    return page;
}

QWidget *listViewPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    DemoArt::stylePage(page);
    auto *title = caption("List view: drag, flick, pull down to refresh, pull up or tap the footer for more", page);
    title->move(40, 20);
    title->adjustSize();
    auto *info = status(page);
    info->setGeometry(600, 80, 360, 200);
    info->setWordWrap(true);
    info->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    auto *list = new MyListView_ver(page);
    list->setGeometry(40, 60, 520, 600);
    list->setBackgroundColor(Qt::white);
    list->setRefreshEnabled(true);
    list->setLoadMoreEnabled(true);
    list->setLoadingTextStyle(18, QColor("#645fab"));
    const QString chevron = DemoArt::savedChevron();

    // The count is shared by fill and the loading handler, which both run after this function has
    // returned. A local int captured by reference would be gone by then, and plain copies would
    // drift apart.
    auto rowCount = std::make_shared<int>(0);
    // Appends rows below those already there. The first batch of 12 puts rows at y 0 to 792 and
    // makes the content 864 high; the next 8 start at 864 and bring it to 1440. The 72 here has to
    // match the row height in lessonRow().
    auto fill = [list, chevron, rowCount](int count) {
        for (int i = 0; i < count; ++i) {
            MListItem *row = lessonRow(*rowCount, nullptr, chevron);
            list->addItem(row);
            row->move(0, *rowCount * 72);
            // A child added to a parent that is already visible stays hidden until it is shown,
            // which matters for the rows loaded later.
            row->show();
            ++*rowCount;
        }
        list->setContentSize(QSize(520, *rowCount * 72));
    };
    fill(12);
    QObject::connect(list, &MyListViewAbs::startLoading_signals, page, [=](int kind) {
        info->setText(kind == 1 ? "Refreshing the list..." : "Loading the next page...");
        // Stands in for the wait on a server. With the list as context, the timer's lambda is
        // dropped if the list is destroyed first.
        QTimer::singleShot(1200, list, [=] {
            if (kind == 1) {
                // A refresh leaves the rows as they are and only ends the loading state.
                list->loadFinished(false);
                info->setText("Refreshed.");
                return;
            }
            fill(8);
            // Each load adds 8 rows, so the count goes 12, 20, 28, 36, and the third load is the
            // first to report the end.
            const bool last = *rowCount >= 36;
            list->loadFinished(last);
            info->setText(last ? QString("%1 rows: that is all.").arg(*rowCount) : QString("%1 rows.").arg(*rowCount));
        });
    });
    return page;
}

QWidget *headerFooterPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    DemoArt::stylePage(page);
    auto *title = caption("Refresh header and load-more footer in each state", page);
    title->move(40, 20);
    title->adjustSize();
    int y = 60;
    const QColor text("#645fab");
    for (int state : {0, 1, 2}) {
        auto *frame = new QWidget(page);
        frame->setGeometry(40, y, 520, 90);
        frame->setStyleSheet("background:white; border-radius:8px;");
        auto *header = new MyLoadgTop(frame);
        header->setTextStyle(20, 15, text);
        // Asked for after the text style is set, as the height may depend on it. With a height of
        // 80, state 0 would place the header at y -17, partly above its frame, and the other
        // states at y 5, centred in the 90.
        const int h = header->preferredHeight();
        header->resize(520, h);
        // The header decides between "pull" and "release" by how far it hangs into view.
        header->move(0, state == 0 ? -(h / 5) - 1 : (90 - h) / 2);
        header->setState(state);
        // Plays the animation to its end at once, so the page opens on the final look of the
        // state. The loop relies on animationStep() to finish the animation; if it never did,
        // building the page would hang.
        while (header->isAnimating())
            header->animationStep();
        y += 100;
    }
    for (int type : {0, 1, 2, 4}) {
        auto *frame = new QWidget(page);
        frame->setGeometry(40, y, 520, 56);
        frame->setStyleSheet("background:white; border-radius:8px;");
        auto *footer = new MyLoadgButtom(frame);
        footer->setTextStyle(18, text);
        footer->resize(520, 56);
        footer->setClewType(type);
        y += 64;
    }
    return page;
}

// These objects are constructed during static initialisation, before main(), and each takes a
// title and the function that builds its page. The lesson titles stand above them in the same file
// and are therefore initialised first.
GalleryPage rows("List rows", rowsPage);
GalleryPage listView("List view", listViewPage);
GalleryPage headerFooter("List header and footer", headerFooterPage);

}
