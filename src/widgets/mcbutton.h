#pragma once
// The client's picture button: a picture filling the button (or a frame picture stretched as a
// nine-slice), an optional centred text with normal and pressed colours, a slightly smaller
// picture while pressed, and an optional hover outline.

#include <QColor>
#include <QPixmap>
#include <QPushButton>
#include <QString>

class MCButton : public QPushButton
{
    Q_OBJECT
public:
    explicit MCButton(QWidget *parent = nullptr);

    // The picture fills the button; a fixed-size button (size equal to its minimum size)
    // keeps the picture at its own size until the next resize.
    void setImage(const QString &path);
    // The picture is stretched over the button as a nine-slice frame.
    void setBackgroundImage(const QString &path);
    // An invalid pressed colour makes the pressed text the normal colour.
    void setColors(const QColor &normal, const QColor &pressed = QColor());
    // Transparent (the default) means no hover highlight.
    void setHoverColor(const QColor &color);

signals:
    void tips_signals(bool);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void makeFrame();

    QPixmap m_picture;
    QPixmap m_frame;
    QColor m_normalColor = Qt::black;
    QColor m_pressedColor = Qt::black;
    QColor m_hoverColor = Qt::transparent;
    QString m_path;
    bool m_stretched = false;
    bool m_hovered = false;
};

// The web store's coin-balance box knows the same button by this name.
using MButton = MCButton;
