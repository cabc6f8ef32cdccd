/*
 * Builds the shelf and takes its tiles from press to page. Saved rows and the picker's additions
 * both go through receiveAddList(), which keeps m_items, m_tiles and m_tileCount in step;
 * resizeStrip() follows once they have changed. Tap and press slots learn from sender() which
 * widget acted, and object names carry the channel id on to the reader page, the delete button and
 * the database. A timer started by a press switches delete mode, and m_longPressedTile keeps the
 * release after it from counting as a tap. The shelf can be deleted while it runs the event loop,
 * hence the guarded pointers.
 */
#include "mcloudreader.h"

#include "addlorewidget.h"
#include "mdatabasemanager.h"
#include "mdeletefilethread.h"
#include "mdialogwidget.h"
#include "mglobal.h"
#include "mhscrollwidget.h"
#include "mlog.h"
#include "mplatformplugin.h"
#include "mqaprotocol.h"
#include "mscreensize.h"
#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "msubscriptionread.h"
#include "readingcache.h"
#include "readingnetworkdialog.h"
#include "themepicture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QTimer>

#include <cmath>

namespace {
const char *const kCover = ":/resource/subscr_icon_backgr.png";
const char *const kCoverPressed = ":/resource/subscr_icon_backgr_v.png";
const char *const kDeletePrefix = "subDelItem";
const int kSlideMs = 100;
const int kOpenMs = 250;
const int kPagerX = 240;      // design units; the pager is five tiles wide with margins
// Five tiles end at 40 + 4 * 212 + 192 = 1080 units, which leaves the same 40 on the right as on
// the left.
const int kPagerWidth = 1120;
const int kPagerY = 190;
// The second row ends at 212 + 192 = 404 units, so both rows fit; a larger kPitch or kTileSize
// needs more height here.
const int kPagerHeight = 430;
} // namespace

MCloudReader::MCloudReader(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    const QSize desktop = mDesktopSize();
    m_shelfWidth = desktop.width();
    m_shelfHeight = desktop.height();
    setGeometry(0, 0, m_shelfWidth, m_shelfHeight);
    // Must be set before buildTitleBar() and the geometries below, which are given in design units
    // and converted through it.
    m_scale = ReadingScale::forDesktop(desktop);

    // Created first because Qt stacks later siblings above earlier ones; made last, it would cover
    // the title bar, the pager and the hints.
    auto *background = new QLabel(this);
    background->setGeometry(0, 0, m_shelfWidth, m_shelfHeight);
    background->setPixmap(QPixmap(QStringLiteral(":/resource/wihteback.png")));
    background->setScaledContents(true);

    buildTitleBar();

    m_pager = new MHScrollWidget(this);
    m_pager->setObjectName(QStringLiteral("shelfPager"));
    m_pager->setGeometry(m_scale.rect(kPagerX, kPagerY, kPagerWidth, kPagerHeight));
    m_pager->setStyleSheet(QStringLiteral("background-color:transparent"));
    connect(m_pager, &MHScrollWidget::pageChanged, this, &MCloudReader::onPageChanged);
    m_strip = new QWidget;
    m_strip->setObjectName(QStringLiteral("tileStrip"));
    m_strip->resize(m_pager->width(), m_pager->height());
    m_pager->addPage(m_strip);

    m_deleteHint = new QLabel(this);
    QLabel *hint = m_deleteHint;
    hint->setObjectName(QStringLiteral("deleteHint"));
    hint->setGeometry(m_scale.rect(300, 860, 1000, 50));
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(QStringLiteral("QWidget{background-color:transparent;font-size:%1px;color:rgb(61,64,91);}")
                            .arg(m_scale.w(24)));

    m_emptyHint = new QLabel(this);
    m_emptyHint->setObjectName(QStringLiteral("emptyHint"));
    m_emptyHint->setGeometry(m_scale.rect(300, 420, 1000, 80));
    m_emptyHint->setAlignment(Qt::AlignCenter);
    m_emptyHint->setWordWrap(true);
    m_emptyHint->setStyleSheet(QStringLiteral("QWidget{background-color:transparent;font-size:%1px;color:rgb(255,138,61);}")
                                   .arg(m_scale.w(34)));

    m_longPress = new QTimer(this);
    m_longPress->setSingleShot(true);
    connect(m_longPress, &QTimer::timeout, this, &MCloudReader::onLongPressTimeout);
    // Both calls need the widgets above: resizeStrip() uses the pager, the strip and, through
    // updateEmptyHint(), the empty hint, while retranslate() fills all three labels.
    resizeStrip(1);
    retranslate();
}

// Reads the three texts anew from the current translation, both at construction and on a language
// change. Tile titles come from the channel records and stay as they are.
void MCloudReader::retranslate()
{
    m_title->setText(tr("My reading shelf"));
    m_deleteHint->setText(tr("Press and hold a channel to remove channels from the shelf"));
    m_emptyHint->setText(tr("Your shelf is empty. Tap + to add reading channels."));
}

void MCloudReader::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

MCloudReader::~MCloudReader()
{
    // The records have no parent that would free them. removeTile() takes a record out of m_items
    // before deleting it, so none is freed twice here.
    qDeleteAll(m_items);
    m_items.clear();
}

MCloudReader *MCloudReader::open(QWidget *parent)
{
    ReadingCache::createFolders();
    auto *shelf = new MCloudReader(parent);
    // Filling the shelf runs the event loop in receiveAddList(), so the shelf may be deleted
    // before loadSavedChannels() returns; the guarded pointer then gives null instead of a
    // dangling address.
    QPointer<MCloudReader> self(shelf);
    shelf->m_cleaner = new MDeleteFileThread(shelf, ReadingCache::rootFolder());
    connect(shelf, &MCloudReader::removeCachePath, shelf->m_cleaner.data(),
            &MDeleteFileThread::startDeleteFiles);
    shelf->show();
    shelf->setFocus(Qt::ActiveWindowFocusReason);
    shelf->loadSavedChannels();
    return self.data();
}

namespace {
int g_longPressMs = 800;
}

Addlorewidget *MCloudReader::picker() const
{
    // Defined here and not in the header, because QPointer's conversion needs the complete type,
    // which the header only declares.
    return m_picker;
}

MSubscriptionRead *MCloudReader::readerPage() const
{
    return m_reader;
}

int MCloudReader::longPressMs()
{
    return g_longPressMs;
}

void MCloudReader::setLongPressMs(int ms)
{
    // One value serves all shelves and is read at each press, so a change counts from the next
    // press on. Zero or a negative value brings back 800.
    g_longPressMs = ms > 0 ? ms : 800;
}

void MCloudReader::buildTitleBar()
{
    auto *back = new MScrollAnimItem(QStringLiteral(":/resource/subscr_back.png"), this);
    back->setObjectName(QStringLiteral("back"));
    back->setGeometry(m_scale.rect(40, 30, 90, 90));
    back->setAnimationEnabled(true);
    connect(back, &MScrollAbstractItem::clicked, this, &MCloudReader::leave);

    m_title = new QLabel(this);
    QLabel *title = m_title;
    title->setObjectName(QStringLiteral("shelfTitle"));
    title->setGeometry(m_scale.rect(500, 30, 600, 90));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("QWidget{background-color:transparent;font-size:%1px;font-weight:bold;color:rgb(236,110,0);}")
                             .arg(m_scale.w(44)));

    auto *add = new MScrollAnimItem(QStringLiteral(":/resource/subscr_add.png"), this);
    add->setObjectName(QStringLiteral("add"));
    add->setGeometry(m_scale.rect(1470, 30, 90, 90));
    add->setAnimationEnabled(true);
    connect(add, &MScrollAbstractItem::clicked, this, &MCloudReader::onSubscriptionItemCliked);
}

QPoint MCloudReader::tilePosition(int index) const
{
    // Index 17 is slot 7 of page 1, that is row 1, column 2: x is one pager width plus 40 + 2 *
    // 212 = 464 units, y is 212 units. The page offset is already in pixels, so only the part
    // within the page is scaled.
    const int page = index / kTilesPerPage;
    const int slot = index % kTilesPerPage;
    const int row = slot / kTilesPerRow;
    const int column = slot % kTilesPerRow;
    return QPoint(page * m_pager->width() + int((40 + column * kPitch) * m_scale.x),
                  int(row * kPitch * m_scale.y));
}

int MCloudReader::pagesFor(int tiles) const
{
    // Rounds up, so 10 tiles give 1 page and 11 give 2. No tiles give 0, which resizeStrip()
    // raises to 1.
    return int(std::ceil(tiles / double(kTilesPerPage)));
}

void MCloudReader::resizeStrip(int pages)
{
    const QSize size(qMax(1, pages) * m_pager->width(), m_pager->height());
    m_strip->resize(size);
    // The pager holds one widget, the strip, at position 0, and is told the strip's new size. The
    // width is a multiple of the pager width to match the page offset in tilePosition().
    m_pager->setPageSize(0, size);
    updateEmptyHint();
}

void MCloudReader::updateEmptyHint()
{
    // Goes by m_tiles, so that list has to be up to date before resizeStrip() is called.
    m_emptyHint->setVisible(m_tiles.isEmpty());
}

void MCloudReader::loadSavedChannels()
{
    QStringList rows;
    auto *db = new MDatabaseManager(this);
    db->selectRecoderFromCloudRead(rows, QLatin1String(Addlorewidget::kShelfCategory));
    db->deleteLater();
    ReadItemDataList saved;
    for (const QString &row : qAsConst(rows)) {
        const QStringList fields = MDatabaseManager::splitRow(row);
        // A row needs all four fields and an id, since the id becomes the tile's object name and
        // the key of its title; other rows are skipped.
        if (fields.size() < 4 || fields.at(0).isEmpty())
            continue;
        auto *record = new ReadItemData;
        record->id = fields.at(0);
        record->picture = fields.at(1);
        record->detailLink = fields.at(2);
        record->title = MQaProtocol::narrow(fields.at(3));
        saved.append(record);
    }
    // Hands the records over: receiveAddList() puts them into m_items or deletes them if the shelf
    // goes away. Without saved rows it returns at once and the strip keeps its single page.
    receiveAddList(saved);
}

MScrollItem *MCloudReader::createTile(ReadItemData *record, int index)
{
    auto *tile = new MScrollItem(QString(), m_strip);
    tile->setPixmap(QString(), m_scale.rect(0, 0, kTileSize, kTileSize));
    tile->move(tilePosition(index));
    tile->resize(m_scale.size(kTileSize, kTileSize));
    // onSubscriptionItemCliked() reads the channel id back from this name.
    tile->setObjectName(record->id);
    connect(tile, &MScrollAbstractItem::pressed, this, &MCloudReader::itemPressed);
    connect(tile, &MScrollAbstractItem::releaseed, this, &MCloudReader::itemReleaseed);
    connect(tile, &MScrollAbstractItem::longPressed, this, &MCloudReader::onItemLongPressed);

    auto *icon = new MScrollAnimItem(record->picture, tile);
    icon->setObjectName(QStringLiteral("icon"));
    connect(tile, &MScrollAbstractItem::clicked, this, &MCloudReader::onSubscriptionItemCliked);
    icon->setGeometry(m_scale.rect(5, 0, 176, 176));
    // The icon, cover and title let the mouse through, so a press anywhere on them reaches the
    // tile, whose signals drive taps and long presses. The remove button below takes the mouse
    // itself.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    icon->show();

    auto *cover = new QLabel(tile);
    cover->setObjectName(QStringLiteral("cover"));
    cover->setGeometry(0, 0, tile->width(), tile->height());
    cover->setScaledContents(true);
    cover->setPixmap(QPixmap(QLatin1String(kCover)));
    cover->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *title = new QLabel(tile);
    title->setObjectName(QStringLiteral("title"));
    title->setGeometry(m_scale.rect(20, 155, 162, 30));
    title->setStyleSheet(QStringLiteral("QWidget{background-color:transparent;font-size:%1px;}")
                             .arg(int(20 * m_scale.x)));
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignCenter);
    title->setTextFormat(Qt::PlainText);
    title->setText(record->title);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *remove = new MScrollItem(QString(), tile);
    // The size comes first, because the picture's rectangle and the position in the tile's top
    // right corner are both taken from it.
    remove->resize(m_scale.size(42, 42));
    remove->setPixmap(themePicture(QStringLiteral("image/delete.png")), remove->rect());
    remove->move(tile->width() - remove->width(), 0);
    // The name ties the button to its channel: onItemLongPressed() finds the button by it, and
    // subReadDeleteItemClicked() cuts the prefix off to get the id.
    remove->setObjectName(QLatin1String(kDeletePrefix) + record->id);
    remove->setPassEvents(false);
    connect(remove, &MScrollAbstractItem::clicked, this, &MCloudReader::subReadDeleteItemClicked);
    remove->hide();
    tile->show();
    return tile;
}

// Takes ownership of the records in list. Saved channels and those sent by the picker both arrive
// here, and new tiles go behind the existing ones.
void MCloudReader::receiveAddList(ReadItemDataList list)
{
    if (list.isEmpty())
        return;
    QPointer<MCloudReader> self(this);
    for (int k = 0; k < list.size(); ++k) {
        ReadItemData *record = list.at(k);
        // The index is read from m_tileCount in each round, as a channel may have been deleted
        // during the processEvents() of the round before. The lists are complete again before
        // events run, so a tap there finds tile, record and title together.
        MScrollItem *tile = createTile(record, m_tileCount);
        m_tiles.append(tile);
        m_items.append(record);
        ++m_tileCount;
        m_channelNames.insert(record->id, MQaProtocol::widen(record->title));
        // Taps, timers and painting go on while a long list is added.
        QCoreApplication::processEvents();
        // With the shelf gone no member may be touched any more. The records up to k were in
        // m_items, and the destructor has freed them.
        if (!self) {
            // The records not yet on the shelf are nobody's now.
            for (int rest = k + 1; rest < list.size(); ++rest)
                delete list.at(rest);
            return;
        }
    }
    resizeStrip(pagesFor(m_tileCount));
}

void MCloudReader::showNetworkDialog()
{
    ReadingNetworkDialog::show(m_networkDialog, this, &MCloudReader::subModuleExit);
}

// Serves the "add" button as well as the channel tiles and tells them apart by object name. It
// works only as a slot: without a sender it does nothing.
void MCloudReader::onSubscriptionItemCliked()
{
    auto *tapped = qobject_cast<QWidget *>(sender());
    if (!tapped)
        return;
    // The release that ends a long press is used up here. This matters most when the hold has just
    // switched delete mode off, as the check below would then let the tap open the channel.
    if (tapped == m_longPressedTile) {
        m_longPressedTile.clear();
        return;
    }
    if (m_deleteMode)
        return;
    if (!MPlatformPlugin::getInstance()->isNetworkConnected()) {
        showNetworkDialog();
        return;
    }
    QPointer<MCloudReader> self(this);
    const QString name = tapped->objectName();
    if (name == QLatin1String("add")) {
        if (m_picker)
            return;
        m_picker = new Addlorewidget(this);
        connect(m_picker.data(), &Addlorewidget::closeSignal, this, &MCloudReader::closePage);
        connect(m_picker.data(), &Addlorewidget::addsignal, this, &MCloudReader::receiveAddList);
        // closePage() may clear m_picker while the picker sets itself up, so the work goes on
        // through a local guarded pointer, and shelf and picker are both checked before the focus
        // moves.
        QPointer<Addlorewidget> picker(m_picker);
        picker->show();
        picker->initWidget();
        if (self && picker) {
            picker->raise();
            picker->setFocus(Qt::ActiveWindowFocusReason);
        }
        return;
    }
    if (m_reader)
        return;
    const QString title = m_channelNames.value(name);
    m_reader = new MSubscriptionRead(name, this);
    connect(m_reader.data(), &MSubscriptionRead::removeCachePath, this, &MCloudReader::removeCachePath);
    connect(m_reader.data(), &MSubscriptionRead::closeSignal, this, &MCloudReader::closePage);
    QPointer<MSubscriptionRead> page(m_reader);
    // The page grows out of the tile, wherever the pager has scrolled it to.
    const QRect from(tapped->mapTo(this, QPoint(0, 0)), tapped->size());
    page->setTitle(title);
    // What is needed from the tile was read before this call, so the code after it does not depend
    // on the tile still being there; the shelf and the page are checked again.
    page->init();
    if (!self || !page)
        return;
    page->setGeometry(from);
    page->show();
    page->raise();
    page->setFocus(Qt::ActiveWindowFocusReason);
    // The animation is a child of the page, so it ends with the page if that is closed before it
    // has grown to full size.
    auto *grow = new QPropertyAnimation(page.data(), "geometry", page.data());
    grow->setDuration(kOpenMs);
    grow->setStartValue(from);
    grow->setEndValue(QRect(0, 0, m_shelfWidth, m_shelfHeight));
    grow->start(QAbstractAnimation::DeleteWhenStopped);
}

// Closes one page per call, the reader page before the picker. The page's own signal leads here,
// so it is deleted later, from the event loop; its pointer is cleared at once, so leave() and the
// next tap no longer see it as open.
void MCloudReader::closePage(int code)
{
    Q_UNUSED(code)
    if (m_reader) {
        m_reader->close();
        m_reader->deleteLater();
        m_reader.clear();
    } else if (m_picker) {
        m_picker->close();
        m_picker->deleteLater();
        m_picker.clear();
    }
    setFocus(Qt::ActiveWindowFocusReason);
}

void MCloudReader::subModuleExit(int code)
{
    Q_UNUSED(code)
    ReadingNetworkDialog::close(m_networkDialog);
    setFocus(Qt::ActiveWindowFocusReason);
}

// Flips the mode for the whole shelf, whichever tile was held. The buttons are looked up by name
// through m_items, so a tile whose record is gone is left out.
void MCloudReader::onItemLongPressed()
{
    m_deleteMode = !m_deleteMode;
    for (const ReadItemData *item : qAsConst(m_items)) {
        if (auto *button = findChild<MScrollItem *>(QLatin1String(kDeletePrefix) + item->id))
            button->setVisible(m_deleteMode);
    }
}

void MCloudReader::subReadDeleteItemClicked()
{
    auto *button = qobject_cast<MScrollItem *>(sender());
    if (!button || !button->parentWidget())
        return;
    // Tile and record go first, as the count and the strip size below are taken from what is left.
    removeTile(m_tiles, button->parentWidget());
    m_tileCount = m_tiles.size();
    resizeStrip(pagesFor(m_tileCount));
    // The button can still be read here because removeTile() only schedules the tile, its parent,
    // for deletion. "subDelItem42" loses the 10 characters of the prefix and leaves the id "42".
    QString id = button->objectName();
    id.remove(0, int(qstrlen(kDeletePrefix)));
    auto *db = new MDatabaseManager(this);
    // A failure is only logged; by now the tile has already left the shelf.
    if (!db->deleteRecoderFromCloudRead(id))
        MLOG_WARN() << "the channel could not be removed from the shelf:" << id;
    db->deleteLater();
    // Without this an emptied shelf would be stuck: delete mode makes onSubscriptionItemCliked()
    // ignore the "add" button, and no tile is left to hold for switching the mode off.
    if (m_items.isEmpty())
        m_deleteMode = false;
}

void MCloudReader::removeTile(QList<QWidget *> &tiles, QWidget *tile)
{
    auto *group = new QParallelAnimationGroup(this);
    const int d = tiles.indexOf(tile);
    if (d >= 0) {
        // Record and tile share the index d, so both must leave their lists in this call, or later
        // tiles would be matched with the wrong records.
        if (d < m_items.size())
            delete m_items.takeAt(d);
        // Later tiles slide one place back, all at once.
        for (int j = d + 1; j < tiles.size(); ++j) {
            auto *slide = new QPropertyAnimation(tiles.at(j), "pos", group);
            slide->setDuration(kSlideMs);
            slide->setStartValue(tiles.at(j)->pos());
            // A slide can cross pages: when one of the first ten tiles goes, the tile at index 10
            // moves from the start of page 1 to index 9, the last place of page 0 at 888, 212
            // units.
            slide->setEndValue(tilePosition(j - 1));
            group->addAnimation(slide);
        }
    }
    group->start(QAbstractAnimation::DeleteWhenStopped);
    tile->hide();
    // The tile stays in the list until the slides are set up, because the loop counts from its old
    // index.
    tiles.removeAll(tile);
    tile->deleteLater();
}

void MCloudReader::itemPressed()
{
    auto *tile = qobject_cast<MScrollItem *>(sender());
    if (!tile)
        return;
    // A mark left by an earlier hold whose release brought no click would otherwise swallow this
    // tap.
    m_longPressedTile.clear();
    if (auto *cover = tile->findChild<QLabel *>(QStringLiteral("cover")))
        cover->setPixmap(QPixmap(QLatin1String(kCoverPressed)));
    m_pressedTile = tile;
    m_longPress->start(longPressMs());
}

void MCloudReader::itemReleaseed()
{
    // Stopped before the sender is looked at, so a press shorter than longPressMs() does not reach
    // onLongPressTimeout().
    m_longPress->stop();
    auto *tile = qobject_cast<MScrollItem *>(sender());
    if (!tile)
        return;
    if (auto *cover = tile->findChild<QLabel *>(QStringLiteral("cover")))
        cover->setPixmap(QPixmap(QLatin1String(kCover)));
}

void MCloudReader::onLongPressTimeout()
{
    MScrollItem *tile = m_pressedTile;
    // A press that turned into a drag of the pager is no long press.
    if (!tile || tile->pressState() != MScroll::Pressed)
        return;
    // Marked before the signal goes out, so the click that may follow the release is recognised.
    // createTile() has connected the signal to onItemLongPressed().
    m_longPressedTile = tile;
    emit tile->longPressed();
}

void MCloudReader::actionClicked()
{
    auto *item = qobject_cast<MScrollAnimItem *>(sender());
    if (!item)
        return;
    static const struct {
        const char *name;
        int code;
    } actions[] = {{"gotoLocal", 1}, {"gotoNetwork", 2}, {"gotoFavorite", 3}, {"gotoSearch", 5}};
    for (const auto &action : actions) {
        if (item->objectName() == QLatin1String(action.name)) {
            emit closeSignal(action.code);
            return;
        }
    }
}

void MCloudReader::onFavoritesItemCliked()
{
    if (sender())
        MLOG_DEBUG() << sender()->objectName();
}

void MCloudReader::onPageChanged(int index)
{
    Q_UNUSED(index)
}

void MCloudReader::leave()
{
    if (m_picker || m_reader)
        return;
    emit closeSignal(0);
}

void MCloudReader::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Close) {
        // While the network dialog is up the key is swallowed: the shelf stays open and the base
        // class does not get the event.
        if (!m_networkDialog)
            leave();
        return;
    }
    QWidget::keyReleaseEvent(event);
}
