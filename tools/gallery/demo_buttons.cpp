// Gallery pages of the buttons, icon tiles, folding label, tab strip and star rating.

#include "galleryregistry.h"
#include "mcbutton.h"
#include "mfoldlabel.h"
#include "miconitem.h"
#include "mrotatebutton.h"
#include "mslidepage.h"
#include "mstareditor.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// Gives each page below its background and its caption line. The caption ends at y 46, so the
// samples start at 70 or lower. The page belongs to the given parent and owns what is put on it.
QWidget *plainPage(QWidget *parent, const QString &caption)
{
    auto *page = new QWidget(parent);
    page->setObjectName("demoPage");
    page->setAttribute(Qt::WA_StyledBackground);
    // The object name in the selector limits the colour to the page. A rule without a selector
    // would also apply to the children and paint a background behind each sample.
    page->setStyleSheet("QWidget#demoPage{background-color:#fff6e8;}");
    auto *label = new QLabel(caption, page);
    label->setGeometry(20, 16, 800, 30);
    label->setStyleSheet("color:#3d405b; font-size:18px;");
    return page;
}

QLabel *note(const QString &text, QWidget *page, int x, int y)
{
    auto *label = new QLabel(text, page);
    // The box has a fixed width of 260 and does not wrap, so a longer text is cut off.
    label->setGeometry(x, y, 260, 24);
    label->setStyleSheet("color:#6b6f86; font-size:13px;");
    return label;
}

// The gallery entry is built before main(), while the widgets come into being only when the
// function is called. They are all children of the page, so nothing here has to delete them.
GalleryPage buttons("Buttons", [](QWidget *parent) {
    QWidget *page = plainPage(parent, "MCButton (picture, nine-slice frame, hover) and MRotateButton (play and download).");
    auto *picture = new MCButton(page);
    picture->setGeometry(20, 70, 160, 64);
    picture->setImage(":/widgetkit/sample/button_play.png");
    note("setImage", page, 20, 140);

    auto *framed = new MCButton(page);
    framed->setGeometry(220, 70, 220, 64);
    framed->setBackgroundImage(":/widgetkit/sample/button_frame.png");
    framed->setText(QString::fromUtf8("开始学习 Start"));
    // The font is copied, changed and set again, so family and weight stay as the button had them.
    QFont f = framed->font();
    f.setPixelSize(20);
    framed->setFont(f);
    framed->setColors(Qt::white, QColor("#3d405b"));
    framed->setHoverColor(QColor("#ff8a3d"));
    note("setBackgroundImage + text + hover", page, 220, 140);

    // Uses the same frame picture as the button before it, at 300 by 44 instead of 220 by 64, to
    // show that the corners keep their shape while the middle stretches.
    auto *wide = new MCButton(page);
    wide->setGeometry(480, 80, 300, 44);
    wide->setBackgroundImage(":/widgetkit/sample/button_frame.png");
    wide->setText("A wide nine-slice frame");
    wide->setColors(Qt::white);
    note("frame stretched to any size", page, 480, 140);

    // Each row is a pair of download state and play state with its caption. The first two share
    // download state 1 and differ only in the play state, so both values are needed to tell them
    // apart.
    const struct {
        int down;
        int play;
        const char *caption;
    } states[] = {{1, 1, "downloading"}, {1, 2, "stop"}, {4, 1, "not downloaded"}, {3, 1, "downloaded"}, {0, 0, "text"}};
    int x = 20;
    for (const auto &s : states) {
        auto *button = new MRotateButton(page);
        button->setGeometry(x + 30, 190, 56, 56);
        button->setDownState(s.down);
        button->setPlayState(s.play);
        button->setText("12");
        button->setColor(QColor("#ff8a3d"));
        note(s.caption, page, x, 250);
        // The columns start at 20, 170, 320, 470 and 620, each button 30 further right. The notes
        // are 260 wide and overlap the next column, so their captions must stay shorter than 150
        // pixels.
        x += 150;
    }
    return page;
});

GalleryPage iconTiles("Icon tiles", [](QWidget *parent) {
    QWidget *page = plainPage(parent, "MIconItem: icon and caption; a tap without a drag reports clicked_signals().");
    auto *tapped = new QLabel(page);
    tapped->setGeometry(20, 240, 400, 24);
    const char *names[] = {"book", "maths", "music", "paint"};
    const char *captions[] = {"Reading", "Maths", "Music", "A very long caption for painting"};
    for (int i = 0; i < 4; ++i) {
        auto *item = new MIconItem(page);
        item->setGeometry(20 + i * 140, 70, 110, 140);
        item->setIcon(QStringLiteral(":/widgetkit/sample/icon_%1.png").arg(names[i]));
        item->setText(captions[i]);
        item->setColors(QColor("#3d405b"), QColor("#ff8a3d"));
        // Only the first tile gets a corner picture, so that tiles with and without one stand side
        // by side.
        if (i == 0)
            item->setCornerPixmap(QPixmap(":/widgetkit/sample/corner_new.png"));
        // The label is the context object: it was created before the tiles and so is deleted
        // before them with the page, and the connection ends then, leaving no tile that could
        // write to a deleted label.
        QObject::connect(item, &MIconItem::clicked_signals, tapped,
                         [tapped, item] { tapped->setText("tapped: " + item->text()); });
    }
    // No icon is set on purpose, to show the tile with its caption alone. It takes the fifth
    // column: 20 + 4 * 140 = 580.
    auto *empty = new MIconItem(page);
    empty->setGeometry(580, 70, 110, 140);
    empty->setText("no icon");
    return page;
});

GalleryPage foldLabel("Folding label", [](QWidget *parent) {
    QWidget *page = plainPage(parent, "MFoldLabel: a long text cut to its box with \"...\", unfolded on request.");
    auto *label = new MFoldLabel(page);
    // Only the position is given here; the size of the folded box comes from setFoldSize(). With
    // 520 from x 20 it ends at 540, which leaves 20 pixels before the button at 560.
    label->move(20, 70);
    label->setFontPixelSize(16);
    label->setTextColor(QColor("#3d405b"));
    label->setFoldSize(QSize(520, 90));
    label->setText(QString::fromUtf8(
        "这套课程带孩子们一起读故事、认识新字、回答问题。Pupils read a short story together, meet new "
        "words, answer questions about what happened, and draw their favourite scene. Each lesson ends "
        "with a little game that repeats the new words, and parents can see what was learned in the "
        "learning report."));
    auto *more = new QPushButton("More", page);
    more->setGeometry(560, 70, 90, 34);
    more->setStyleSheet("QPushButton{background-color:#4cc9f0;color:white;border-radius:8px;font-size:15px;}");
    // The button only asks for the change. Its caption follows the label's own signal, so it shows
    // what the label really did and stays right if the folding is changed in another way. It
    // starts as "More" because the label starts folded.
    QObject::connect(more, &QPushButton::clicked, label, &MFoldLabel::switchFold_slots);
    QObject::connect(label, &MFoldLabel::changedFold_signals, more,
                     [more](bool folded) { more->setText(folded ? "More" : "Less"); });
    return page;
});

GalleryPage tabStrip("Tab strip", [](QWidget *parent) {
    QWidget *page = plainPage(parent, "MSlidePage: underline mode (left) and block mode (right-aligned).");
    auto *shown = new QLabel(page);
    shown->setGeometry(20, 260, 500, 24);

    auto *underline = new MSlidePage(true, page);
    underline->setGeometry(20, 70, 320, 40);
    QFont f = underline->font();
    f.setPixelSize(18);
    underline->setFont(f);
    underline->setTextColors(QColor("#3d405b"), QColor("#ff8a3d"));
    underline->setLabelPixmap(QPixmap(":/widgetkit/sample/tab_line.png"));
    underline->setItems({"List", "Comment"}, 1);

    auto *block = new MSlidePage(false, page);
    block->setGeometry(20, 160, 760, 44);
    block->setFont(f);
    block->setTextColors(QColor("#3d405b"), Qt::white);
    block->setLabelColor(QColor("#ffb347"));
    block->setMargins(2.0f, 0.0f);
    block->setItems({"Description", "Lessons", "Comments", "Related"}, 0);

    // Both strips report to the same label, so it shows whichever changed last. They are connected
    // after setItems(), so a signal sent while the strips are filled does not reach it, and it is
    // empty until a later change.
    QObject::connect(underline, &MSlidePage::changedPage_signals, shown,
                     [shown](int i) { shown->setText(QStringLiteral("underline strip: page %1").arg(i)); });
    QObject::connect(block, &MSlidePage::changedPage_signals, shown,
                     [shown](int i) { shown->setText(QStringLiteral("block strip: page %1").arg(i)); });
    return page;
});

GalleryPage starRating("Star rating", [](QWidget *parent) {
    QWidget *page = plainPage(parent, "MStarEditor: tap or drag to score in half stars (0 to 100).");
    auto *score = new QLabel(page);
    score->setGeometry(20, 200, 300, 24);
    auto *editor = new MStarEditor("Click to score:", true, page);
    editor->move(20, 70);
    auto *shown = new MStarEditor("Read only:", false, page);
    // The false makes this one read-only, to be compared with the editable one above.
    shown->move(20, 130);
    // Show a score from the start: a tap on the fourth star's left half.
    QMetaObject::invokeMethod(editor, [editor, score] {
        // The star area is worked out with the layout and painting, and the widget may not have
        // been shown yet. Grabbing forces both to happen now; the picture itself is thrown away.
        editor->grab();
        const QRect area = editor->starArea();
        // With five equal stars the fourth covers 0.6 to 0.8 of the width and its left half 0.6 to
        // 0.7, so 0.65 is the middle of that half: 130 pixels into an area of 200.
        const QPoint at(area.left() + int(area.width() * 0.65), area.center().y());
        QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // sendEvent() delivers the press before it returns, so the event can live on the stack and
        // the new score can be read on the next line.
        QCoreApplication::sendEvent(editor, &press);
        score->setText(QStringLiteral("score: %1").arg(editor->score()));
    }, Qt::QueuedConnection);
    return page;
});

} // namespace
