/*
 * Shows one picture or media element of a question through a single label widget. A local source
 * is shown straight from the resource folder; a remote one comes from the cache, or a signal asks
 * the owner to fetch it. The picture address, the file on show, the media address and the shrunk
 * flag together decide whether a tap does anything and what: open the picture whole, ask for the
 * download again, or play the media. Code that changes one of these has to recompute the clickable
 * state afterwards.
 */
#include "mimageview.h"

#include "mimagewid.h"
#include "mnotifier.h"
#include "mplatformplugin.h"
#include "practicedatamag.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSet>
#include <QImageReader>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {
bool isRemote(const QString &source)
{
    return source.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || source.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// The keys pressed in the picture viewer are the viewer's: their releases, which may come once
// it has closed (Escape closes it on its press), never reach the exam under it, where Escape
// asks to leave. Lives until the viewer has closed and every such key is released.
class ViewerKeys : public QObject
{
public:
    // Filtering the application object sees key events before their receivers do, so this has to
    // exist before the viewer opens.
    ViewerKeys() { qApp->installEventFilter(this); }

    void viewerClosed()
    {
        // With a key still held, deletion is left to eventFilter at the last release. Escape, for
        // example: its press closes the viewer, the set still holds it, and its release empties
        // the set.
        m_closed = true;
        if (m_pressed.isEmpty())
            deleteLater();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // A held key may repeat as release and press pairs; counting those would drop it from the
        // set while it is still down.
        if (key->isAutoRepeat())
            return false;
        if (event->type() == QEvent::KeyPress) {
            const QDialog *viewer = MPlatformPlugin::getInstance()->pictureViewer();
            const auto *widget = qobject_cast<QWidget *>(watched);
            if (!m_closed && viewer && widget && (widget == viewer || viewer->isAncestorOf(widget)))
                m_pressed.insert(key->key());
            return false;
        }
        // A key pressed before the viewer opened is not in the set, so its release goes on to its
        // receiver.
        if (!m_pressed.remove(key->key()))
            return false;
        if (m_closed && m_pressed.isEmpty())
            deleteLater();
        return true;
    }

private:
    QSet<int> m_pressed;
    bool m_closed = false;
};

bool containsAny(const QString &text, std::initializer_list<const char *> parts)
{
    for (const char *part : parts)
        if (text.contains(QLatin1String(part)))
            return true;
    return false;
}
} // namespace

MImageView::MImageView(const QString &resourceFolder, QWidget *parent)
    : QWidget(parent), d(new MImageViewPrivate)
{
    d->resourceFolder = resourceFolder;
    d->label = new MImageWid(this);
    connect(d->label, &MImageWid::clicked_signals, this, &MImageView::clicked_slots);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->label);
    if (MNotifier *notifier = MPlatformPlugin::getInstance()->getNotifier())
        connect(notifier, &MNotifier::eMediaPlayerCompleted, this, &MImageView::mediaPlayCompleted);
}

MImageView::~MImageView()
{
    delete d;
}

QString MImageView::cacheFile(const QString &folder, const QString &url)
{
    return PracticeDataMag::pictureFileIn(folder, url);
}

bool MImageView::isInsideFolder(const QString &file, const QString &folder)
{
    // Canonical paths have links and ".." resolved, so neither can lead out of the folder; a
    // missing file or folder gives an empty path and is refused.
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString path = QFileInfo(file).canonicalFilePath();
    if (root.isEmpty() || path.isEmpty())
        return false;
    // The added slash keeps a sibling with the same beginning out: with root "/res/q1",
    // "/res/q10/a.png" does not match.
    return path.startsWith(root + QLatin1Char('/'));
}

void MImageView::setPictureUrl(const QString &source)
{
    if (source.isEmpty())
        return;
    if (!isRemote(source)) {
        d->label->stopLoading();
        // Question HTML names the file: only what lies in the resource folder is shown.
        const QString file = QFileInfo(source).isRelative() && !d->resourceFolder.isEmpty()
            ? QDir(d->resourceFolder).filePath(source) : source;
        if (QFileInfo(file).isFile() && isInsideFolder(file, d->resourceFolder))
            showFile(file);
        else
            d->label->setCentreText(tr("load faild"));
        updateClickable();
        return;
    }
    // Kept before the cache lookup because both the download request and a later retry by tap use
    // it.
    d->pictureUrl = source;
    const QString cached = cacheFile(d->resourceFolder, source);
    if (!cached.isEmpty() && QFileInfo(cached).isFile()) {
        d->label->stopLoading();
        showFile(cached);
        return;
    }
    askForDownload();
}

void MImageView::showFile(const QString &file)
{
    d->localFile = file;
    d->label->loadPicture(file);
    updateClickable();
}

// A media element takes taps; so does a remote picture whose download failed, to ask again,
// and a picture shown smaller than whole, to open it whole.
void MImageView::updateClickable()
{
    d->label->setClickable(!d->mediaUrl.isEmpty()
                           || (!d->pictureUrl.isEmpty() && d->localFile.isEmpty() && !d->label->hasPicture())
                           || opensWhole());
}

bool MImageView::opensWhole() const
{
    return d->shrunk && d->mediaUrl.isEmpty() && !d->localFile.isEmpty() && d->label->hasPicture();
}

void MImageView::setShrunk(bool shrunk)
{
    d->shrunk = shrunk;
    updateClickable();
}

void MImageView::askForDownload()
{
    // Loading starts before the signal, so a receiver that answers at once can still stop it.
    d->label->startLoading();
    emit downImage_signals(d->pictureUrl);
}

int MImageView::mediaKindOf(const QString &url)
{
    if (url.isEmpty())
        return NoMedia;
    // The tests are case-sensitive substring matches anywhere in the address, and the first hit
    // wins: "a.mp3?next=avi" is Audio, not Video.
    if (containsAny(url, {".mp3", ".amr", ".wma", ".wav", ".mid", ".ogg", ".ape"}))
        return Audio;
    if (containsAny(url, {".mp4", "wmv", "3gp", "rmvb", "avi", "mpg", "asf"}))
        return Video;
    if (containsAny(url, {".swf", ".fla", ".flv"}))
        return Flash;
    if (url.contains(QLatin1String(".tpa")))
        return Package;
    return OtherLink;
}

void MImageView::setMediaUrl(const QString &url)
{
    d->mediaKind = mediaKindOf(url);
    d->mediaUrl = url;
    updateClickable();
    switch (d->mediaKind) {
    case Audio:
        // Setting the address again while audio plays shows it as Stopped; from any other mode it
        // becomes Ready.
        d->label->setMode(d->label->mode() == MImageWid::Playing ? MImageWid::Stopped : MImageWid::Ready);
        break;
    case Video:
    case Flash:
    case Package:
        d->label->setMode(MImageWid::Ready);
        break;
    case OtherLink:
        d->label->setMode(MImageWid::Link);
        break;
    default:
        d->label->setMode(MImageWid::Plain);
        break;
    }
}

bool MImageView::hasPicture() const
{
    return d->label->hasPicture();
}

QSize MImageView::pictureSize() const
{
    if (!hasPicture())
        return QSize(0, 0);
    const QString format = MImageWid::probeFormat(d->localFile);
    QImageReader reader(d->localFile, format.toLatin1());
    // Reads the size without decoding where the format allows it; otherwise the whole picture is
    // decoded. Failure gives 0 by 0, not Qt's invalid size of -1 by -1.
    QSize size = reader.size();
    if (!size.isValid())
        size = reader.read().size();
    return size.isValid() ? size : QSize(0, 0);
}

void MImageView::clicked_slots()
{
    if (opensWhole()) {
        // Opened after the tap has been handled: the viewer waits until it is closed, while
        // the exam goes on and may replace this picture.
        const QString file = d->localFile;
        const QPointer<QWidget> top(window());
        // The lambda copies the path and does not capture this view, and the timer's context is
        // the platform object, so the viewer still opens if the view is deleted first. The window
        // pointer becomes null if the window goes.
        QTimer::singleShot(0, MPlatformPlugin::getInstance(), [file, top] {
            auto *keys = new ViewerKeys;
            MPlatformPlugin::getInstance()->viewPicture(file, top);
            keys->viewerClosed();
        });
        return;
    }
    if (!d->label->hasPicture() && !d->pictureUrl.isEmpty() && d->localFile.isEmpty()
        && !d->label->isLoading()) {
        askForDownload();
    }
    if (d->mediaUrl.isEmpty())
        return;
    // Taps alternate between Playing and Stopped, and both send the same signal with the same
    // address.
    if (d->mediaKind == Audio)
        d->label->setMode(d->label->mode() == MImageWid::Playing ? MImageWid::Stopped : MImageWid::Playing);
    emit playUrl_signals(d->mediaUrl);
}

void MImageView::mediaPlayCompleted(int)
{
    // The argument is ignored: any completion the notifier reports puts an audio element back to
    // Ready.
    if (d->mediaKind == Audio)
        d->label->setMode(MImageWid::Ready);
}
