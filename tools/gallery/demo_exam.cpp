// Gallery pages of the exam widgets: the count-down clocks, the question boards, the scratch
// board over a question page, and the pause and quit prompts in both looks.

#include "galleryregistry.h"
#include "mhandwritingboard.h"
#include "mqslistwid.h"
#include "mqsmorestatubtn.h"
#include "mqspauseclew.h"
#include "mqsquitclew.h"
#include "msketchpadwid.h"
#include "mtimerclock.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>

namespace {

// The colour rule goes through the object name, so it paints this sheet and not the labels and
// buttons placed on it. The caller still has to size the sheet if it sits inside another widget;
// the parent owns it.
QWidget *examPage(QWidget *parent, const QString &caption, const QString &background = "#fff6e8")
{
    auto *page = new QWidget(parent);
    page->setObjectName("examDemoPage");
    page->setAttribute(Qt::WA_StyledBackground);
    page->setStyleSheet(QString("QWidget#examDemoPage{background-color:%1;}").arg(background));
    auto *label = new QLabel(caption, page);
    label->setGeometry(20, 10, 900, 28);
    label->setStyleSheet("color:#3d405b; font-size:16px;");
    return page;
}

QLabel *note(const QString &text, QWidget *page, int x, int y, int w = 300)
{
    auto *label = new QLabel(text, page);
    label->setGeometry(x, y, w, 24);
    label->setStyleSheet("color:#3d405b; font-size:14px;");
    return label;
}

QWidget *clockAndBoardPage(QWidget *parent)
{
    QWidget *page = examPage(parent, "MTimerClock (both styles, counting down) and MQsListWid with right, wrong and current marks.");
    // A copy of the page's font with a pixel size. Each board below gets its font and geometry
    // before setQuestionCount() fills it; keep that order for new boards.
    QFont font = page->font();
    font.setPixelSize(16);

    note("Children's clock (style 0)", page, 20, 50);
    auto *babyClock = new MTimerClock(0, page);
    babyClock->setIcon(":/onlineTest/qs/aralmClock.png");
    babyClock->setGeometry(20, 76, 240, 70);
    // Both clocks start while the page is being built, so they may have run for some time before
    // the page is first looked at.
    babyClock->start(125);

    note("Normal clock (style 1)", page, 300, 50);
    auto *clock = new MTimerClock(1, page);
    clock->setBackgroundImage(":/onlineTest/qs/timerBg.png");
    clock->setGeometry(300, 80, 220, 56);
    clock->start(65);

    auto *toggle = new QPushButton("Pause / resume", page);
    toggle->setGeometry(560, 90, 160, 36);
    // One button drives both clocks. The captured pointers are children of the same page that
    // serves as the connection's context, so they live as long as it does.
    QObject::connect(toggle, &QPushButton::clicked, page, [babyClock, clock] {
        babyClock->toggle();
        clock->toggle();
    });

    auto *selected = note("Tap a number", page, 560, 140, 300);
    // Sets indexes 0 to 5, so a board needs at least six questions and must have its count set
    // first. Status 0 marks the question on show.
    auto mark = [](MQsListWid *board) {
        board->setStatus(0, 1);
        board->setStatus(1, 1);
        board->setStatus(2, 2);
        board->setStatus(3, 1);
        board->setStatus(4, 2);
        board->setStatus(5, 0);
    };
    note("Children's board (style 0), 11 questions", page, 20, 170, 330);
    auto *babyBoard = new MQsListWid(0, 1.0f, 1.0f, page);
    babyBoard->setFont(font);
    babyBoard->setGeometry(20, 196, 360, 480);
    babyBoard->setQuestionCount(11, "100", "600");
    mark(babyBoard);

    note("Normal board (style 1), 11 questions", page, 420, 170, 330);
    auto *board = new MQsListWid(1, 1.0f, 1.0f, page);
    QFont small = font;
    small.setPixelSize(14);
    board->setFont(small);
    board->setGeometry(420, 196, 320, 420);
    board->setQuestionCount(11, "100", "630");
    mark(board);

    note("40 questions: wheel or drag", page, 765, 170, 210);
    auto *longBoard = new MQsListWid(1, 0.6f, 0.6f, page);
    longBoard->setFont(small);
    longBoard->setGeometry(765, 196, 205, 300);
    longBoard->setQuestionCount(40, "400", "2400");
    mark(longBoard);
    // mark() has just given index 5 the status 0. It gets another mark here so that index 33 is
    // the one question set as current on this board.
    longBoard->setStatus(5, 1);
    longBoard->setStatus(33, 0);   // the question on show is brought into view
    // The three boards share one label, which therefore shows the last index reported but not the
    // board it came from.
    for (MQsListWid *b : {babyBoard, board, longBoard})
        QObject::connect(b, &MQsListWid::selQs_signals, page,
                         [selected](int index) { selected->setText(QString("selQs_signals(%1)").arg(index)); });
    return page;
}

// Delivers the event straight to the widget, which has handled it by the time this returns, so a
// series of calls keeps its order. The position is in the target's own coordinates. A move names
// no causing button and tells of the held one through the buttons argument; a release passes
// NoButton there because nothing is held any more.
void sendMouse(QWidget *target, QEvent::Type type, const QPoint &pos, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, target->mapToGlobal(pos),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Writes a little sum with the pencil and rubs part of it out, as a pupil would.
void sketchSample(MHandwritingBoard *board)
{
    MSketchpadWid *pad = board->canvas();
    // Plays one press, the moves along the line and one release. The list must not be empty, since
    // the first and last points are read unchecked; a single point gives a press and release
    // without moves.
    auto stroke = [pad](const QList<QPoint> &points) {
        sendMouse(pad, QEvent::MouseButtonPress, points.first(), Qt::LeftButton);
        for (int i = 1; i < points.size(); ++i) {
            const QPoint from = points.at(i - 1);
            const QPoint to = points.at(i);
            // Eight small moves per segment imitate a hand instead of one jump. Multiplying before
            // dividing keeps rounding errors from adding up: from (40,60) to (52,50), s = 4 gives
            // (46,55), and s = 8 lands exactly on the end point.
            for (int s = 1; s <= 8; ++s)
                sendMouse(pad, QEvent::MouseMove, from + (to - from) * s / 8, Qt::LeftButton);
        }
        sendMouse(pad, QEvent::MouseButtonRelease, points.last(), Qt::NoButton);
    };
    // "12 + 7 = 19" and a box underline.
    stroke({{40, 60}, {52, 50}, {52, 110}});
    stroke({{70, 62}, {80, 50}, {98, 52}, {100, 68}, {70, 110}, {104, 110}});
    stroke({{130, 80}, {160, 80}});
    stroke({{145, 65}, {145, 95}});
    stroke({{190, 50}, {222, 50}, {200, 110}});
    stroke({{250, 74}, {278, 74}});
    stroke({{250, 88}, {278, 88}});
    stroke({{300, 60}, {312, 50}, {312, 110}});
    stroke({{350, 70}, {340, 52}, {326, 58}, {330, 78}, {350, 74}, {348, 96}, {330, 110}});
    // The last point repeats the first one, which closes the box. The zigzag of the next stroke
    // lies wholly inside it.
    stroke({{30, 140}, {380, 140}, {380, 200}, {30, 200}, {30, 140}});
    stroke({{60, 175}, {120, 160}, {180, 178}, {240, 158}, {320, 172}});
    // click() runs the directly connected slots before it returns, so the tool changes ahead of
    // the next stroke. Both buttons are found by object name and used unchecked: renaming them in
    // the board breaks this sample.
    board->findChild<QPushButton *>("EraserButton")->click();
    // Three rows at y = 150, 170 and 190. The middle one crosses the zigzag near x = 204, while
    // the outer two stay 10 pixels inside the box's edges.
    for (int y = 150; y <= 190; y += 20)
        stroke({{200, y}, {250, y}});
    // Back to the pencil, so that whoever carries on by hand writes instead of erasing.
    board->findChild<QPushButton *>("PenButton")->click();
}

class HandwritingPage : public QWidget
{
public:
    explicit HandwritingPage(QWidget *parent) : QWidget(parent)
    {
        QWidget *page = examPage(this, "MHandwritingBoard over a question page: a sum written with the pencil, cut by the eraser.",
                                 "#eaf6fd");
        // No layout or resize handler adjusts this sheet, so it is made larger than the usual
        // window and clipped by it.
        page->setGeometry(0, 0, 2000, 2000);
        auto *question = new QLabel(page);
        question->setGeometry(520, 80, 440, 300);
        question->setWordWrap(true);
        question->setStyleSheet("background:#ffffff; border-radius:16px; padding:18px; color:#3d405b; font-size:20px;");
        question->setText(QString::fromUtf8("第 3 题\n\n小明有 12 支铅笔，妈妈又给了他 7 支。小明现在一共有多少支铅笔？\n\n"
                                            "Question 3: Tom has 12 pencils and gets 7 more. How many now?"));
        auto *reopen = new QPushButton("Open the board", page);
        reopen->setGeometry(520, 400, 180, 40);
        // Passing false brings the board back without drawing the sample again.
        connect(reopen, &QPushButton::clicked, this, [this] { open(false); });
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        // A show event comes each time the gallery returns to this page; the flag limits the
        // automatic opening and its sample to the first one.
        if (!m_opened) {
            m_opened = true;
            open(true);
        }
    }

private:
    void open(bool sample)
    {
        // The board's parent is this widget, not the sheet, so raise() has to keep it above the
        // sheet. The rectangle ends at x = 500, left of the question at 520, and starts at y = 44,
        // below the caption that ends at 38.
        MHandwritingBoard *board = MHandwritingBoard::getInstance(QRect(0, 44, 500, 680), this);
        board->show();
        board->raise();
        if (sample) {
            // The board can be destroyed during the 200 ms wait, hence the guarded pointer. With
            // this page as context, the timer is dropped if the page itself goes first.
            QPointer<MHandwritingBoard> guard(board);
            QTimer::singleShot(200, this, [guard] {
                if (guard)
                    sketchSample(guard);
            });
        }
    }
    bool m_opened = false;
};

// One prompt look on a stand-in exam page; it reopens after each choice.
class PromptPage : public QWidget
{
public:
    // Builds only the scenery and the buttons; the prompt itself is made by open(), first called
    // from showEvent(). The quit flag picks the prompt class and baby its layout.
    PromptPage(QWidget *parent, bool quit, bool baby) : QWidget(parent), m_quit(quit), m_baby(baby)
    {
        m_page = examPage(this, QString("%1 prompt, %2 look. Choose, press Escape or 6; the page reports the code.")
                                    .arg(quit ? "MQsQuitClew quit" : "MQsPauseClew pause", baby ? "children's" : "normal"),
                          "#eaf6fd");
        m_result = note("", m_page, 400, 75, 400);
        // A stand-in exam window at 0.8 of the design size; the prompt covers it.
        m_exam = new QLabel(m_page);
        // 960 by 576 is 0.8 of 1200 by 720. The prompt is later given this label's size, and its
        // font follows from the height.
        m_exam->setGeometry(20, 120, 960, 576);
        m_exam->setAlignment(Qt::AlignCenter);
        // The prompt becomes a child of this label. Selecting by name keeps the label's white
        // background and 28 pixel font from spreading to it.
        m_exam->setObjectName("examStandIn");
        m_exam->setStyleSheet("QLabel#examStandIn{background:#ffffff; color:#b8bfcc; font-size:28px; border-radius:8px;}");
        m_exam->setText(QString::fromUtf8("第 3 题 · Question 3"));
        auto *chinese = new QPushButton(QString::fromUtf8("English / 中文"), m_page);
        chinese->setGeometry(20, 70, 160, 34);
        // Switching the language while the prompt shows: it renews its texts at once.
        connect(chinese, &QPushButton::clicked, this, [this] {
            m_chinese = !m_chinese;
            applyLanguage(m_chinese);
        });
        // If loading fails the translator stays empty, and applyLanguage() then skips the
        // installation.
        m_translator.load(":/tr/doruv3/zh.qm");
        auto *again = new QPushButton("Show again", m_page);
        again->setGeometry(200, 70, 160, 34);
        connect(again, &QPushButton::clicked, this, [this] { open(); });
    }

protected:
    // The sheet is in no layout, so it is fitted to the page here.
    void resizeEvent(QResizeEvent *) override { m_page->setGeometry(rect()); }
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        // The language goes in before open() runs, so that a new prompt is created with the right
        // texts. The last choice made with the button also returns here after the page was hidden.
        applyLanguage(m_chinese);
        // The pointer is also null after a prompt has been deleted, so returning to the page then
        // brings up a new one. The zero timer lets the show event finish first.
        if (!m_prompt)
            QTimer::singleShot(0, this, [this] { open(); });
    }
    // The Chinese texts stay installed only while this page shows.
    void hideEvent(QHideEvent *event) override
    {
        // A translator works on the whole application and would change other pages too. Passing
        // false leaves m_chinese as it is, for the next showing.
        applyLanguage(false);
        QWidget::hideEvent(event);
    }

private:
    // Can be called repeatedly: m_installed records what really happened, so a second call with
    // the same value does nothing. Qt announces each change to the widgets with a language change
    // event.
    void applyLanguage(bool chinese)
    {
        if (chinese && !m_installed && !m_translator.isEmpty())
            m_installed = QCoreApplication::installTranslator(&m_translator);
        else if (!chinese && m_installed)
            m_installed = !QCoreApplication::removeTranslator(&m_translator);
    }

    void open()
    {
        // Deleting at once, not later, ensures that two prompts never lie over the exam together.
        // A null pointer is fine here.
        delete m_prompt;
        QFont font = this->font();
        // 18 pixels at a height of 720, in proportion but not below 12: a height of 576 gives 14,
        // and the lower bound takes over under 480.
        font.setPixelSize(qMax(12, m_exam->height() * 18 / 720));
        MExamClew *prompt = nullptr;
        // In both branches the font is set before the layout is built, so the layout is made with
        // that font in place.
        if (m_quit) {
            auto *quit = new MQsQuitClew(m_exam, m_exam->size());
            quit->setFont(font);
            m_baby ? quit->buildBabyLayout() : quit->buildLayout();
            prompt = quit;
        } else {
            auto *pause = new MQsPauseClew(m_exam, m_exam->size());
            pause->setFont(font);
            m_baby ? pause->buildBabyLayout() : pause->buildLayout();
            prompt = pause;
        }
        m_prompt = prompt;
        connect(prompt, &MExamClew::operation_signals, this,
                [this](int code) { m_result->setText(QString("operation_signals(%1)").arg(code)); });
        prompt->show();
        // Key presses go to the widget with the focus; without this, Escape and 6 would not reach
        // the prompt.
        prompt->setFocus();
    }

    bool m_quit;
    bool m_baby;
    // The language wanted, while m_installed tells whether the translator is active now. The two
    // differ while the page is hidden.
    bool m_chinese = true;
    bool m_installed = false;
    QTranslator m_translator;
    QWidget *m_page;
    QLabel *m_exam;
    QLabel *m_result;
    QPointer<MExamClew> m_prompt;
};

GalleryPage clocks("Exam clock and board", clockAndBoardPage);
GalleryPage handwriting("Exam handwriting board", [](QWidget *parent) { return new HandwritingPage(parent); });
// The two flags are quit and then baby; swapping them would show a different prompt under this
// title.
GalleryPage quitBaby("Exam quit prompt (children)", [](QWidget *parent) { return new PromptPage(parent, true, true); });
GalleryPage quitPlain("Exam quit prompt (normal)", [](QWidget *parent) { return new PromptPage(parent, true, false); });
GalleryPage pauseBaby("Exam pause prompt (children)", [](QWidget *parent) { return new PromptPage(parent, false, true); });
GalleryPage pausePlain("Exam pause prompt (normal)", [](QWidget *parent) { return new PromptPage(parent, false, false); });

} // namespace
