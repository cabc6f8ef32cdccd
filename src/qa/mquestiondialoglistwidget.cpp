/*
 * Builds the conversation view and runs what goes on around its bubbles: the slide animation, the
 * editor's links to the question manager, delivery of fetched pictures, progress bars and the
 * removal of a closed history page. The constructor makes an empty view, and setQuestionInfo()
 * then gives it and its editor the question. Pictures reach their tiles through pendingPictures,
 * filled by waitForPicture() and read by itemDrawPicture() when the fetcher thread reports one.
 * Progress bars are found by object name alone, so the names given to bubbles and downloaders have
 * to match. Code that may wait, such as the avatar download, can outlive the view, hence the
 * QPointer checks after it.
 */
#include "mquestiondialoglistwidget.h"

#include "mglobal.h"
#include "mnetworkhelper.h"
#include "mpicturegetthread.h"
#include "mplatformplugin.h"
#include "mqaprotocol.h"
#include "mquestionmanager.h"
#include "mscrollitem.h"
#include "msettingsaccess.h"
#include "mtimeouts.h"
#include "mvscrollwidget.h"
#include "qachatbubble.h"
#include "qaeditorbox.h"
#include "screenscaledata.h"
#include "mqaprotocol.h"
#include "themepicture.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPropertyAnimation>
#include <QProgressBar>
#include <QTimer>

#include <cstdlib>

namespace {

// In plain pixels, not passed through t(): a view 800 high leaves 620 for the scroll area at any
// scale.
const int kEditorHeight = 180;
// The avatar download's documented limit.
const int kAvatarTimeoutMs = 25000;
// How long one slice of a closed history page's deletion takes at most.
const int kDismantleSliceMs = 5;

QSize desktopSize()
{
    return ScreenScaleData::desktopSize();
}

} // namespace

MQuestionDialogListWidget::MQuestionDialogListWidget(QSize size, QWidget *parent)
    : QWidget(parent)
{
    // Has to run before any t() call, because t() multiplies by xScale, which is 1.0 until it is
    // set here.
    initScaleAndColors();
    resize(size);

    detailWidget = new QWidget(this);
    detailWidget->setObjectName(QStringLiteral("detailwidget"));
    // A child widget does not paint its palette's window brush by itself; without this the
    // background picture would not show.
    detailWidget->setAutoFillBackground(true);
    QPalette pal = detailWidget->palette();
    const QPixmap background(themePicture(QStringLiteral("image/questions_background.jpg")));
    if (!background.isNull())
        pal.setBrush(QPalette::Window, QBrush(background.scaled(size, Qt::IgnoreAspectRatio,
                                                                 Qt::SmoothTransformation)));
    detailWidget->setPalette(pal);
    detailWidget->setGeometry(0, 0, width(), height());
    detailWidget->show();

    auto *editor = detailWidget->findChild<QAEditorBox *>(QStringLiteral("MQAEditorBox"));
    if (!editor)
        editor = new QAEditorBox(detailWidget);
    editor->setObjectName(QStringLiteral("MQAEditorBox"));
    // No question is set yet, so these copy empty texts; setQuestionInfo() hands the editor the
    // real ones.
    editor->questionId = questionId;
    editor->appTitle = appTitle;
    editor->appPicture = appPicture;
    editor->resize(detailWidget->width(), kEditorHeight);
    editor->show();
    editor->move(0, detailWidget->height() - editor->height());

    MQuestionManager *manager = MQuestionManager::getInstance();
    // What the editor sends goes straight to the manager, not through this view. The view adds a
    // bubble when the manager answers with newMessage or sendFile, connected further down.
    connect(editor, &QAEditorBox::sendData_signals, manager, &MQuestionManager::onRecieveMessage,
            Qt::UniqueConnection);
    connect(editor, &QAEditorBox::operator_signals, this, &MQuestionDialogListWidget::loadAllData,
            Qt::UniqueConnection);
    connect(editor, &QAEditorBox::textWaiting, this, &MQuestionDialogListWidget::showWaitingText,
            Qt::UniqueConnection);
    connect(editor, &QAEditorBox::textSettled, this, &MQuestionDialogListWidget::dropWaitingText,
            Qt::UniqueConnection);

    scrollArea = new MVScrollWidget(true, detailWidget);
    scrollArea->resize(detailWidget->width(), detailWidget->height() - editor->height());
    scrollArea->move(0, t(5));
    contentWidget = new QWidget;
    QPalette clear = contentWidget->palette();
    // Transparent, so the picture of detailWidget shows between the bubbles.
    clear.setColor(QPalette::Window, Qt::transparent);
    contentWidget->setPalette(clear);
    contentWidget->setAutoFillBackground(true);
    contentWidget->resize(scrollArea->size());
    scrollArea->setWidget(contentWidget);
    scrollArea->show();

    // Fetching the avatar may wait for the network, and the view may be deleted meanwhile. After
    // that no member may be touched, so the constructor ends there.
    QPointer<MQuestionDialogListWidget> self(this);
    setHeadPortriat();
    if (!self)
        return;

    slideAnimation = new QPropertyAnimation(this, "pos", this);
    slideAnimation->setDuration(200);
    slideAnimation->setEasingCurve(QEasingCurve::InCurve);
    // Passed on for both directions, so a listener must know which slide it started. Stopping a
    // slide midway does not emit finished.
    connect(slideAnimation, &QPropertyAnimation::finished, this,
            &MQuestionDialogListWidget::animFinishd);

    pictureThread = new MPictureGetThread(this);
    pendingPictures.clear();
    connect(pictureThread, &MPictureGetThread::getAPicture, this,
            &MQuestionDialogListWidget::itemDrawPicture, Qt::UniqueConnection);
    connect(manager, &MQuestionManager::newMessage, this, &MQuestionDialogListWidget::addDialog,
            Qt::UniqueConnection);
    connect(manager, &MQuestionManager::sendFile, this, &MQuestionDialogListWidget::sendFile,
            Qt::UniqueConnection);
    // updateProgress has two overloads; the manager's signal carries the attachment's name, so the
    // one with three arguments is picked by hand.
    connect(manager, &MQuestionManager::updateProgress, this,
            qOverload<const QString &, qint64, qint64>(&MQuestionDialogListWidget::updateProgress),
            Qt::UniqueConnection);
    connect(manager, &MQuestionManager::changeAccessoryObjectName, this,
            &MQuestionDialogListWidget::changeAccessoryObjectName, Qt::UniqueConnection);
    connect(this, &MQuestionDialogListWidget::readNewMessage, manager,
            &MQuestionManager::newMessageNumChanged, Qt::UniqueConnection);
}

MQuestionDialogListWidget::~MQuestionDialogListWidget()
{
    MPlatformPlugin::getInstance()->stopAudio();
    // Must happen before the base class deletes the children: the fetcher is a child, and Qt
    // aborts the program when a running QThread is destroyed.
    releasePictureThread();
}

// The built-in bubble colours are set first and then serve as the fallback for each theme key, so
// a theme without the file or without a key still has both colours.
void MQuestionDialogListWidget::initScaleAndColors()
{
    const ScreenScaleData scale = ScreenScaleData::fromDpiUniformSmaller(
        ScreenScaleData::desktopDpiX(), ScreenScaleData::desktopDpiY(), desktopSize());
    xScale = scale.xScale;
    yScale = scale.yScale;
    otherCloudColor = QStringLiteral("#ffeac5");
    ownCloudColor = QStringLiteral("#ecc886");
    const QString ini = g_themePath.value() + QStringLiteral("themeconfig.ini");
    if (!QFile::exists(ini))
        return;
    MSettingsAccess theme(ini);
    otherCloudColor = theme.value(QStringLiteral("questionsanswers"),
                                  QStringLiteral("talkcloud1-bgcolor"), otherCloudColor)
                          .toString();
    ownCloudColor = theme.value(QStringLiteral("questionsanswers"),
                                QStringLiteral("talkcloud2-bgcolor"), ownCloudColor)
                        .toString();
}

void MQuestionDialogListWidget::setQuestionInfo(const QString &id, const QString &title,
                                                const QString &picture,
                                                const QString &localPicture)
{
    questionId = id;
    appTitle = title;
    appPicture = picture;
    if (!localPicture.isEmpty()) {
        MQaProtocol::folder();
        const QString target = MQaProtocol::filePath(MQaProtocol::lastPiece(appPicture));
        if (!target.isEmpty()) {
            // A file already kept under the picture's name stays as it is; the local picture only
            // fills a gap.
            if (QFile::exists(localPicture) && !QFile::exists(target))
                QFile::copy(localPicture, target);
        }
    }
    // The editor holds its own copies of these values, so they are renewed on each change of
    // question, and before showDraft(), which is to show the new question's text.
    if (auto *editor = detailWidget->findChild<QAEditorBox *>(QStringLiteral("MQAEditorBox"))) {
        editor->questionId = questionId;
        editor->appTitle = appTitle;
        editor->appPicture = appPicture;
        // What the pupil typed for this question and did not send is there again.
        editor->showDraft();
    }
}

QString MQuestionDialogListWidget::ownAvatarFile()
{
    MQaProtocol::folder();
    return MQaProtocol::filePath(MQaProtocol::lastPiece(g_headPortriatReurl.value()));
}

// Downloads the avatar only when its file is not there yet. The path is stored whatever the
// download returned, so a reader must be ready for a file that does not exist.
void MQuestionDialogListWidget::setHeadPortriat()
{
    const QString file = ownAvatarFile();
    if (!file.isEmpty() && !QFile::exists(file)) {
        QPointer<MQuestionDialogListWidget> self(this);
        MNetworkHelper helper;
        helper.downloadFileByBlock(g_headPortriatReurl.value(), file,
                                   MTimeouts::effective(kAvatarTimeoutMs));
        if (!self)
            return;
    }
    headPortrait = file;
}

// Moves the view from just past the right edge of the desktop to its middle: on a desktop 1280
// wide, x runs from 1280 to 640. The top stays at t(72), which is 108 at a scale of 1.5.
void MQuestionDialogListWidget::slidIn()
{
    const int w = desktopSize().width();
    slideAnimation->stop();
    slideAnimation->setEasingCurve(QEasingCurve::InCurve);
    slideAnimation->setStartValue(QPoint(w, t(72)));
    slideAnimation->setEndValue(QPoint(w / 2, t(72)));
    slideAnimation->start();
}

void MQuestionDialogListWidget::slidOut()
{
    pendingPictures.clear();
    // The fetcher ends before the slide starts, so no picture is drawn into a view on its way out.
    releasePictureThread();
    const int w = desktopSize().width();
    slideAnimation->stop();
    slideAnimation->setEasingCurve(QEasingCurve::OutCurve);
    slideAnimation->setStartValue(QPoint(w / 2, t(72)));
    slideAnimation->setEndValue(QPoint(w, t(72)));
    slideAnimation->start();
}

// May be called more than once, as by slidOut() and then the destructor: the member is cleared
// first, so a later call finds nothing to release.
void MQuestionDialogListWidget::releasePictureThread()
{
    pendingPictures.clear();
    if (!pictureThread)
        return;
    MPictureGetThread *thread = pictureThread;
    pictureThread = nullptr;
    // A picture already queued from the thread can still arrive after this; itemDrawPicture()
    // ignores it because pendingPictures is empty by then.
    disconnect(thread, nullptr, this, nullptr);
    thread->stop();
    if (thread->isRunning()) {
        // Without a parent the running thread outlives the view and deletes itself once it has
        // finished, so the window never waits for a download to end.
        thread->setParent(nullptr);
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    } else {
        delete thread;
    }
}

void MQuestionDialogListWidget::waitForPicture(const QString &url, QWidget *tile)
{
    pendingPictures.insert(url, tile);
    if (pictureThread)
        pictureThread->addTask(MQaProtocol::folder() + QStringLiteral("::") + url);
}

// Serves files the manager reports on by name: for the name "x" the bar is the one called
// "progressx". A name without a bar here, such as a file of another question, is passed over.
void MQuestionDialogListWidget::updateProgress(const QString &name, qint64 done, qint64 total)
{
    auto *bar = detailWidget->findChild<QProgressBar *>(QStringLiteral("progress") + name);
    if (!bar)
        return;
    bar->setValue(int(done));
    bar->setMaximum(int(total));
    if (done == total)
        bar->hide();
}

// Serves the downloads openAccessorySlot() starts. They carry no name in the signal, so the
// sender's object name, set there to the bubble's name, leads to the bar. A direct call has no
// sender and does nothing. Hiding the bar is left to openAccessorySlot().
void MQuestionDialogListWidget::updateProgress(qint64 done, qint64 total)
{
    if (!sender())
        return;
    auto *bar = detailWidget->findChild<QProgressBar *>(QStringLiteral("progress")
                                                        + sender()->objectName());
    if (!bar)
        return;
    bar->show();
    bar->setValue(int(done));
    bar->setMaximum(int(total));
}

// The name is data, not just a label: openAccessorySlot() splits it at "::" into kind, address and
// more, so a new name changes what a tap opens. With "2::a::7::b" a tap plays the voice at "a" and
// animates it for 7000 ms.
void MQuestionDialogListWidget::changeAccessoryObjectName(const QString &old, const QString &now)
{
    if (auto *item = detailWidget->findChild<MScrollItem *>(old))
        item->setObjectName(now);
}

void MQuestionDialogListWidget::itemDrawPicture(const QString &url, const QByteArray &data)
{
    // Null for an address nobody waits for and for a tile deleted meanwhile, since the map holds
    // guarded pointers.
    auto *tile = qobject_cast<MScrollItem *>(pendingPictures.value(url).data());
    if (!tile)
        return;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    const QPixmap picture = QaBubbleBuilder::tilePicture(&buffer, tile->size());
    // Data that gives no picture leaves the tile showing what it had.
    if (picture.isNull())
        return;
    tile->setPixmap(picture, tile->rect());
}

// Closes the history page whose Return button was tapped. It does nothing until loadData() has
// finished and set loaded. The page loses its name because changeEvent() finds the pages to
// repaint by it.
void MQuestionDialogListWidget::onBntClickedSlot()
{
    auto *button = qobject_cast<QWidget *>(sender());
    if (!loaded || !button || button->objectName() != QLatin1String("return"))
        return;
    if (QWidget *page = button->parentWidget()) {
        page->setObjectName(QString());   // no longer the history page shown
        auto *list = page->findChild<MVScrollWidget *>();
        QWidget *content = list ? list->widget() : nullptr;
        if (!content || content->children().isEmpty()) {
            page->hide();
            page->deleteLater();
            return;
        }
        // The page leaves the view at once: hiding it would visit each of its thousands of
        // bubbles while the tap waits. The bubbles go from the next turn of the event loop on.
        page->move(width(), 0);
        QPointer<QWidget> guard(page);
        QPointer<QWidget> bubbles(content);
        // With the page as context the call is dropped if the page is deleted first; the guarded
        // pointers cover the rest.
        QTimer::singleShot(0, page, [guard, bubbles] { dismantlePage(guard, bubbles); });
    }
}

// The C library merges the small blocks freed by deleted widgets only when a large block is next
// asked for or given back; after the thousands of a long history that merge is one long stall at
// some later moment. Asking for a large block after each slice merges each slice's share then.
static void settleFreedMemory()
{
#ifdef __GLIBC__
    // Volatile keeps the compiler from removing the unused pair of calls. A failed allocation does
    // no harm, as freeing null is allowed.
    void *volatile block = std::malloc(4096);
    std::free(block);
#endif
}

// A closed history page, out of sight, goes away a slice of bubbles per turn of the event loop,
// the oldest first, and then as a whole: the thousands of widgets of a long conversation
// deleted at once would hold the window long after Return was tapped.
void MQuestionDialogListWidget::dismantlePage(QPointer<QWidget> page, QPointer<QWidget> content)
{
    if (!page)
        return;
    // Content already gone leaves nothing to slice, and the page is deleted right away.
    if (content) {
        QElapsedTimer clock;
        clock.start();
        // From the front: each deletion takes its widget out of the parent's list at once.
        while (!content->children().isEmpty() && clock.elapsed() < kDismantleSliceMs)
            delete content->children().first();
        settleFreedMemory();
        if (!content->children().isEmpty()) {
            // The rest waits for the next turn of the event loop, so taps and repaints get their
            // chance between slices.
            QTimer::singleShot(0, page.data(), [page, content] { dismantlePage(page, content); });
            return;
        }
    }
    page->hide();
    page->deleteLater();
}
