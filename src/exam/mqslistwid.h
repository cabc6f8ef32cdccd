#pragma once
// The exam's question board: the plan's score and time and one numbered button per question,
// in rows (5 with row pictures for the children's window, 4 plain for the normal one).
// Owned by its exam window, which marks each question's status and follows selQs_signals.

#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

class MQsMoreStatuBtn;

class MQsListWid : public QWidget
{
    Q_OBJECT
public:
    MQsListWid(int style, float sx, float sy, QWidget *parent = nullptr);

    // Adds buttons up to count (existing ones stay, none are removed).
    void setQuestionCount(int count, const QString &score, const QString &time);
    void setStatus(int index, int status);

    static QString formatDuration(int seconds);

    QList<MQsMoreStatuBtn *> buttons() const { return m_buttons; }
    QList<int> rowTops() const { return m_rowTops; }
    int buttonSize() const { return m_buttonWidth; }
    int columns() const { return m_columns; }

signals:
    void selQs_signals(int index);

public slots:
    void clickedBtn_slots();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void layoutButtons(int top);

    int m_style;
    float m_sx;
    float m_sy;
    QList<MQsMoreStatuBtn *> m_buttons;
    int m_count = 0;
    int m_buttonWidth = -1;
    int m_buttonHeight = -1;
    int m_spacing;
    int m_leftMargin;
    int m_columns;
    QPixmap m_background;
    QPixmap m_rowPicture;
    QPixmap m_rowBackground;
    QString m_scoreLabel;
    QString m_timeLabel;
    QString m_scoreText;
    QString m_timeText;
    QList<int> m_rowTops;
};
