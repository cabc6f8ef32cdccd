#pragma once
// The full-screen picture view of an article: one picture at a time with a counter, a swipe
// pager and a bottom bar; it opens and closes with the tapped picture's flight. MyPictureView
// serves the reader window, PictureView the article viewer.

#include <QColor>
#include <QPoint>
#include <QStringList>
#include <QWidget>

class MyChildImg;
class MyImgAnimation;
class QLabel;
class QPushButton;
class QTimeLine;

class MyPictureView : public QWidget
{
    Q_OBJECT
public:
    explicit MyPictureView(QWidget *parent = nullptr);

    void setPictures(const QStringList &entries, int index);
    void refreshCurrent();
    void closeWithAnimation();

    int currentIndex() const { return m_currentIndex; }
    QString counterText() const;
    QLabel *bottomBar() const { return m_bottomBar; }
    MyChildImg *currentPane() const { return m_current; }
    MyImgAnimation *overlay() const { return m_overlay; }
    QTimeLine *pagerLine() const { return m_pagerLine; }
    QPushButton *downloadButton() const { return m_download; }

    // Copies the current picture to the user's pictures folder ("Tarvel-School"), never over
    // an existing file; returns the folder, empty when nothing was copied.
    QString savePicture() const;
    // The folder pictures are saved to; tests point it elsewhere.
    static void setSaveFolder(const QString &folder);
    static QString saveFolder();

signals:
    void quit_signals();

public slots:
    void rebound_slots(int value);
    void quit_slots();
    void anitionFilish_slots();
    void btnDownClick_slots();
    void btnForwarClick_slots() {}

protected:
    MyPictureView(QWidget *parent, bool readerTwin);
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void build();
    void prepareNeighbour(int x);
    void shiftTo(int x);
    void updateCounter();
    void showToast(const QString &text);

    const bool m_readerTwin;
    QColor m_background = Qt::transparent;
    QPoint m_press;
    bool m_pressed = false;
    bool m_moved = false;
    QTimeLine *m_pagerLine = nullptr;
    QStringList m_paths;
    QList<QPoint> m_starts;
    int m_currentIndex = 0;
    int m_neighbourIndex = -1;
    MyChildImg *m_paneA = nullptr;
    MyChildImg *m_paneB = nullptr;
    MyChildImg *m_current = nullptr;
    MyChildImg *m_neighbour = nullptr;
    MyImgAnimation *m_overlay = nullptr;
    QLabel *m_counter = nullptr;
    QLabel *m_bottomBar = nullptr;
    QPushButton *m_download = nullptr;
    QPushButton *m_forward = nullptr;
};

// The article viewer's twin: it leaves the focus and the keys to the viewer.
class PictureView : public MyPictureView
{
    Q_OBJECT
public:
    explicit PictureView(QWidget *parent = nullptr)
        : MyPictureView(parent, false)
    {
    }
};
