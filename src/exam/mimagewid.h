#pragma once
// The label inside a question's picture or media element (MImageView): shows a still picture or
// an animated GIF, turns a spinner while a download is awaited, draws the play/pause overlay or
// the "Click to view" caption, and reports a tap (a press that did not drag) as a click.

#include <QBasicTimer>
#include <QLabel>
#include <QPixmap>
#include <QString>

class QMovie;

class MImageWid : public QLabel
{
    Q_OBJECT
public:
    // 0 playing (pause icon), 1 audio stopped by a tap, 2 ready to play, 3 link, 4 plain picture.
    enum Mode { Playing = 0, Stopped = 1, Ready = 2, Link = 3, Plain = 4 };

    explicit MImageWid(QWidget *parent = nullptr);

    void setMode(int mode);
    int mode() const { return m_mode; }
    // Shows the file: an animation for a GIF, a still picture otherwise, "load faild" when it
    // cannot be read. Ends a running spinner.
    void loadPicture(const QString &file);
    // The reader's format for the file: automatic detection first, then "jpg", "png", "bmp",
    // "gif" for a file that exists; empty when nothing reads it.
    static QString probeFormat(const QString &file);
    void loadLoadingImage();

    void startLoading();
    void stopLoading();
    bool isLoading() const { return m_loading; }
    bool hasPicture() const;
    bool isAnimated() const;

    void setClickable(bool on) { m_clickable = on; }
    bool isClickable() const { return m_clickable; }
    void setCentreText(const QString &text);
    QString centreText() const { return m_centreText; }
    QString caption() const { return m_caption; }
    bool hasIcon() const { return !m_icon.isNull(); }
    int angle() const { return m_angle; }

signals:
    void clicked_signals();

public slots:
    void frameChanged_sltos(int frame);

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void drawIcon(QPainter &painter);
    void drawCentred(QPainter &painter, const QString &text, int baseline, bool underline);

    int m_mode = Plain;
    QMovie *m_movie = nullptr;
    QBasicTimer m_spinner;
    int m_angle = 0;
    bool m_loading = false;
    bool m_pressed = false;
    bool m_moved = false;
    bool m_clickable = false;
    int m_pressX = 0;
    int m_pressY = 0;
    QPixmap m_spinnerPicture;
    QPixmap m_icon;
    QString m_centreText;
    QString m_caption;
};
