// The widgets of the exam windows: built once, on the first turn of the event loop after the
// exam starts, and placed by the window's kind (children's or adult).
#include "examquestionwindow.h"

#include "keptpicture.h"
#include "mcbutton.h"
#include "mqslistwid.h"
#include "mqsquitclew.h"
#include "mtimerclock.h"
#include "questionviewmge.h"

#include <QFontInfo>
#include <QLabel>
#include <QPainter>
#include <QPixmapCache>

namespace {
// The panel's picture, when the panel paints every pixel of the area under a child at area
// itself; else none.
QPixmap opaquePanelPicture(const QLabel *panel, const QRect &area)
{
    const QPixmap picture = panel->pixmap(Qt::ReturnByValue);
    if (picture.isNull() || !panel->testAttribute(Qt::WA_OpaquePaintEvent)
        || !QRect(QPoint(0, 0), picture.size()).contains(area))
        return QPixmap();
    return picture;
}
} // namespace

MCButton *ExamQuestionWindow::createOperatorBtn(const QString &picture, const QSize &size)
{
    auto *button = new MCButton(this);
    button->resize(size);
    button->setFocusPolicy(Qt::NoFocus);
    button->setImage(picture);
    connect(button, &QPushButton::clicked, this, &ExamQuestionWindow::operatorBtn_slots);
    return button;
}

void ExamQuestionWindow::buildWidgets()
{
    // Built once: a second start only renews the board's texts and shows question 1 again.
    if (m_manager)
        return;
    buildTitle();
    buildButtons();
    buildColumn();
    const MCButton *next = button(QStringLiteral("next"));
    const int areaTop = m_look.children ? int(m_title->y() + m_title->height() + 10 * m_sy)
                                        : int(next->y() + next->height() + 10 * m_sy);
    buildQuestionArea(areaTop);
    if (QWidget *prompt = findChild<MQsQuitClew *>(QStringLiteral("quit"), Qt::FindDirectChildrenOnly))
        prompt->raise();
    placeHandwriteButton(areaTop);
}

void ExamQuestionWindow::buildTitle()
{
    const int w = width();
    const float s = m_sideMargin;
    const float t = m_topMargin;
    const int left = int((w - 2 * s) / 3);
    const int fontPx = QFontInfo(font()).pixelSize();
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTextFormat(Qt::PlainText);
    const QPixmap banner = keptPicture(m_imageFolder + QStringLiteral("title_bg.png"));
    if (m_look.children && !banner.isNull()) {
        const QPixmap scaled = banner.scaledToHeight(int((banner.height() + 15) * m_sx), Qt::SmoothTransformation);
        m_title->resize(scaled.size());
        m_title->move(int(w - m_title->width() - 1.25 * s), int(m_title->height() / 3 + t));
        const double pad = scaled.width() * 70.0 / banner.width();
        m_title->setStyleSheet(QStringLiteral("QLabel{padding-left:%1px;border-image:url(%2title_bg.png);font:bold;"
                                              "font-size:%3px;}")
                                   .arg(QString::number(pad, 'g', 6), m_imageFolder)
                                   .arg(fontPx + 8));
        m_titleIndent = int(pad);
    } else if (m_look.children) {
        // A theme without the banner: the title runs plainly over the question area's width.
        m_title->resize(int(w - left - 2.25 * s), int(60 * m_sy));
        m_title->move(int(left + s), int(m_title->height() / 3 + t));
        m_title->setStyleSheet(QStringLiteral("QLabel{padding-left:%1px;color:rgb(80,80,80);font:bold;font-size:%2px;}")
                                   .arg(QString::number(10 * m_sy, 'g', 6))
                                   .arg(fontPx + 8));
        m_titleIndent = int(10 * m_sy);
    } else {
        m_title->resize(w - left, int(60 * m_sy));
        m_title->move(left, int(10 * m_sy + t));
        m_title->setStyleSheet(QStringLiteral("QLabel{padding-left:%1px;color:rgb(80,80,80);font:bold;font-size:%2px;}")
                                   .arg(QString::number(10 * m_sy, 'g', 6))
                                   .arg(fontPx + 12));
        m_titleIndent = int(10 * m_sy);
    }
    m_title->show();
}

void ExamQuestionWindow::buildButtons()
{
    const QString pauseFile = m_imageFolder + QStringLiteral("pause.png");
    const QPixmap pause = keptPicture(pauseFile);
    const int side = int((pause.isNull() ? 48 : pause.height() + 15) * m_sy);
    // The pause picture's size at that height (the kept picture scaled to it).
    const QSize size = pause.isNull() ? QSize(side, side) : keptPictureOfHeight(pauseFile, side).size();
    static const char *const names[] = {"exit", "next", "pause", "previous", "sound", "analyze"};
    const int exitX = int(width() - 1.25 * m_sideMargin - size.width() - 5 * m_sx);
    const int titleMiddle = m_title->y() + (m_title->height() - size.height()) / 2;
    const int step = int(size.width() + 10 * m_sx);
    int x = exitX;
    int y = titleMiddle;
    for (int i = 0; i < 6; ++i) {
        const QString name = QString::fromLatin1(names[i]);
        MCButton *b = createOperatorBtn(m_imageFolder + name + QStringLiteral(".png"), size);
        b->setObjectName(name);
        if (!m_look.children && i == 1) {
            // The adult window puts "next" and the rest on a line below the title.
            x = exitX - size.width() / 5 * 4;
            y = m_title->y() + m_title->height() - size.height() / 4;
        } else if (i > 0) {
            x -= step;
        }
        b->move(x, y);
        if (name == QLatin1String("analyze"))
            m_analyze = b;
        b->setVisible(b != m_analyze);
    }
}

void ExamQuestionWindow::buildColumn()
{
    const int w = width();
    const int h = height();
    const float s = m_sideMargin;
    const float t = m_topMargin;
    const int left = int((w - 2 * s) / 3);
    const int style = m_look.children ? 0 : 1;
    if (m_look.children) {
        m_clock = new MTimerClock(style, this);
        m_clock->resize(int(0.75 * left), int(0.75 * left / 20 * 9));
        m_clock->move(int((left - s - m_clock->width()) / 2 + s), int(m_title->y() + t));
        m_board = new MQsListWid(style, m_sx, m_sy, this);
        m_board->resize(int(left - s), int(h - 2 * t - m_clock->y() - m_clock->height()));
        m_board->move(int(s), int(m_clock->y() + m_clock->height() + 10 * m_sy));
    } else {
        m_leftPanel = new QLabel(this);
        m_leftPanel->setObjectName(QStringLiteral("leftPanel"));
        m_leftPanel->resize(int(left - 10 * m_sy), int(h - 2 * t - 10 * m_sy));
        m_leftPanel->move(int(5 * m_sy + s), int(5 * m_sy + t));
        // The picture has the panel's size: drawn as the label's picture it is copied, where
        // a background brush would be tiled (the board's marks repaint it at every question).
        m_panelPicture = keptPicture(m_imageFolder + QStringLiteral("leftArea_block_Bg.png"), m_leftPanel->size());
        composePanel();
        m_leftPanel->show();
        m_clock = new MTimerClock(style, m_leftPanel);
        m_clock->resize(m_leftPanel->width(), int(80 * m_sy));
        m_clock->move((m_leftPanel->width() - m_clock->width()) / 2, int(10 * m_sy));
        m_clock->setBackgroundImage(m_imageFolder + QStringLiteral("timerBg.png"));
        giveClockBackdrop();
        m_board = new MQsListWid(style, m_sx, m_sy, m_leftPanel);
        m_board->resize(m_leftPanel->width(), m_leftPanel->height() - m_clock->y() - m_clock->height());
        m_board->move((m_leftPanel->width() - m_board->width()) / 2, m_clock->y() + m_clock->height());
        giveBoardBackdrop();
    }
    m_clock->setObjectName(QStringLiteral("clock"));
    m_clock->setIcon(m_imageFolder + QStringLiteral("aralmClock.png"));
    m_board->setObjectName(QStringLiteral("board"));
    connect(m_clock, &MTimerClock::timeOut_slgnals, this, &ExamQuestionWindow::timeout_slots);
    connect(m_clock, &MTimerClock::timeOutReady_signals, this, &ExamQuestionWindow::timeOutRaady_slots);
    connect(m_board, &MQsListWid::selQs_signals, this, &ExamQuestionWindow::selQs_slots);
    m_clock->show();
    m_board->show();
}

void ExamQuestionWindow::composePanel()
{
    if (!m_leftPanel || m_panelPicture.isNull())
        return;
    // Over a plain window-sized background the panel shows that background through its
    // transparent parts: drawn once onto its part of the background, the panel paints every
    // pixel itself, and the clock and board marks repaint without the window under them.
    const QPixmap &under = background();
    const QRect area = m_leftPanel->geometry();
    if (!hasPlainBackground() || !rect().contains(area)) {
        m_leftPanel->setAttribute(Qt::WA_OpaquePaintEvent, false);
        m_leftPanel->setPixmap(m_panelPicture);
        giveClockBackdrop();
        giveBoardBackdrop();
        return;
    }
    // Each window of the same size over the same background composes the same panel: it is
    // kept, found again by the pictures it was made of and the place.
    const QString key = QStringLiteral("examPanel:%1:%2@%3,%4,%5x%6")
                            .arg(under.cacheKey())
                            .arg(m_panelPicture.cacheKey())
                            .arg(area.x())
                            .arg(area.y())
                            .arg(area.width())
                            .arg(area.height());
    QPixmap composed;
    if (!QPixmapCache::find(key, &composed)) {
        composed = under.copy(area);
        QPainter painter(&composed);
        painter.drawPixmap(0, 0, m_panelPicture);
        painter.end();
        QPixmapCache::insert(key, composed);
    }
    m_leftPanel->setPixmap(composed);
    m_leftPanel->setAttribute(Qt::WA_OpaquePaintEvent, true);
    giveClockBackdrop();
    giveBoardBackdrop();
}

// The clock over an opaque panel picture gets its part of that picture, so a new time repaints
// the clock alone.
void ExamQuestionWindow::giveClockBackdrop()
{
    if (!m_clock || !m_leftPanel || m_clock->parentWidget() != m_leftPanel)
        return;
    const QRect area = m_clock->geometry();
    const QPixmap panel = opaquePanelPicture(m_leftPanel, area);
    m_clock->setBackdrop(panel.isNull() ? QPixmap() : panel.copy(area));
}

// So does the board, for its buttons: a question marked repaints its button alone. The board
// takes its area of the panel's picture as it stands (no copy of it is made).
void ExamQuestionWindow::giveBoardBackdrop()
{
    if (!m_board || !m_leftPanel || m_board->parentWidget() != m_leftPanel)
        return;
    m_board->setBackdrop(opaquePanelPicture(m_leftPanel, m_board->geometry()), m_board->geometry());
}

// The question's text over a plain window-sized background gets that background: new text
// repaints the text alone, not the window and the question area's containers under it (they
// paint nothing of their own there).
void ExamQuestionWindow::giveTextBackdrop()
{
    if (!m_manager)
        return;
    const bool plain = hasPlainBackground();
    m_manager->setBackdrop(plain ? background() : QPixmap(), plain ? this : nullptr);
}

// A background picture without transparency, at the window's size: painted as it is under
// every pixel of the window.
bool ExamQuestionWindow::hasPlainBackground() const
{
    const QPixmap &under = background();
    return !under.isNull() && !under.hasAlphaChannel() && under.size() == size();
}

void ExamQuestionWindow::backgroundChanged()
{
    composePanel();
    giveTextBackdrop();
}

void ExamQuestionWindow::buildQuestionArea(int top)
{
    const int w = width();
    const int h = height();
    const float s = m_sideMargin;
    const int left = int((w - 2 * s) / 3);
    m_manager = new QuestionViewMge(dataDir(), this);
    m_manager->setObjectName(QStringLiteral("questionViewMge"));
    m_manager->setFont(font());
    m_manager->setScale(QPointF(m_sx, m_sy));
    if (m_look.children)
        m_manager->resize(int(w - left - 2.25 * s), int(h - m_topMargin - top));
    else
        m_manager->resize(int(w - left - 2 * s - 5 * m_sx), int(h - m_topMargin - top));
    m_manager->move(int(left + s), top);
    connect(m_manager, &QuestionViewMge::commitAnswer_signals, this, &ExamQuestionWindow::commitAnswer_slots);
    connect(m_manager, &QuestionViewMge::nextQuestion_signals, this, &ExamQuestionWindow::nextQuestion_slots);
    connect(m_manager, &QuestionViewMge::playMedia_signals, this, &ExamQuestionAbs::playFalsh_slots);
    connect(m_manager, &QuestionViewMge::addDownPicture_signals, this, &ExamQuestionAbs::addDownPictrure_slots);
    m_manager->show();
    giveTextBackdrop();
    if (!m_look.children) {
        m_separator = new QLabel(this);
        m_separator->setObjectName(QStringLiteral("separator"));
        m_separator->setStyleSheet(QStringLiteral("QLabel{background-color:rgb(51,51,51);}"));
        m_separator->resize(int(m_manager->width() - 10 * m_sx), 1);
        m_separator->move(m_manager->x() + (m_manager->width() - m_separator->width()) / 2, int(top - 15 * m_sy));
        m_separator->show();
    }
}

void ExamQuestionWindow::placeHandwriteButton(int top)
{
    const int side = int(48 * m_sy);
    m_handWrite = new MCButton(this);
    m_handWrite->setObjectName(QStringLiteral("handWriteButton"));
    m_handWrite->resize(side, side);
    m_handWrite->setFocusPolicy(Qt::NoFocus);
    m_handWrite->setImage(m_imageFolder + QStringLiteral("sketchpad.png"));
    connect(m_handWrite, &QPushButton::clicked, this, &ExamQuestionWindow::operatorBtn_slots);
    m_handWrite->move(int(width() - m_sideMargin - side - 20 * m_sx), top);
    m_handWrite->show();
}
