#include "pcvideoplayer.h"

#include "mediaclock.h"
#include "mediaoutput.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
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

const char *const kButtonStyle =
    "QPushButton{color:white;background:rgba(255,255,255,40);border:2px solid rgba(255,255,255,120);"
    "border-radius:16px;padding:4px 18px;font-size:15px;}"
    "QPushButton:pressed{background:rgba(255,179,71,160);}";

} // namespace

PcVideoPlayer::PcVideoPlayer(bool withControls, QWidget *parent)
    : QWidget(parent)
    , m_media(new Phonon::MediaObject(this))
    , m_video(new Phonon::VideoWidget(this))
    , m_audio(createMediaAudioOutput(Phonon::VideoCategory, this))
    , m_lyricLabel(new QLabel(this))
{
    setObjectName(QStringLiteral("pcVideoPlayer"));
    setWindowTitle(tr("Video"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(24, 28, 44));
    setPalette(pal);
    resize(800, 520);

    Phonon::createPath(m_media, m_video);
    Phonon::createPath(m_media, m_audio);
    m_media->setTickInterval(200);

    m_lyricLabel->setObjectName(QStringLiteral("lyricLabel"));
    m_lyricLabel->setTextFormat(Qt::PlainText);
    m_lyricLabel->setAlignment(Qt::AlignCenter);
    m_lyricLabel->setStyleSheet(QStringLiteral("color:#ffd27a;font-size:18px;"));
    m_lyricLabel->hide();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->addWidget(m_video, 1);
    column->addWidget(m_lyricLabel);
    if (withControls) {
        auto *row = new QHBoxLayout;
        m_playButton = new QPushButton(this);
        m_playButton->setObjectName(QStringLiteral("playPauseButton"));
        m_playButton->setStyleSheet(QLatin1String(kButtonStyle));
        m_playButton->setFocusPolicy(Qt::NoFocus);
        connect(m_playButton, &QPushButton::clicked, this, &PcVideoPlayer::togglePause);
        m_slider = new Phonon::SeekSlider(m_media, this);
        m_slider->setObjectName(QStringLiteral("positionSlider"));
        m_slider->setIconVisible(false);
        m_closeButton = new QPushButton(tr("Close"), this);
        m_closeButton->setObjectName(QStringLiteral("closeButton"));
        m_closeButton->setStyleSheet(QLatin1String(kButtonStyle));
        m_closeButton->setFocusPolicy(Qt::NoFocus);
        connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
        row->addWidget(m_playButton);
        row->addWidget(m_slider, 1);
        row->addWidget(m_closeButton);
        column->addLayout(row);
    }
    updateButton();

    MediaClock *clock = MediaClock::of(m_media);
    connect(clock, &MediaClock::tick, this, &PcVideoPlayer::showPosition);
    connect(m_media, &Phonon::MediaObject::stateChanged, this, &PcVideoPlayer::updateButton);
    connect(clock, &MediaClock::stateChanged, this, &PcVideoPlayer::updateButton);
    connect(clock, &MediaClock::finished, this, &PcVideoPlayer::finished_signals);
}

PcVideoPlayer::~PcVideoPlayer()
{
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

void PcVideoPlayer::play(const QString &url, const QString &lyricsUrl)
{
    m_url = url;
    m_lyricsUrl = lyricsUrl;
    m_lyrics.clear();
    m_lyricLabel->clear();
    m_lyricLabel->setVisible(!lyricsUrl.isEmpty());
    if (!lyricsUrl.isEmpty())
        loadLyrics(lyricsUrl);
    m_media->setCurrentSource(mediaSourceOf(url));
    m_media->play();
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
        while ((m = tag.match(row, at, QRegularExpression::NormalMatch,
                              QRegularExpression::AnchoredMatchOption)).hasMatch()) {
            const QStringRef fraction = m.capturedRef(3);
            qint64 ms = m.capturedRef(1).toLongLong() * 60000 + m.capturedRef(2).toLongLong() * 1000;
            if (!fraction.isEmpty())
                ms += fraction.toLongLong() * (fraction.size() == 1 ? 100 : fraction.size() == 2 ? 10 : 1);
            times << ms;
            at = m.capturedEnd();
        }
        if (!times.isEmpty()) {
            const QString words = row.mid(at).trimmed();
            for (qint64 ms : qAsConst(times))
                lines.append(LyricLine(ms, words));
        }
        // "\r\n" ends one line.
        if (end + 1 < all.size() && all.at(end) == QLatin1Char('\r') && all.at(end + 1) == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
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
        QNetworkReply *reply = m_network->get(request);
        connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
            reply->deleteLater();
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (url != m_lyricsUrl || reply->error() != QNetworkReply::NoError || status >= 400)
                return;
            const QByteArray text = reply->read(kMaxLyricsBytes + 1);
            if (text.size() > kMaxLyricsBytes)
                return;
            setLyricsText(text);
        });
        // A body larger than any lyrics file is not waited for.
        connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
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
    showPosition(position());
}

void PcVideoPlayer::showPosition(qint64 positionMs)
{
    // The slider follows the media object by itself, except while the clock carries a sound
    // the back end has already ended: then it is moved here, without seeking.
    if (m_slider && MediaClock::of(m_media)->isCarrying()) {
        if (auto *bar = m_slider->findChild<QSlider *>()) {
            const QSignalBlocker quiet(bar);
            bar->setMaximum(int(qMin<qint64>(m_media->totalTime(), INT_MAX)));
            bar->setValue(int(qMin<qint64>(positionMs, INT_MAX)));
        }
    }
    if (!m_lyrics.isEmpty())
        m_lyricLabel->setText(lyricAt(positionMs));
}

void PcVideoPlayer::updateButton()
{
    if (!m_playButton)
        return;
    const bool playing = MediaClock::of(m_media)->isPlaying();
    m_playButton->setText(playing ? tr("Pause") : tr("Play"));
}

void PcVideoPlayer::closeEvent(QCloseEvent *event)
{
    MediaClock::of(m_media)->stop();
    QWidget::closeEvent(event);
    if (!m_closing) {
        m_closing = true;
        emit close_signals();
    }
}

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
