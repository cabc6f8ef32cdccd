#pragma once
// A picture placed by a reader layout: turns a spinner until its file is on disk, then shows
// the picture (a GIF plays once, and again whenever the view is repainted after it stopped),
// carries the link attached to the picture and reports a tap. Layouts pool and reuse views.

#include <QPixmap>
#include <QWidget>

class CvImgLabel;
class QMovie;
class QTimer;

// Kind of a picture file by its extension, lower-cased: "jpg" 0, "png" 1, "bmp" 2, "gif" 3,
// anything else 4.
int imageKindOf(const QString &path);
// What a tap on a picture with this link does: 2 flash, 3 video, 4 sound, 5 content JSON,
// 6 web page or any other link, 1 no link (full-screen pictures).
int linkKindOf(const QString &url);

class CvImgView : public QWidget
{
    Q_OBJECT
public:
    // imageMode: taps on pictures without a link count only when set (g_contImageMode).
    explicit CvImgView(int imageMode, QWidget *parent = nullptr);

    void setUrl(const QString &url);
    // Shows the file at path; a missing file keeps the spinner turning.
    void setPicture(const QString &path);
    void setLink(const QString &url);
    // The download failed: the spinner stops and the grey placeholder shows.
    void showFailed();
    // Empties the view; full also forgets URL and link and shrinks the view to 1 x 1.
    void reset(bool full);
    void setMargin(int margin);

    QString url() const { return m_url; }
    int linkKind() const { return m_linkKind; }
    QString linkUrl() const { return m_linkUrl; }
    QString path() const { return m_path; }
    int imageKind() const { return m_imageKind; }
    bool hasPicture() const { return m_hasPicture; }
    bool isSpinning() const;
    // The label's top-left corner in the view's parent (inContent) or in the view.
    QPoint picturePos(bool inContent) const;
    CvImgLabel *label() const { return m_label; }
    QMovie *movie() const { return m_movie; }

    static constexpr int spinIntervalMs = 45;
    // A picture of more pixels than this (a few bytes of a compressed file can claim any size)
    // is read scaled down to fit maxPictureSide, so one picture cannot exhaust the memory.
    static constexpr qint64 maxPicturePixels = 4096 * 4096;
    static constexpr int maxPictureSide = 4096;
    static QPixmap loadBounded(const QString &path);

signals:
    void clicked_signals();

public slots:
    void frameChanged_sltos(int frame);
    void loadingTimeout_slots();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void clearPicture();
    void placeLabel();

    CvImgLabel *m_label;
    QMovie *m_movie = nullptr;
    QTimer *m_spinTimer;
    int m_margin = 0;
    QString m_url;
    QString m_linkUrl;
    QString m_path;
    int m_imageKind = 4;
    int m_linkKind = 1;
    bool m_imageMode;
    bool m_hasPicture = false;
    bool m_spinTick = false;
    int m_spinAngle = 0;
    QPixmap m_spinPixmap;
    // The GIF has just stopped on its last frame: the repaint this causes does not replay it.
    bool m_movieJustEnded = false;
};
