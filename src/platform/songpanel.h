#pragma once
// The calm panel the video window shows in place of a picture while a sound without a film
// plays: the song's picture when the caller gives one (else a drawn note), its title, and the
// current and next lines of its lyrics when there are any. Owned by PcVideoPlayer.

#include <QImage>
#include <QString>
#include <QWidget>

class SongPanel : public QWidget
{
    Q_OBJECT
public:
    explicit SongPanel(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const { return m_title; }
    void setPicture(const QImage &picture);
    bool hasPicture() const { return !m_picture.isNull(); }
    // The line sung now and the one after it (either may be empty).
    void setLyrics(const QString &current, const QString &next);
    QString currentLyric() const { return m_current; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    QImage m_picture;
    QString m_current;
    QString m_next;
};
