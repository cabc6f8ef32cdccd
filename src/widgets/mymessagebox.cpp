/*
 * Lays out a short text, shows it in a modal box and closes the box by a timer. The constructor
 * fixes the font and the screen size, which setText() needs for breaking lines and placing the
 * box. setText() stores the breaks inside m_text, and paintEvent() splits the text at them again.
 * run() ties it together and blocks in exec() until timerEvent() calls done().
 */
#include "mymessagebox.h"

#include "mscreensize.h"
#include "mtimeouts.h"
#include "readerfont.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QTimerEvent>

MyMessageBox::MyMessageBox(QWidget *parent)
    : MyMessageBox(parent, Layout())
{
}

MyMessageBox::MyMessageBox(QWidget *parent, const Layout &layout)
    : QDialog(parent, Qt::FramelessWindowHint)
    , m_layout(layout)
{
    const QSize screen = mDesktopSize();
    m_screenWidth = screen.width();
    m_screenHeight = screen.height();
    QFont f = font();
    setDefaultFont(f);
    // The reader's size is 0 until an article viewer has set it: keep the widget font's size.
    const int pixelSize = layout.fontPixelSize > 0 ? layout.fontPixelSize : getFontSize() - 2;
    // An unset reader's size gives 0 - 2 = -2, which is no valid pixel size.
    if (pixelSize > 0)
        f.setPixelSize(pixelSize);
    setFont(f);
}

void MyMessageBox::setText(const QString &text)
{
    const QFontMetrics fm(font());
    m_text = text;
    m_lineHeight = fm.height();
    int lines = 0;
    int running = 0;
    int limit = m_screenWidth - m_layout.narrowMargin;
    if (fm.horizontalAdvance(m_text) >= limit) {
        limit = m_screenWidth - m_layout.wideMargin;
        for (int i = 0; i < m_text.size(); ++i) {
            // With a limit of 100 and characters 10 wide, the sum reaches 100 at i = 9; the break
            // goes in at index 8, so the first line keeps eight characters.
            running += fm.horizontalAdvance(m_text.at(i));
            if (running >= limit && i > 0) {
                // Break before the previous character; the new line starts with it.
                m_text.insert(i - 1, QLatin1Char('\n'));
                ++lines;
                running = fm.horizontalAdvance(m_text.at(i));
                ++i;
            }
        }
    }
    // Two breaks make three lines of text in a box four lines high, one line height being left for
    // the space above and below.
    const int height = m_lineHeight * (lines + 2);
    int width = fm.horizontalAdvance(m_text) < limit ? fm.horizontalAdvance(m_text) + m_layout.wideMargin
                                                     : m_screenWidth - m_layout.wideMargin;
    // paintEvent() tests for exactly this width to centre a short text, so both numbers must
    // change together.
    if (width < 150)
        width = 150;
    const int x = (m_screenWidth - width) / 2;
    // On a screen 800 high, a box of 60 sits at 600, while one of 250 is over a quarter and goes
    // to 800 - 500 = 300.
    const int y = height > m_screenHeight / 4 ? m_screenHeight - 2 * height : (m_screenHeight / 4) * 3;
    setGeometry(x, y, width, height);
    update();
}

void MyMessageBox::showMessage(const QString &text, int ms, QWidget *parent)
{
    run(new MyMessageBox, text, ms, parent);
}

void MyMessageBox::run(MyMessageBox *created, const QString &text, int ms, QWidget *parent)
{
    // On the heap: the parent may be deleted while the box waits, and takes the box with it.
    QPointer<MyMessageBox> box = created;
    // The flags are passed on because setParent() without them would make the box a plain child
    // widget instead of a window.
    if (parent)
        box->setParent(parent, box->windowFlags());
    box->setText(text);
    // Started before exec(), which does not return until the box is closed.
    box->startTimer(MTimeouts::effective(lifeTime(ms)));
    box->show();
    box->exec();
    // Null if the parent has already deleted the box; deleting null does nothing.
    delete box.data();
}

void MyMessageBox::timerEvent(QTimerEvent *event)
{
    killTimer(event->timerId());
    done(0);
}

void MyMessageBox::paintEvent(QPaintEvent *)
{
    const int w = width();
    const int h = height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient gradient(0, 0, 0, h);
    gradient.setColorAt(0.1, QColor(110, 110, 110));
    gradient.setColorAt(0.4, QColor(90, 90, 90));
    gradient.setColorAt(0.7, QColor(70, 70, 70));
    gradient.setColorAt(0.98, QColor(50, 50, 50));
    gradient.setColorAt(1.0, QColor(30, 30, 30));
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRect(0, 0, w, h), 4, 4);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QColor(110, 110, 110));
    painter.drawRoundedRect(QRect(0, 0, w, h), 4, 4);

    painter.setPen(Qt::white);
    const QFontMetrics fm = painter.fontMetrics();
    if (w == 150) {
        painter.drawText((w - fm.horizontalAdvance(m_text)) / 2, m_lineHeight + m_lineHeight / 2, m_text);
        return;
    }
    const QStringList lines = m_text.split(QLatin1Char('\n'));
    const int lh = fm.height();
    const int n = lines.size();
    // For three lines of height 20 the box is 80 high: v is 10 + 10 = 20 and the baselines are 25,
    // 45 and 65.
    const int v = n == 1 ? h / 2 : (h - lh * n) / 2 + lh / 2;
    int baseline = v + lh / 2 - lh / 4;
    for (const QString &line : lines) {
        painter.drawText(m_layout.textX, baseline, line);
        baseline += lh;
    }
}
