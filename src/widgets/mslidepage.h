#pragma once
// A tab strip: flat text buttons, one per page, with a highlight that slides to the tapped
// button; when the slide ends the new page is reported with changedPage_signals(int).
// Underline mode: buttons from the left with a picture under the current one. Block mode:
// buttons sized to their texts, right-aligned, with a coloured block behind the current one.

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;

class MSlidePage : public QWidget
{
    Q_OBJECT
public:
    explicit MSlidePage(bool underlineMode, QWidget *parent = nullptr);

    // modeArgument: underline mode, non-zero for equal widths; block mode, the initial page.
    void setItems(const QStringList &texts, int modeArgument);
    void setCurrentIndex(int index);
    int currentIndex() const { return m_current; }
    void backToPrevious();
    void setTextColors(const QColor &normal, const QColor &current);
    void setLabelPixmap(const QPixmap &picture);
    void setLabelColor(const QColor &color);
    void setReclickEmit(bool on);
    void setMargins(float spacing, float second);
    int labelY() const;
    QList<QPushButton *> buttons() const { return m_buttons; }

signals:
    void changedPage_signals(int index);

private slots:
    void btnClicked_slots();
    void animationFinish_slots();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *provideButton(const QString &text);
    QString buttonStyle(const QColor &color) const;
    void slide();

    QList<QPushButton *> m_buttons;
    QLabel *m_highlight = nullptr;
    int m_previous = 0;
    int m_current = -1;
    int m_target = 0;
    bool m_sliding = false;
    QColor m_normalColor = QColor(0, 0, 0);
    QColor m_currentColor = QColor(97, 97, 97);
    bool m_underline = true;
    float m_spacing = 1.0f;
    float m_second = 0.0f;
    bool m_reclick = false;
};
