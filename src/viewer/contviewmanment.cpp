/*
 * Runs one reader window from request to close. An address goes into m_pendingJson and to the
 * shared page worker; the reply is matched by address, and its index sends it either to the
 * layout's list parser (-1) or through itemOf and showItem. Pictures take a similar path through
 * m_pictureUrls and the shared file worker, ending in deliverPicture. Those two containers decide
 * which worker signals belong to this window, so they are filled before a task is queued and
 * emptied on quitting.
 */
#include "contviewmanment.h"

#include "contarticledata.h"
#include "contglobals.h"
#include "contview_hor.h"
#include "contview_purever.h"
#include "contview_ver.h"
#include "downfile.h"
#include "downjson.h"
#include "mcbutton.h"
#include "mcontentactions.h"
#include "mscreensize.h"
#include "mservicereply.h"
#include "mtimeouts.h"
#include "mweburl.h"
#include "mylistviewabs.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTimer>

namespace {
// A function-local static is built on first use, so a factory can be registered even during static
// initialisation. It starts empty, which the constructor tests for.
ContViewManment::LayoutFactory &layoutFactory()
{
    static ContViewManment::LayoutFactory factory;
    return factory;
}
} // namespace

// Applies to the whole process, but only to windows constructed afterwards.
void ContViewManment::setLayoutFactory(LayoutFactory factory)
{
    layoutFactory() = std::move(factory);
}

ContViewAbs *createContViewAbs(const QString &picDir, int layoutType, QWidget *parent)
{
    // Gives null when memory for the window itself cannot be had, so the caller has to test the
    // result.
    return new (std::nothrow) ContViewManment(picDir, layoutType, parent);
}

// The position in the list is the layout type: "verview" gives 3 and "purever" 4, the numbers the
// constructor tests. An unknown name gives -1, raised to 0. Reordering the names changes which
// layout opens.
int contLayoutTypeOf(const QString &viewType)
{
    static const QStringList names{QStringLiteral("more"), QStringLiteral("title"), QStringLiteral("book"),
                                   QStringLiteral("verview"), QStringLiteral("purever"), QStringLiteral("spare")};
    return qMax(0, names.indexOf(viewType));
}

ContViewManment::ContViewManment(const QString &picDir, int layoutType, QWidget *parent)
    : QWidget(parent)
    , m_picDir(picDir)
    , m_layoutType(layoutType)
{
    // Closing destroys the window, so a pointer to it must not be used after the close listener
    // has been told.
    setAttribute(Qt::WA_DeleteOnClose);
    if (parent)
        resize(parent->size());
    contApplyWindow(size(), layoutType);

    // The shared workers serve other screens too: this window only queues with itself as
    // owner and, when it goes, forgets its own requests.
    // Each page comes with its own body, so replies of several requests never mix.
    connect(DownJson::sharedInstance(), &DownJson::finishBody_signals, this,
            &ContViewManment::downJsonFinish_slots);
    connect(DownFile::sharedInstance(),
            QOverload<const QString &, const QString &, QNetworkReply::NetworkError>::of(
                &DownFile::downFileFinish_signals),
            this, &ContViewManment::downFileFinish_slots);
    if (MContentActions *facade = MContentActions::shared(this))
        connect(facade, &MContentActions::loadingExit_signals, this, &ContViewManment::loadExit_slots);

    // A registered factory has first say for every type. Only when it is absent or returns null do
    // types 3 and 4 get their own layouts, and whatever is left falls to ContView_hor.
    m_layout = layoutFactory() ? layoutFactory()(layoutType, this) : nullptr;
    if (!m_layout && layoutType == 3)
        m_layout = new ContView_ver(this);
    else if (!m_layout && layoutType == 4)
        m_layout = new contview_purever(this);
    if (!m_layout)
        m_layout = new ContView_hor(this);
    // Must be the folder that downImgs_slots gives the file worker, because the layout looks for
    // finished pictures there.
    m_layout->setPicDir(m_picDir);
    connect(m_layout, &ContViewParent::downJson_signals, this, &ContViewManment::downJson_slots);
    connect(m_layout, &ContViewParent::downImgs_signals, this, &ContViewManment::downImgs_slots);

    const QPixmap close(QStringLiteral(":/appsdes/icon/close.png"));
    // Scales the icon from a 720-pixel-high design to the screen: an icon 48 high on a 1080-high
    // desktop gives 48 * 1080 / 720 = 72. A picture that fails to load has height 0, and the
    // minimum of 1 keeps the button size positive.
    const int side = qMax(1, int(close.height() * double(mDesktopSize().height()) / 720));
    m_closeButton = new MCButton(this);
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setFixedSize(side, side);
    m_closeButton->setImage(QStringLiteral(":/appsdes/icon/close.png"));
    m_closeButton->move(width() - side, 0);
    m_closeButton->raise();
    connect(m_closeButton, &QPushButton::clicked, this, &ContViewManment::loadExit_slots);
    m_layout->setTopRightInset(side);

    m_closeTimer = new QTimer(this);
    m_closeTimer->setSingleShot(true);
    connect(m_closeTimer, &QTimer::timeout, this, &QWidget::close);

    // An explicitly hidden child stays hidden when its parent is shown, so the window appears only
    // through showWindow().
    hide();
    setFocusPolicy(Qt::StrongFocus);
    setFocus();
}

ContViewManment::~ContViewManment()
{
    // quitView() does this too, but a plain close() or a deletion by the parent gets here without
    // it.
    DownJson::sharedInstance()->stop(this);
    DownFile::sharedInstance()->stop(this);
}

void ContViewManment::showWindow()
{
    // Focus given while hidden is lost: the keys reach the window from its first showing.
    if (isVisible())
        return;
    show();
    raise();
    setFocus();
}

void ContViewManment::requestUrl(const QString &url, int index)
{
    showWindow();
    requestJson(url, index);
}

void ContViewManment::requestJson(const QString &url, int index)
{
    // Entered before the fetch starts so that the reply finds it. The address is the key: asking
    // for it again while it is pending replaces the index, and the first reply uses the entry up.
    m_pendingJson.insert(url, index);
    // Content addresses come from replies and pages: only web addresses are fetched, anything
    // else (file:, data:, a bare path) ends as a failed fetch.
    if (!isWebUrl(url)) {
        // Queued so that the failure arrives after this call has returned, as a network reply
        // would. With this as the context object, the call is dropped if the window is destroyed
        // first.
        QMetaObject::invokeMethod(this, [this, url] {
            downJsonFinish_slots(url, QNetworkReply::ProtocolUnknownError, QString());
        }, Qt::QueuedConnection);
        return;
    }
    DownJson::sharedInstance()->addDownloadTask(url, 1, this);
}

void ContViewManment::downJsonFinish_slots(QString url, QNetworkReply::NetworkError, QString body)
{
    const auto pending = m_pendingJson.find(url);
    if (pending == m_pendingJson.end())
        return; // another screen's page, or one this window no longer waits for
    // The index is copied and the entry removed before dispatching, because the handlers can
    // request further pages and so change the hash.
    const int index = pending.value();
    m_pendingJson.erase(pending);
    if (index == -1)
        m_layout->parseList(url, body);
    else
        parseContent(body, index);
}

ContItemInfo ContViewManment::itemOf(const QString &json)
{
    const QVariantMap reply = MServiceReply::parseMap(json.toUtf8());
    const QVariant data = reply.value(QStringLiteral("data"));
    QVariantMap object = data.toMap();
    // A list converts to an empty map, so {"data":[{...},{...}]} lands here and its first object
    // is taken. If "data" is neither form, the item is built from an empty map.
    if (object.isEmpty()) {
        const QVariantList list = data.toList();
        if (!list.isEmpty())
            object = list.constFirst().toMap();
    }
    ContItemInfo item = ContItemInfo::fromMap(object);
    const QString addTime = item.addTime();
    // The time is in seconds since the epoch. An empty one is skipped, since it would convert to 0
    // and read as 1970.
    if (!addTime.isEmpty())
        item.setRelativeTime(QDateTime::fromSecsSinceEpoch(addTime.toLongLong()), ContArticleData::now());
    // The pictures are nested lists: [[{"img_i":"a"}]] sets the item's picture to "a", replacing
    // what fromMap read. If either level is empty, the earlier value stays.
    const QVariantList pictures = object.value(QStringLiteral("img_arr")).toList();
    if (!pictures.isEmpty()) {
        const QVariantList first = pictures.constFirst().toList();
        if (!first.isEmpty())
            item.setValue(ContItemInfo::ImgI,
                          MServiceReply::text(first.constFirst().toMap(), QStringLiteral("img_i")));
    }
    return item;
}

void ContViewManment::parseContent(const QString &json, int)
{
    showWindow();
    m_itemPicture.clear();
    const ContItemInfo item = itemOf(json);
    // Set before showItem(), because a picture already on disk is delivered inside that call and
    // deliverPicture() compares against this field.
    m_itemPicture = item.imgI();
    showItem(item);
}

void ContViewManment::showItem(const ContItemInfo &item)
{
    showWindow();
    const QString picture = item.imgI();
    // An item without a picture still reports to the layout: an empty address counts as contained
    // in any string, so pictureReady() gets an empty path.
    if (picture.isEmpty()) {
        deliverPicture(picture, QString());
    } else {
        const QString path = m_layout->localPicturePath(picture);
        if (!path.isEmpty() && QFileInfo(path).isFile())
            deliverPicture(picture, path);
        else
            downImgs_slots(QStringList{picture});
    }
    // The layout takes a non-const pointer, so it works on a local copy that ends with this call;
    // the pointer must not be kept.
    ContItemInfo shown = item;
    m_layout->showItem(&shown);
    m_layout->show();
}

void ContViewManment::deliverPicture(const QString &url, const QString &path)
{
    // A substring test, not equality: an address that is only part of the item's picture address
    // also matches.
    if (m_itemPicture.contains(url))
        m_layout->pictureReady(path);
    // The item's own picture may also stand in the text (the book layout's cover): its views
    // take it too, or they would turn their spinners for ever.
    if (!url.isEmpty())
        m_layout->setViewPicture(url, path);
}

void ContViewManment::downImgs_slots(QStringList urls)
{
    DownFile *worker = DownFile::sharedInstance();
    // The worker is shared: its folder is this window's just for these tasks.
    worker->setDefaultDir(m_picDir);
    for (const QString &url : qAsConst(urls)) {
        // Recorded before the task is queued, so that its completion is recognised as this
        // window's.
        m_pictureUrls.insert(url);
        worker->addDownloadTask(url, false, this);
    }
}

// The error code is not used: a failure shows in the path, which the layout checks for a file. The
// address stays in the set, so a repeated completion is delivered again.
void ContViewManment::downFileFinish_slots(QString url, QString path, QNetworkReply::NetworkError)
{
    if (!m_pictureUrls.contains(url))
        return;
    deliverPicture(url, path);
}

void ContViewManment::downJson_slots(QString url, bool reset)
{
    // A reset opens another item in this window, and forgetting the old addresses keeps late
    // downloads from reaching it. Without a reset the page is fetched with index -1, which leads
    // to parseList().
    if (reset) {
        m_pictureUrls.clear();
        requestUrl(url, 0);
    } else {
        requestJson(url, -1);
    }
}

void ContViewManment::loadLocalFile(const QString &path, int index)
{
    // Stays empty when the file cannot be opened, and is then handled like an empty reply.
    QString text;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(file.readAll());
    parseContent(text, index);
}

void ContViewManment::showText(const QString &text)
{
    ContItemInfo item;
    item.setValue(ContItemInfo::TextContent, text);
    showItem(item);
}

void ContViewManment::setImageMode(int mode)
{
    // The cast keeps the low 8 bits, so 256 would become 0. The value is global and is read when a
    // picture view is created.
    g_contImageMode = static_cast<unsigned char>(mode);
}

void ContViewManment::setModuleId(int module)
{
    g_contModuleId = QString::number(module);
}

QString ContViewManment::getRelativeTime(qint64 seconds)
{
    return ContArticleData::relativeTime(seconds);
}

void ContViewManment::quitView()
{
    if (m_quitRequested)
        return;
    if (!m_layout->stopMedia())
        return;
    // Set only once the quit goes ahead; from then on further calls return early and cannot
    // restart the close timer.
    m_quitRequested = true;
    m_layout->setQuitting(true);
    // Only this window's requests end; the workers go on for everyone else.
    DownJson::sharedInstance()->stop(this);
    DownFile::sharedInstance()->stop(this);
    m_pendingJson.clear();
    m_pictureUrls.clear();
    if (parentWidget())
        parentWidget()->setFocus();
    // The close is delayed: the base is 100 when the layout is done and 400 when it is not, passed
    // through MTimeouts::effective.
    m_closeTimer->start(MTimeouts::effective(m_layout->isLayoutDone() ? 100 : 400));
}

void ContViewManment::loadExit_slots()
{
    // The close button stays above the layout's pop-ups: a tap there closes the pop-up the
    // pupil sees, not the whole reader.
    if (m_layout->closePopUp())
        return;
    quitView();
}

void ContViewManment::closeEvent(QCloseEvent *event)
{
    // The window still exists while the listener runs, since delete-on-close takes effect after
    // this handler. The listener is told of closes that did not come from quitView() as well.
    QWidget::closeEvent(event);
    if (m_closeListener)
        m_closeListener->onViewClosed();
}

void ContViewManment::keyPressEvent(QKeyEvent *event)
{
    // Accepting keeps the press from travelling on to the parent; keys act on release.
    event->accept();
}

void ContViewManment::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_6) {
        // hideSelection() returns false when it had a selection to hide, so the first press
        // removes the selection and the next one quits.
        if (m_layout->hideSelection())
            quitView();
        return;
    }
    if (MyListViewAbs *list = m_layout->listView())
        list->handleKey(event);
}
