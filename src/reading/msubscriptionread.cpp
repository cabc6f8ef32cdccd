/*
 * Runs a horizontal pager of article tiles that is filled batch by batch, and opens a tapped
 * article in a viewer on top. loadFirstPages() builds the first two pages; turning to the last
 * page loads and builds the next. Articles and detail links share one numbering, by which a tap or
 * a finished download finds its article. Loading can run a nested event loop in which the page is
 * deleted, so callers check a QPointer to themselves before touching a member again. Closing waits
 * for both download workers.
 */
#include "msubscriptionread.h"

#include "downloaddetailjsonthread.h"
#include "downloaddetailpicthread.h"
#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mhscrollwidget.h"
#include "mmessagedialog.h"
#include "mplatformplugin.h"
#include "mqaprotocol.h"
#include "mreadingindex.h"
#include "mreadingrandom.h"
#include "mscreensize.h"
#include "msubreadscrollitem.h"
#include "mycallback.h"
#include "readingcache.h"
#include "readingtemplates.h"
#include "mjsondownandanalysis.h"

#include "contviewmagabs.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

// Settles only sizes and paths; init() builds the widgets and starts loading. setTitle() has to
// come before init(), which reads the title once.
MSubscriptionRead::MSubscriptionRead(const QString &channelId, QWidget *parent)
    : QWidget(parent)
    , m_channelId(channelId)
{
    setFocus(Qt::ActiveWindowFocusReason);
    setFocusPolicy(Qt::StrongFocus);
    const QSize desktop = mDesktopSize();
    m_desktopWidth = desktop.width();
    m_desktopHeight = desktop.height();
    m_statusBarHeight = MPlatformPlugin::getInstance()->getStatusBarHeight();
    setGeometry(0, 0, m_desktopWidth, m_desktopHeight);
    initScale(1600, 960);
    setAutoFillBackground(true);
    getKidsDataPath(m_userFolder);
    m_dataRoot = getDataRootPath();
}

// The articles are freed while the tiles that point at them are still alive: as child widgets
// those go after this body, so a tile must not use its article during its own destruction.
MSubscriptionRead::~MSubscriptionRead()
{
    // A batch load waiting in a nested event loop ends at once; it finds the page gone.
    if (m_loader)
        m_loader->timeout();
    if (m_jsonThread)
        m_jsonThread->stopDownloads();
    if (m_picThread)
        m_picThread->stopDownloads();
    delete m_callBack;
    qDeleteAll(m_articles);
    m_articles.clear();
}

// A desktop of 800 by 460 with a status bar of 20 on a screen 480 high gives 800 / 1600 = 0.5 and
// (460 + 20) / 960 = 0.5, so the bar does not squeeze the design. A scale of 0 becomes 1, or every
// size derived from it would vanish.
void MSubscriptionRead::initScale(int designWidth, int designHeight)
{
    m_scaleX = double(m_desktopWidth) / designWidth;
    const int screenHeight = MPlatformPlugin::getInstance()->getScreenHeight();
    const int base = m_desktopHeight == screenHeight ? m_desktopHeight
                                                     : m_desktopHeight + m_statusBarHeight;
    m_scaleY = double(base) / designHeight;
    if (m_scaleX == 0)
        m_scaleX = 1;
    if (m_scaleY == 0)
        m_scaleY = 1;
}

QRect MSubscriptionRead::scaled(const QRect &design) const
{
    return QRect(int(design.x() * m_scaleX), int(design.y() * m_scaleY),
                 int(design.width() * m_scaleX), int(design.height() * m_scaleY));
}

void MSubscriptionRead::setTitle(const QString &title)
{
    m_title = title;
}

// m_view is a plain pointer and would dangle once the viewer is destroyed; m_viewWidget follows
// the widget and turns null then, so it is asked first.
ContViewMagAbs *MSubscriptionRead::articleView() const
{
    return m_viewWidget ? m_view : nullptr;
}

// The order counts: the workers are connected and the index read before loadFirstPages() uses
// m_since, and the pager exists before buildPage() adds to it. After a failure loadFirstPages()
// has already dismissed the progress dialog.
void MSubscriptionRead::init()
{
    QPointer<MSubscriptionRead> self(this);
    MPlatformPlugin::getInstance()->showProgressDialog(QString(), nullptr);
    ReadingCache::createFolders();

    m_callBack = new MyCallBack(this);
    connect(m_callBack, &MyCallBack::requestImage_signals, this,
            &MSubscriptionRead::toDownLoadDetailPicture);
    m_jsonThread = new DownloadDetailJsonThread(this);
    connect(m_jsonThread, &DownloadDetailJsonThread::downloadJsonFinished, this,
            &MSubscriptionRead::detaileJsonDownFinished);
    connect(m_jsonThread, &DownloadDetailJsonThread::downloadJsonFailed, this,
            &MSubscriptionRead::detaileJsonDownFailed);
    connect(m_jsonThread, &QThread::finished, this, &MSubscriptionRead::workerFinished);
    m_picThread = new DownloadDetailPicThread(this);
    connect(m_picThread, &DownloadDetailPicThread::downloadPicFinished, this,
            &MSubscriptionRead::detailePicDownFinished);
    connect(m_picThread, &QThread::finished, this, &MSubscriptionRead::workerFinished);

    readIndex();

    auto *background = new QLabel(this);
    background->setGeometry(0, 0, m_desktopWidth, m_desktopHeight);
    background->setPixmap(QPixmap(QStringLiteral(":/resource/wihteback.png")));
    background->setScaledContents(true);

    auto *titleBack = new QLabel(this);
    titleBack->setGeometry(scaled(QRect(700, 0, 250, 80)));
    titleBack->setPixmap(QPixmap(QStringLiteral(":/resource/title_backpic.png")));
    titleBack->setScaledContents(true);
    auto *title = new QLabel(this);
    title->setObjectName(QStringLiteral("readerTitle"));
    title->setGeometry(titleBack->geometry());
    title->setTextFormat(Qt::PlainText);
    title->setText(MQaProtocol::narrow(m_title));
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("QWidget{background-color:transparent;font-size:%1px;"
                                        "font:bold;color:rgb(236,110,0);}")
                             .arg(int(36 * m_scaleX)));

    m_pager = new MHScrollWidget(this);
    m_pager->setFixedSize(m_desktopWidth, int(700 * m_scaleY));
    m_pager->move(0, int(100 * m_scaleY));
    connect(m_pager, &MHScrollWidget::pageChanged, this, &MSubscriptionRead::onPageChanged);
    m_pager->setStyleSheet(QStringLiteral("background-color:transparent"));

    m_pageLabel = new QLabel(this);
    m_pageLabel->setGeometry(int(750 * m_scaleX), m_pager->y() + m_pager->height(),
                             int(50 * m_scaleX), int(50 * m_scaleY));
    m_pageLabel->setText(QStringLiteral("1"));
    m_pageLabel->setWordWrap(true);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    m_pageLabel->setStyleSheet(QStringLiteral("QWidget{background-color:transparent;font:%1px;}")
                                   .arg(int(36 * m_scaleX)));

    m_progressLabel = new QLabel(this);
    m_progressLabel->resize(int(40 * m_scaleX), int(40 * m_scaleY));
    m_progressLabel->move(m_desktopWidth - 2 * m_progressLabel->width(), m_progressLabel->height());
    m_progressLabel->setPixmap(QPixmap(QStringLiteral(":/resource/progress0.png")));
    m_progressLabel->setScaledContents(true);
    m_progressLabel->hide();
    m_progressTimer = new QTimer(this);
    connect(m_progressTimer, &QTimer::timeout, this, &MSubscriptionRead::onTimerOut);

    loadFirstPages();
    if (!self)
        return;
    if (!m_failureDialog)
        MPlatformPlugin::getInstance()->dismissProgressDialog();
}

void MSubscriptionRead::readIndex()
{
    const MReadingIndex index(m_userFolder);
    m_since = index.since(m_channelId);
    m_cachedLists = index.cachedLists(m_channelId);
}

void MSubscriptionRead::onTimerOut()
{
    m_progressFrame = (m_progressFrame + 1) % 6;
    m_progressLabel->setPixmap(QPixmap(QStringLiteral(":/resource/progress%1.png").arg(m_progressFrame)));
}

int MSubscriptionRead::pickTemplate()
{
    MReadingRandom::seedFromClock();
    return MReadingRandom::next() % ReadingTemplates::count;
}

// m_since and m_newestId both go into the address of the next batch. When they are equal, m_since
// falls back to "0", the value that also stands for no record.
void MSubscriptionRead::equalityRule()
{
    if (m_since.toInt() == m_newestId)
        m_since = QStringLiteral("0");
}

// rememberedLength is the number of articles before the load. A load that added fewer than
// kBatchSize, or none, sets m_since to "0" for the requests that follow; a full batch leaves it
// alone.
void MSubscriptionRead::shortfallRule(int rememberedLength)
{
    if (m_articles.size() - rememberedLength < kBatchSize)
        m_since = QStringLiteral("0");
}

void MSubscriptionRead::loadFirst(const QString &since)
{
    loadList(ReadingCache::channelProductUrl(m_channelId, kBatchSize, since), &m_articles);
}

void MSubscriptionRead::loadNextBatch()
{
    loadList(ReadingCache::channelProductPagedUrl(m_channelId, kBatchSize, m_since, m_newestId, m_batch),
             &m_articles);
}

// Used by init() and again by a retry. If m_pageCount is 0 after the request with the stored
// m_since, a second one goes out with "0"; only a list that is still empty brings up the failure
// dialog. Each later load has equalityRule() before it and shortfallRule() after it, with the
// length taken just before the load.
void MSubscriptionRead::loadFirstPages()
{
    QPointer<MSubscriptionRead> self(this);
    const int first = pickTemplate();
    int length = m_articles.size();
    loadFirst(m_since);
    if (!self)
        return;
    if (m_pageCount == 0) {
        loadFirst(QStringLiteral("0"));
        if (!self)
            return;
    }
    shortfallRule(length);

    if (m_articles.isEmpty()) {
        if (m_failureDialog) {
            m_failureDialog->close();
            m_failureDialog->deleteLater();
        }
        m_failureDialog = MMessageDialog::downloadRetry(this);
        m_failureDialog->show();
        connect(m_failureDialog.data(), &MMessageDialog::closeSignal, this,
                &MSubscriptionRead::messageDalogExit);
        MPlatformPlugin::getInstance()->dismissProgressDialog();
        return;
    }

    equalityRule();
    length = m_articles.size();
    // Asks whether there are fewer articles than the batches before m_batch hold when full: with
    // m_batch at 3, fewer than two batches.
    if (m_articles.size() < m_batch * kBatchSize - kBatchSize) {
        loadNextBatch();
        if (!self)
            return;
    }
    shortfallRule(length);
    buildPage(first);

    // No reseed here: within the same second it would repeat the first page's choice. The draw
    // goes on from where that page's tiles left the sequence.
    const int second = MReadingRandom::next() % ReadingTemplates::count;
    equalityRule();
    length = m_articles.size();
    loadNextBatch();
    if (!self)
        return;
    shortfallRule(length);
    if (m_articles.size() < m_batch * kBatchSize - kBatchSize) {
        equalityRule();
        length = m_articles.size();
        loadNextBatch();
        if (!self)
            return;
        shortfallRule(length);
    }
    buildPage(second);
}

QLabel *MSubscriptionRead::addLine(QWidget *page, const QRect &design)
{
    auto *line = new QLabel(page);
    line->setGeometry(scaled(design));
    line->setPixmap(QPixmap(QStringLiteral(":/resource/blackslip.png")));
    line->setScaledContents(true);
    line->show();
    return line;
}

// Places the next unplaced articles, at most kBatchSize. m_detailLinks grows in step with the
// tiles, so number i means the same article there and in m_articles.
void MSubscriptionRead::buildPage(int templateIndex)
{
    auto *page = new QWidget(m_pager);
    page->resize(m_desktopWidth, int(700 * m_scaleY));
    m_pager->addPage(page);
    addLine(page, ReadingTemplates::topLine());

    const ReadingTemplate &layout = ReadingTemplates::at(templateIndex);
    for (const QRect &line : layout.lines)
        addLine(page, line);

    const int n = qMin(kBatchSize, m_articles.size() - m_placedCount);
    for (int i = m_placedCount; i < m_placedCount + n; ++i) {
        // The slot follows the running number, not the place on the page. If kBatchSize were 6
        // with 4 articles placed, the next page would use slots 4, 5, 0, 1, 2 and 3: still no slot
        // twice.
        const int slot = i % kBatchSize;
        ReadItemData *article = m_articles.at(i);
        const QRect rect = scaled(layout.tiles[slot]);
        auto *tile = new MSubReadScrollItem(article, rect, layout.layouts[slot], m_scaleX, m_scaleY, page);
        // The tile carries its number in field 1 of its object name, where onReadItemCliked()
        // reads it back.
        tile->setObjectName(MDatabaseManager::packRow({article->id, QString::number(i)}));
        connect(tile, &MScrollAbstractItem::clicked, this, &MSubscriptionRead::onReadItemCliked);
        tile->show();
        m_detailLinks.append(article->detailLink);

        auto *date = new QLabel(page);
        date->setObjectName(QStringLiteral("date"));
        date->setGeometry(rect.x(), rect.y() + rect.height(), rect.width(), int(30 * m_scaleY));
        date->setTextFormat(Qt::PlainText);
        date->setText(article->addTime.left(10));
        date->setWordWrap(true);
        date->setAlignment(Qt::AlignRight);
        date->setStyleSheet(QStringLiteral("QWidget{background-color:transparent;font:%1px;color:darkBlue;}")
                                .arg(int(26 * m_scaleX)));
        date->show();
    }
    m_placedCount += n;
    page->show();
    m_pageChanging = false;
}

// m_pageChanging drops page changes that arrive while a batch is loading. On the last page the
// next batch is loaded until m_batch has passed m_pageCount; after that, loaded but unplaced
// articles still get a page. index counts from 0: with 2 pages, index 1 is the last and the label
// says 2.
void MSubscriptionRead::onPageChanged(int index)
{
    if (m_pageChanging)
        return;
    m_pageChanging = true;
    QPointer<MSubscriptionRead> self(this);
    m_pageLabel->setText(QString::number(index + 1));
    if (m_pager->pageCount() == index + 1 && m_batch <= m_pageCount) {
        const int chosen = pickTemplate();
        loadNextBatch();
        if (!self)
            return;
        buildPage(chosen);
    } else if (m_batch > m_pageCount && m_placedCount < m_articles.size()) {
        buildPage(pickTemplate());
    }
    m_pageChanging = false;
}

void MSubscriptionRead::onReadItemCliked()
{
    auto *tile = qobject_cast<MSubReadScrollItem *>(sender());
    if (!tile || articleView())
        return;
    const int position = MDatabaseManager::rowField(tile->objectName(), 1).toInt();
    // The viewer grows out of the tile, wherever the pager has scrolled it to.
    m_openRect = QRect(tile->mapTo(this, QPoint(0, 0)), tile->size());
    MPlatformPlugin::getInstance()->showProgressDialog(QString(), nullptr);
    // On true the progress dialog stays until the download finishes or fails. On false the page
    // may have been deleted during a load, so no member is touched after this.
    if (!openArticle(position))
        MPlatformPlugin::getInstance()->dismissProgressDialog();
}

// Returns true when the article was handed on or its download queued. The position is recorded
// first, because detaileJsonDownFinished() runs directly for a cached file and opens only that
// position. A position past the known links gets one more batch, then the call fails.
bool MSubscriptionRead::openArticle(int position)
{
    if (position < 0 || m_closing)
        return false;
    m_requestedPosition = position;
    if (position >= m_detailLinks.size()) {
        QPointer<MSubscriptionRead> self(this);
        const int chosen = pickTemplate();
        const int length = m_articles.size();
        loadNextBatch();
        if (!self || m_articles.size() == length)
            return false;
        buildPage(chosen);
        if (position >= m_detailLinks.size())
            return false;
    }
    const QString link = m_detailLinks.at(position);
    const QString path = ReadingCache::jsonPath(link);
    // An empty file counts as not cached and is fetched again.
    if (!path.isEmpty() && QFileInfo(path).size() > 0)
        detaileJsonDownFinished(position, path);
    else
        m_jsonThread->addTask(link, position);
    return true;
}

void MSubscriptionRead::detaileJsonDownFinished(int position, QString path)
{
    if (ContViewMagAbs *view = articleView()) {
        view->sendRequestUrl(path, position);
    } else {
        if (position != m_requestedPosition)
            return;   // fetched for a viewer that has closed meanwhile
        m_requestedPosition = -1;
        m_view = createContViewMagAbs(ReadingCache::pictureFolder(), this);
        m_viewWidget = dynamic_cast<QWidget *>(m_view);
        if (m_view) {
            m_view->setCallBack(m_callBack);
            m_view->hideView();
            m_view->sendRequestUrl(path, position);
            // Every article opens visibly, the last one loaded too.
            m_view->openAnimation(m_openRect.topLeft(), m_openRect.size());
        }
    }
    MPlatformPlugin::getInstance()->dismissProgressDialog();
}

void MSubscriptionRead::detaileJsonDownFailed(int position)
{
    if (articleView() || position != m_requestedPosition)
        return;   // a neighbour the viewer asked for ahead of time
    m_requestedPosition = -1;
    MPlatformPlugin::getInstance()->dismissProgressDialog();
    MPlatformPlugin::getInstance()->toast(tr("The article could not be downloaded"), 0);
}

void MSubscriptionRead::toDownLoadDetailPicture(QStringList urls)
{
    // A page on its way out asks for nothing more: a new request would start its worker again
    // and hold the close until it ended.
    if (!urls.isEmpty() && !m_closing)
        m_picThread->addTasks(urls);
}

void MSubscriptionRead::detailePicDownFinished(QString url, QString path)
{
    if (ContViewMagAbs *view = articleView())
        view->setPicture(url, path);
}

// Escape and Close take off one layer at a time: an open viewer first, the page on the next
// release. During a batch load the page stays. Resetting m_requestedPosition keeps a late download
// from opening the viewer again.
void MSubscriptionRead::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Escape && event->key() != Qt::Key_Close) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    if (ContViewMagAbs *view = articleView()) {
        view->closeAnimation();
        m_view = nullptr;
        m_requestedPosition = -1;
        m_viewWidget.clear();
        m_jsonThread->stopDownloads();
        m_picThread->stopDownloads();
        setFocus(Qt::ActiveWindowFocusReason);
        return;
    }
    if (m_loading)
        return;
    if (parentWidget())
        parentWidget()->setFocus(Qt::ActiveWindowFocusReason);
    closePage();
}

// Button 0 gives up and closes the page, button 1 loads again. The dialog goes through
// deleteLater() because this slot runs from the dialog's own signal.
void MSubscriptionRead::messageDalogExit(int button)
{
    if (button == 0) {
        if (m_failureDialog) {
            m_failureDialog->hide();
            m_failureDialog->deleteLater();
        }
        closePage();
        return;
    }
    if (button == 1) {
        QPointer<MSubscriptionRead> self(this);
        MPlatformPlugin::getInstance()->showProgressDialog(QString(), nullptr);
        MMessageDialog *previous = m_failureDialog;
        loadFirstPages();
        if (!self)
            return;
        // The retry worked: the old dialog goes; a new failure has replaced it already.
        if (previous && previous == m_failureDialog) {
            previous->hide();
            previous->deleteLater();
        }
        if (m_failureDialog == previous)
            m_failureDialog.clear();
        if (!m_failureDialog)
            MPlatformPlugin::getInstance()->dismissProgressDialog();
    }
}

// workerFinished() is called directly because idle workers would send no finished signal.
// m_closing turns further calls away and also blocks new article and picture requests.
void MSubscriptionRead::closePage()
{
    if (m_closing)
        return;
    m_closing = true;
    if (m_jsonThread)
        m_jsonThread->stopDownloads();
    if (m_picThread)
        m_picThread->stopDownloads();
    workerFinished();
}

// Emits only for a pending close with both workers idle. If both are running, the call from
// closePage() returns, so does the first finish, and the second emits. m_closing is reset before
// that, so closeSignal goes out once per close.
void MSubscriptionRead::workerFinished()
{
    if (!m_closing)
        return;
    if ((m_jsonThread && m_jsonThread->isRunning()) || (m_picThread && m_picThread->isRunning()))
        return;
    m_closing = false;
    emit closeSignal(0);
}
