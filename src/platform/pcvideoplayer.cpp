/*
 * Plays one film or sound through Phonon and shows its lyrics in step. play() clears the last
 * song's lines, requests the lyrics and starts the media; ticks of the MediaClock then drive
 * showPosition(), which picks the line for the label and the song panel. State, position and
 * pausing go through the clock, because it can carry a sound on after the back end has ended it.
 * Lyrics arrive after play() has returned, so a reply is matched against m_lyricsUrl before use.
 */
#include "pcvideoplayer.h"

#include "mediaclock.h"
#include "mediaoutput.h"
#include "songpanel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSlider>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <phonon/AudioOutput>
#include <phonon/MediaObject>
#include <phonon/SeekSlider>
#include <phonon/VideoWidget>

#include <algorithm>

namespace {

// Lyrics files are a few kilobytes; anything far larger is not one and is not read.
const qint64 kMaxLyricsBytes = 256 * 1024;

// Sizes in pixels at the design size of the screen; %1 is the font size, %2 the corner radius,
// %3 and %4 the padding.
const char *const kButtonStyle =
    "QPushButton{color:white;background:rgba(255,255,255,40);border:2px solid rgba(255,255,255,120);"
    "border-radius:%2px;padding:%3px %4px;font-size:%1px;}"
    "QPushButton:pressed{background:rgba(255,179,71,160);}";

const int kDesignWidth = 1200;
const int kDesignHeight = 720;

// Truncates but never goes below 1: scaled(15, 1.5) is 22, and scaled(4, 0.2) is 1, not 0.
int scaled(int designPixels, double scale)
{
    return std::max(1, int(designPixels * scale));
}

} // namespace

// The layout, stage and buttons must exist before the first updateButton(), applyScale() and
// showStage() calls, which use them. Without controls the buttons and the slider stay null, so
// later code tests them.
PcVideoPlayer::PcVideoPlayer(bool withControls, QWidget *parent)
    : QWidget(parent)
    , m_media(new Phonon::MediaObject(this))
    , m_video(new Phonon::VideoWidget(this))
    , m_audio(createMediaAudioOutput(Phonon::VideoCategory, this))
    , m_lyricLabel(new QLabel(this))
    , m_stage(new QStackedWidget(this))
    , m_panel(new SongPanel(this))
{
    setObjectName(QStringLiteral("pcVideoPlayer"));
    setWindowTitle(tr("Video"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(24, 28, 44));
    setPalette(pal);
    // Its own size and place come when it is first shown (placeOverOpener), unless its owner
    // gives it a geometry first.
    resize(m_designSize);
    // resize() sets this flag itself; it is cleared so that showEvent() can take a set flag as
    // geometry chosen by the owner.
    setAttribute(Qt::WA_Resized, false);

    Phonon::createPath(m_media, m_video);
    Phonon::createPath(m_media, m_audio);
    m_media->setTickInterval(200);

    m_lyricLabel->setObjectName(QStringLiteral("lyricLabel"));
    m_lyricLabel->setTextFormat(Qt::PlainText);
    m_lyricLabel->setAlignment(Qt::AlignCenter);
    m_lyricLabel->hide();
    // The film, or the song panel while the source has no film.
    m_stage->setObjectName(QStringLiteral("videoStage"));
    m_stage->addWidget(m_panel);
    m_stage->addWidget(m_video);

    auto *column = new QVBoxLayout(this);
    column->addWidget(m_stage, 1);
    column->addWidget(m_lyricLabel);
    if (withControls) {
        auto *row = new QHBoxLayout;
        m_playButton = new QPushButton(this);
        m_playButton->setObjectName(QStringLiteral("playPauseButton"));
        // Without focus the button leaves the Space key to keyReleaseEvent(), which toggles the
        // pause itself.
        m_playButton->setFocusPolicy(Qt::NoFocus);
        connect(m_playButton, &QPushButton::clicked, this, &PcVideoPlayer::togglePause);
        m_slider = new Phonon::SeekSlider(m_media, this);
        m_slider->setObjectName(QStringLiteral("positionSlider"));
        m_slider->setIconVisible(false);
        m_closeButton = new QPushButton(tr("Close"), this);
        m_closeButton->setObjectName(QStringLiteral("closeButton"));
        m_closeButton->setFocusPolicy(Qt::NoFocus);
        connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
        row->addWidget(m_playButton);
        row->addWidget(m_slider, 1);
        row->addWidget(m_closeButton);
        column->addLayout(row);
    }
    updateButton();
    applyScale(1.0);
    showStage();

    MediaClock *clock = MediaClock::of(m_media);
    connect(clock, &MediaClock::tick, this, &PcVideoPlayer::showPosition);
    connect(m_media, &Phonon::MediaObject::stateChanged, this, &PcVideoPlayer::updateButton);
    connect(clock, &MediaClock::stateChanged, this, &PcVideoPlayer::updateButton);
    connect(clock, &MediaClock::finished, this, &PcVideoPlayer::finished_signals);
    connect(m_media, &Phonon::MediaObject::hasVideoChanged, this, &PcVideoPlayer::showStage);
}

PcVideoPlayer::~PcVideoPlayer()
{
    // Stops playback while the media object, a child of this widget, still exists; the base
    // destructor deletes the children.
    MediaClock::of(m_media)->stop();
}

void PcVideoPlayer::setVideoNotesInfo(const QString &videoId, const QString &userId, const QString &extra,
                                      const QString &notesDir, const QString &language)
{
    m_videoId = videoId;
    m_notesUserId = userId;
    m_notesExtra = extra;
    m_notesDir = notesDir;
    m_notesLanguage = language;
}

// May come before or after play(), since both work out the panel title anew. The title stays for
// later sources until it is set again; an empty one falls back to the file name.
void PcVideoPlayer::setSongInfo(const QString &title, const QImage &picture)
{
    m_songTitle = title;
    m_panel->setPicture(picture);
    m_panel->setTitle(panelTitle());
}

QString PcVideoPlayer::panelTitle() const
{
    if (!m_songTitle.isEmpty())
        return m_songTitle;
    const QUrl address(m_url);
    // A one-letter scheme is taken as a drive: "C:/songs/tune.mp3" parses with the scheme "c", so
    // the whole text is used as a path and gives "tune". For a web address path() drops the query.
    const QString path = address.isValid() && !address.scheme().isEmpty() && address.scheme().size() > 1
                             ? address.path()
                             : m_url;
    const QString name = QFileInfo(path).completeBaseName();
    // Files named by a service id say nothing to the pupil.
    static const QRegularExpression number(QStringLiteral("^[0-9_\\-]*$"));
    return number.match(name).hasMatch() ? tr("Now playing") : name;
}

bool PcVideoPlayer::showsSongPanel() const
{
    return m_stage->currentWidget() == m_panel;
}

// Runs again on hasVideoChanged, as the back end may find the film only after loading has begun;
// until then the panel stands in its place.
void PcVideoPlayer::showStage()
{
    const bool film = m_media->hasVideo();
    m_stage->setCurrentWidget(film ? static_cast<QWidget *>(m_video) : m_panel);
    // The panel shows the lyrics itself; under a film they run in their own line.
    m_lyricLabel->setVisible(film && !m_lyricsUrl.isEmpty());
}

// m_lyricsUrl must be set before loadLyrics(), whose reply is compared with it, and before
// showStage(), which reads it. The old lines are cleared first, so they do not run along with the
// new source while its lyrics load or when it has none.
void PcVideoPlayer::play(const QString &url, const QString &lyricsUrl)
{
    m_url = url;
    m_lyricsUrl = lyricsUrl;
    m_lyrics.clear();
    m_lyricLabel->clear();
    m_panel->setLyrics(QString(), QString());
    m_panel->setTitle(panelTitle());
    if (!lyricsUrl.isEmpty())
        loadLyrics(lyricsUrl);
    m_media->setCurrentSource(mediaSourceOf(url));
    showStage();
    m_media->play();
}

QRect PcVideoPlayer::placement(const QSize &designSize, const QRect &opener, const QRect &screen)
{
    // On a 1920 x 1080 screen this is min(1.6, 1.5) = 1.5, so a design size of 800 x 520 becomes
    // 1200 x 780.
    const double scale = std::min(double(screen.width()) / kDesignWidth, double(screen.height()) / kDesignHeight);
    QSize size(int(designSize.width() * scale), int(designSize.height() * scale));
    size = size.boundedTo(screen.size()).expandedTo(QSize(1, 1));
    QRect place(QPoint(0, 0), size);
    place.moveCenter(opener.isValid() ? opener.center() : screen.center());
    // Kept on the screen, however near its edge the opener stands.
    place.moveLeft(std::max(screen.left(), std::min(place.left(), screen.right() + 1 - size.width())));
    // QRect::bottom() is top + height - 1, hence the + 1: for a height of 780 on a 1080 screen
    // starting at 0, the top is at most 1079 + 1 - 780 = 300.
    place.moveTop(std::max(screen.top(), std::min(place.top(), screen.bottom() + 1 - size.height())));
    return place;
}

void PcVideoPlayer::showEvent(QShowEvent *event)
{
    // placeOverOpener() sets both flags through setGeometry(), so it runs once: a window hidden
    // and shown again keeps its place. A player embedded in another widget is not placed here.
    if (isWindow() && !testAttribute(Qt::WA_Moved) && !testAttribute(Qt::WA_Resized))
        placeOverOpener();
    QWidget::showEvent(event);
}

void PcVideoPlayer::placeOverOpener()
{
    // The window that opened this one: its parent's, else the one the pupil was using.
    QWidget *opener = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    // The active window may be this one, and a hidden opener is no guide; either way the window is
    // centred on the primary screen.
    if (opener == this || (opener && !opener->isVisible()))
        opener = nullptr;
    const QScreen *screen = opener ? opener->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, kDesignWidth, kDesignHeight);
    const QRect place = placement(m_designSize, opener ? opener->frameGeometry() : QRect(), area);
    applyScale(std::min(double(area.width()) / kDesignWidth, double(area.height()) / kDesignHeight));
    setGeometry(place);
}

// Uses the same factor as placement(), so text and margins grow with the window. A window that
// keeps its owner's geometry stays at the 1.0 set by the constructor.
void PcVideoPlayer::applyScale(double scale)
{
    const QString buttons = QString::fromLatin1(kButtonStyle)
                                .arg(scaled(15, scale))
                                .arg(scaled(16, scale))
                                .arg(scaled(4, scale))
                                .arg(scaled(18, scale));
    if (m_playButton)
        m_playButton->setStyleSheet(buttons);
    if (m_closeButton)
        m_closeButton->setStyleSheet(buttons);
    m_lyricLabel->setStyleSheet(QStringLiteral("color:#ffd27a;font-size:%1px;").arg(scaled(18, scale)));
    const int margin = scaled(8, scale);
    layout()->setContentsMargins(margin, margin, margin, margin);
}

void PcVideoPlayer::stop()
{
    MediaClock::of(m_media)->stop();
}

void PcVideoPlayer::togglePause()
{
    MediaClock *clock = MediaClock::of(m_media);
    if (clock->isPlaying()) {
        clock->pause();
        return;
    }
    // A source that stands at its end is rewound first, so that the button plays it again. The
    // test of totalTime() keeps an unknown length from counting as an end, and a sound the clock
    // carries is not rewound.
    if (!clock->isCarrying() && m_media->totalTime() > 0 && m_media->currentTime() >= m_media->totalTime())
        m_media->seek(0);
    clock->play();
}

Phonon::State PcVideoPlayer::state() const
{
    return MediaClock::of(m_media)->state();
}

qint64 PcVideoPlayer::position() const
{
    return MediaClock::of(m_media)->position();
}

// With lines at 1000 and 2000 ms, 999 gives an empty text, 1999 the first line and 2000 the
// second. Of several lines with the same time the last one wins.
QString PcVideoPlayer::lyricAt(qint64 positionMs) const
{
    // The last line that has started: lines are in time order.
    auto after = std::upper_bound(m_lyrics.cbegin(), m_lyrics.cend(), positionMs,
                                  [](qint64 pos, const LyricLine &line) { return pos < line.first; });
    if (after == m_lyrics.cbegin())
        return QString();
    return std::prev(after)->second;
}

QString PcVideoPlayer::shownLyric() const
{
    return m_lyricLabel->text();
}

QList<PcVideoPlayer::LyricLine> PcVideoPlayer::parseLrc(const QByteArray &text)
{
    // Each line is read once from left to right: its time tags, then its words.
    static const QRegularExpression tag(QStringLiteral("\\[(\\d{1,3}):(\\d{1,2})(?:[.:](\\d{1,3}))?\\]"));
    QList<LyricLine> lines;
    const QString all = QString::fromUtf8(text);
    QList<qint64> times;
    int start = 0;
    while (start <= all.size()) {
        int end = start;
        while (end < all.size() && all.at(end) != QLatin1Char('\n') && all.at(end) != QLatin1Char('\r'))
            ++end;
        const QString row = all.mid(start, end - start);
        times.clear();
        int at = 0;
        QRegularExpressionMatch m;
        // A tag counts only at the start of the row or right after another tag: "[00:10][00:40]la"
        // gives two times, while a row starting with "[ar:x]" gives none.
        while ((m = tag.match(row, at, QRegularExpression::NormalMatch,
                              QRegularExpression::AnchoredMatchOption)).hasMatch()) {
            const QStringRef fraction = m.capturedRef(3);
            qint64 ms = m.capturedRef(1).toLongLong() * 60000 + m.capturedRef(2).toLongLong() * 1000;
            // The fraction is decimal, so .5, .50 and .500 each add 500 ms; "[01:02.5]" gives
            // 60000 + 2000 + 500 = 62500.
            if (!fraction.isEmpty())
                ms += fraction.toLongLong() * (fraction.size() == 1 ? 100 : fraction.size() == 2 ? 10 : 1);
            times << ms;
            at = m.capturedEnd();
        }
        if (!times.isEmpty()) {
            // Empty words are kept: such a line blanks the shown lyric from its time on.
            const QString words = row.mid(at).trimmed();
            for (qint64 ms : qAsConst(times))
                lines.append(LyricLine(ms, words));
        }
        // "\r\n" ends one line.
        if (end + 1 < all.size() && all.at(end) == QLatin1Char('\r') && all.at(end + 1) == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
    // Rows with several tags give times out of order, while lyricAt() and showPosition() need
    // sorted lines for their binary search. The stable sort keeps the file's order among equal
    // times.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const LyricLine &a, const LyricLine &b) { return a.first < b.first; });
    return lines;
}

void PcVideoPlayer::loadLyrics(const QString &url)
{
    const QUrl address(url);
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        if (address.host().isEmpty())
            return;
        if (!m_network)
            m_network = new QNetworkAccessManager(this);
        QNetworkRequest request(address);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        // The body as sent: the network layer would otherwise inflate a compressed one whole,
        // before the size check below sees a byte of it.
        request.setRawHeader("Accept-Encoding", "identity");
        QNetworkReply *reply = m_network->get(request);
        connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
            reply->deleteLater();
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // play() may have moved on to other lyrics meanwhile; a late reply would put the wrong
            // words under the new song.
            if (url != m_lyricsUrl || reply->error() != QNetworkReply::NoError || status >= 400)
                return;
            const QByteArray text = reply->read(kMaxLyricsBytes + 1);
            if (text.size() > kMaxLyricsBytes)
                return;
            setLyricsText(text);
        });
        // A body larger than any lyrics file is not waited for.
        connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
            // total is -1 when the server states no length, so the received bytes are checked too.
            // abort() leads to finished(), where the reply is deleted and its error ends the
            // handling.
            if (received > kMaxLyricsBytes || total > kMaxLyricsBytes)
                reply->abort();
        });
        return;
    }
    // Lyrics addresses come from the services: anything but a web address (a local path,
    // file:, data:) is not read.
}

void PcVideoPlayer::setLyricsText(const QByteArray &text)
{
    m_lyrics = parseLrc(text);
    // Shows the current line at once instead of waiting for the next tick.
    showPosition(position());
}

void PcVideoPlayer::showPosition(qint64 positionMs)
{
    // The slider follows the media object by itself, except while the clock carries a sound
    // the back end has already ended: then it is moved here, without seeking.
    if (m_slider && MediaClock::of(m_media)->isCarrying()) {
        if (auto *bar = m_slider->findChild<QSlider *>()) {
            const QSignalBlocker quiet(bar);
            // The maximum goes first, since QSlider cuts a value to its range. Times are 64-bit
            // and the slider takes int, hence the cap at INT_MAX.
            bar->setMaximum(int(qMin<qint64>(m_media->totalTime(), INT_MAX)));
            bar->setValue(int(qMin<qint64>(positionMs, INT_MAX)));
        }
    }
    if (m_lyrics.isEmpty())
        return;
    m_lyricLabel->setText(lyricAt(positionMs));
    // The next line too, for the song panel: the first line that starts later.
    auto after = std::upper_bound(m_lyrics.cbegin(), m_lyrics.cend(), positionMs,
                                  [](qint64 pos, const LyricLine &line) { return pos < line.first; });
    // With "a" at 1000 and "b" at 2000 ms, position 500 passes an empty text and "a", 1500 passes
    // "a" and "b", and 2500 passes "b" and an empty text.
    m_panel->setLyrics(m_lyricLabel->text(), after != m_lyrics.cend() ? after->second : QString());
}

void PcVideoPlayer::updateButton()
{
    if (!m_playButton)
        return;
    const bool playing = MediaClock::of(m_media)->isPlaying();
    m_playButton->setText(playing ? tr("Pause") : tr("Play"));
}

// m_closing is set before the signal goes out, so a close() called from a connected slot does not
// emit again; close_signals() comes at most once in the life of the window, even if it is shown
// and closed again.
void PcVideoPlayer::closeEvent(QCloseEvent *event)
{
    MediaClock::of(m_media)->stop();
    QWidget::closeEvent(event);
    if (!m_closing) {
        m_closing = true;
        emit close_signals();
    }
}

// Escape and Back go through close() and so through closeEvent(), which stops playback and tells
// the owner just as the Close button does.
void PcVideoPlayer::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        close();
        return;
    }
    if (event->key() == Qt::Key_Space) {
        togglePause();
        return;
    }
    QWidget::keyReleaseEvent(event);
}
