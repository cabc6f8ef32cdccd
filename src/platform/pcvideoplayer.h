#pragma once
// The platform's video window: the picture, a play/pause button, the position slider, a close
// button and, when a lyrics file is given, its current line under the picture. A sound without
// a film shows a calm song panel instead of the picture (the song's picture or a drawn note,
// its title and its lyrics). The window opens centred over the window that opened it, at its
// design size scaled with the screen as the client's pages are. The content facade makes one
// top-level window and keeps it until it closes; closing (the button, Escape or the window's
// own close) emits close_signals() and the owner deletes it.

#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include <phonon/phononnamespace.h>

class QLabel;
class QNetworkAccessManager;
class QPushButton;
class QStackedWidget;
class SongPanel;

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

    // The window's size on a screen of the design size, 1200 x 720 (800 x 520 unless set); it
    // opens at this size scaled with its screen. Set before the window is first shown; a
    // window given its geometry by its owner keeps that geometry.
    void setDesignSize(const QSize &size) { m_designSize = size; }
    QSize designSize() const { return m_designSize; }
    // Where a window of designSize opens: scaled by the smaller of screen width / 1200 and
    // height / 720, centred over the opener's frame (over the screen when opener is not
    // valid) and kept inside the screen.
    static QRect placement(const QSize &designSize, const QRect &opener, const QRect &screen);

    // The song's title and picture for the song panel; without them the panel shows the
    // file's name (or "Now playing" for a bare number) and a drawn note.
    void setSongInfo(const QString &title, const QImage &picture);
    // True while the panel stands where the film would be: the source has no film (yet).
    bool showsSongPanel() const;
    SongPanel *songPanel() const { return m_panel; }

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
    void showEvent(QShowEvent *event) override;

private:
    void placeOverOpener();
    void applyScale(double scale);
    void showStage();
    QString panelTitle() const;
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
    QStackedWidget *m_stage;
    SongPanel *m_panel;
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
    QSize m_designSize{800, 520};
    QString m_songTitle;
    bool m_closing = false;
};
