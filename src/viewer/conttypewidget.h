#pragma once
// The type badge of a reader layout: a small picture and the item's category name, at the left
// or the right edge. A badge as wide as its page takes a random side each time its text is
// set, so the same item looks different from one showing to the next.

#include <QPixmap>
#include <QWidget>

class ContTypeWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ContTypeWidget(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setRightAligned(int right) { m_rightAligned = right; }
    int isRightAligned() const { return m_rightAligned; }

    // Badge height for a font height: 45 up to 45, else four thirds of the font height.
    static int heightForFont(int fontHeight);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QPixmap m_icon;
    int m_rightAligned = 0;
};
