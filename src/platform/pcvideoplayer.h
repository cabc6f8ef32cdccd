#pragma once
// The platform's video window: the picture, a play/pause button, the position slider, a close
// button and, when a lyrics file is given, its current line under the picture. The content
// facade makes one top-level window and keeps it until it closes; closing (the button, Escape
// or the window's own close) emits close_signals() and the owner deletes it.

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include <phonon/phononnamespace.h>

class QLabel;
class QNetworkAccessManager;
class QPushButton;

namespace Phonon {
class AudioOutput;
class MediaObject;
class SeekSlider;
class VideoWidget;
}

class PcVideoPlayer : public QWidget
{
    Q_OBJECT
public:
    // One timed lyrics line: milliseconds from the start and the text.
    using LyricLine = QPair<qint64, QString>;

    // withControls false hides the button row (a bare picture, as for a background clip).
    PcVideoPlayer(bool withControls, QWidget *parent);
    ~PcVideoPlayer() override;

    // Where the player may keep stills and notes of its videos.
    void setDefDir(const QString &dir) { m_defDir = dir; }
    QString defDir() const { return m_defDir; }
    // The video and pupil that notes taken while watching are filed under.
    void setVideoNotesInfo(const QString &videoId, const QString &userId, const QString &extra,
                           const QString &notesDir, const QString &language);
    QString videoId() const { return m_videoId; }
    QString notesUserId() const { return m_notesUserId; }
    QString notesDir() const { return m_notesDir; }
    QString notesLanguage() const { return m_notesLanguage; }

    // Plays a web address or a local file; lyricsUrl (a web address, may be empty) is an LRC
    // file whose lines follow the position. Lyrics over 256 KB are not read.
    void play(const QString &url, const QString &lyricsUrl = QString());
    void stop();
    void togglePause();

    QString currentUrl() const { return m_url; }
    QString lyricsUrl() const { return m_lyricsUrl; }
    QList<LyricLine> lyrics() const { return m_lyrics; }
    // The lyrics line shown at a position (empty before the first line).
    QString lyricAt(qint64 positionMs) const;
    QString shownLyric() const;
    Phonon::State state() const;
    qint64 position() const;
    Phonon::MediaObject *mediaObject() const { return m_media; }
    Phonon::VideoWidget *videoWidget() const { return m_video; }

    // The lines of an LRC text in time order: "[mm:ss.xx]text", several time tags per line
    // allowed; tags that are not times ("[ar:...]") and untimed lines are skipped. One pass
    // over the text.
    static QList<LyricLine> parseLrc(const QByteArray &text);

signals:
    void close_signals();
    // The video played to its end.
    void finished_signals();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void loadLyrics(const QString &url);
    void setLyricsText(const QByteArray &text);
    void showPosition(qint64 positionMs);
    void updateButton();

    Phonon::MediaObject *m_media;
    Phonon::VideoWidget *m_video;
    Phonon::AudioOutput *m_audio;
    Phonon::SeekSlider *m_slider = nullptr;
    QPushButton *m_playButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QLabel *m_lyricLabel;
    QNetworkAccessManager *m_network = nullptr;
    QString m_defDir;
    QString m_videoId;
    QString m_notesUserId;
    QString m_notesExtra;
    QString m_notesDir;
    QString m_notesLanguage;
    QString m_url;
    QString m_lyricsUrl;
    QList<LyricLine> m_lyrics;
    bool m_closing = false;
};
