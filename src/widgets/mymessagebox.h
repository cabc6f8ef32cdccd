#pragma once
// The toast: a short text in a small dark rounded box near the bottom of the screen that
// closes itself. Shown only through showMessage(), which waits in a local event loop (timers
// and signals keep running) until the box has closed.

#include <QDialog>
#include <QString>

class MyMessageBox : public QDialog
{
    Q_OBJECT
public:
    explicit MyMessageBox(QWidget *parent = nullptr);

    // Lays the text out (breaking lines wider than the screen), sizes and places the box.
    void setText(const QString &text);
    QString text() const { return m_text; }

    // Shows text for at most 2000 ms over parent (null: a top-level box) and returns when
    // the box has closed.
    static void showMessage(const QString &text, int ms, QWidget *parent = nullptr);
    // How long a toast asked to show for ms stays: at most 2000 ms.
    static int lifeTime(int ms) { return qMin(ms, 2000); }

protected:
    // The numbers of a toast's layout: lines break once the text reaches the screen width
    // less narrowMargin (then less wideMargin), lines start textX from the left edge, and
    // a fontPixelSize of 0 takes the reader's size less 2.
    struct Layout {
        int narrowMargin = 40;
        int wideMargin = 20;
        int textX = 10;
        int fontPixelSize = 0;
    };
    MyMessageBox(QWidget *parent, const Layout &layout);
    // Lays out, shows and runs the box modally for its life time, then deletes it.
    static void run(MyMessageBox *box, const QString &text, int ms, QWidget *parent);

protected:
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    int m_screenWidth = -1;
    int m_screenHeight = -1;
    int m_lineHeight = 0;
    Layout m_layout;
};
