/*
 * Builds a full-screen page that lists categories and, beside them, the channels of the chosen
 * one, and records in the local database the channels the user adds. initWidget loads both lists
 * and lays out the widgets; after that a tap on a category loads its channels and rebuilds only
 * the channel rows. Network waits can outlive the page, so the loaders report whether it still
 * exists and callers stop at once when it does not. Channel records belong to a cache keyed by
 * request path, while the visible list and the list of additions merely point into it. Leaving
 * hands over copies of the added records, once.
 */
#include "addlorewidget.h"

#include "mdatabasemanager.h"
#include "mdialogwidget.h"
#include "mglobal.h"
#include "mjsondownandanalysis.h"
#include "mlog.h"
#include "mnotifier.h"
#include "mplatformplugin.h"
#include "mqaprotocol.h"
#include "mscreensize.h"
#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "mtimeouts.h"
#include "mvscrollwidget.h"
#include "readingcache.h"
#include "readingnetworkdialog.h"
#include "themepicture.h"

#include <QDebug>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>

// loadAddedKeys reads and selectItemClicked writes under this one id; if the two differed, added
// channels would not be recognised as being on the shelf.
const char *const Addlorewidget::kShelfCategory = "207";

namespace {
// Upper limit for one request in milliseconds, passed through MTimeouts::effective before use.
const int kRequestMs = 60000;
// Row heights are design pixels on a 1600 by 960 page; m_scale turns them into screen pixels.
const int kCategoryRowHeight = 90;
const int kChannelRowHeight = 150;
const char *const kHighlightStyle = "background-color:rgba(250,173,26,100)";
} // namespace

Addlorewidget::Addlorewidget(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // The page needs the keyboard focus, otherwise Escape and Close would not reach
    // keyReleaseEvent.
    setFocus(Qt::ActiveWindowFocusReason);
    const QSize desktop = mDesktopSize();
    m_desktopWidth = desktop.width();
    m_desktopHeight = desktop.height();
    setGeometry(0, 0, m_desktopWidth, m_desktopHeight);
    m_scale = ReadingScale::forDesktop(desktop);
    for (int level = 0; level < 3; ++level)
        m_levelSubjects[level] = fullSubjects(level);
    // Being a child, the loader is still alive while the destructor body runs and is deleted after
    // it.
    m_loader = new MJsonDownAndAnalysis(this);
}

Addlorewidget::~Addlorewidget()
{
    // A request still waiting ends at once and finds the picker gone.
    if (m_loader)
        m_loader->timeout();
    // Only the categories and the cache are freed here. m_channels and m_addList point to records
    // the cache owns, so deleting through them as well would free those twice.
    qDeleteAll(m_categories);
    for (const ReadItemDataList &list : qAsConst(m_channelCache))
        qDeleteAll(list);
}

void Addlorewidget::setTextSize(QWidget *row, int designPixels) const
{
    QFont font = row->font();
    // QFont accepts only pixel sizes above zero, so a very small scale is held at 1.
    font.setPixelSize(qMax(1, m_scale.h(designPixels)));
    row->setFont(font);
}

QString Addlorewidget::themed(const char *path) const
{
    return themePicture(QLatin1String(path));
}

void Addlorewidget::initWidget()
{
    qDebug() << "Addlorewidget::initWidget()";
    QPointer<Addlorewidget> self(this);
    // While this is set, keyReleaseEvent does not act on Escape or Close.
    m_building = true;
    MPlatformPlugin::getInstance()->showProgressDialog(QString(), nullptr);
    ReadingCache::createFolders();

    // False means the page was deleted during the wait, so not even a member may be touched after
    // it. A failed or empty answer still returns true, and the page is built with empty lists.
    if (!loadCategoryList())
        return;
    // The category must be known before loadChannelList, which builds its address from
    // m_categoryId.
    if (!m_categories.isEmpty())
        m_categoryId = m_categories.first()->id;
    if (!loadChannelList())
        return;
    // Has to come before buildChannelRows, which picks each add button's picture by what is on the
    // shelf.
    loadAddedKeys();
    m_level = 0;
    m_subjectIndex = 0;
    m_grade = 0;

    auto *dim = new QWidget(this);
    dim->setObjectName(QStringLiteral("dimLayer"));
    dim->setGeometry(m_scale.rect(0, 0, 1600, 960));
    dim->setStyleSheet(QStringLiteral("QWidget{background-color:rgba(100, 100, 100, 100)}"));
    // Lets mouse events through to the page, so that a release on the dimmed half reaches
    // mouseReleaseEvent and closes it.
    dim->setAttribute(Qt::WA_TransparentForMouseEvents);
    dim->show();

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("panel"));
    m_panel->setGeometry(m_scale.rect(800, 0, 800, 960));
    m_panel->setStyleSheet(QStringLiteral("QWidget{background-color:transparent}"));
    auto *panelBack = new QLabel(m_panel);
    panelBack->setGeometry(0, 0, m_panel->width(), m_panel->height());
    panelBack->setPixmap(QPixmap(themed("resource/add_half_background.png"))
                             .scaled(m_panel->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_panel->show();

    m_column = new MVScrollWidget(false, m_panel);
    m_column->setObjectName(QStringLiteral("categoryColumn"));
    m_column->setFixedSize(m_scale.size(250, 910));
    m_column->move(m_scale.w(36), m_scale.h(30));
    connect(m_column, &MVScrollWidget::scrollEnd, this, &Addlorewidget::pageLChanged);
    buildCategoryRows();

    auto *border = new QLabel(m_panel);
    border->setGeometry(m_scale.rect(280, 30, 3, 910));
    border->setPixmap(QPixmap(themed("resource/blackslip.png")));
    border->setScaledContents(true);
    border->show();

    m_channelView = new MVScrollWidget(false, m_panel);
    m_channelView->setObjectName(QStringLiteral("channelView"));
    m_channelView->setFixedSize(m_scale.size(550, 900));
    m_channelView->move(m_scale.w(254), m_scale.h(26));
    m_channelContent = new QWidget(m_channelView);
    m_channelContent->setGeometry(0, 0, m_channelView->width(), m_channelView->height());
    buildChannelRows();

    MPlatformPlugin::getInstance()->dismissProgressDialog();
    m_listReady = true;
    m_building = false;
}

void Addlorewidget::buildCategoryRows()
{
    m_columnRows.clear();
    if (m_columnContent) {
        // deleteLater acts only once control is back in the event loop, so the old content is
        // hidden now to keep it from showing along with the new.
        m_columnContent->hide();
        m_columnContent->deleteLater();
    }
    m_columnContent = new QWidget(m_column);
    m_columnContent->setGeometry(0, 0, m_column->width(), m_column->height());
    for (int i = 0; i < m_categories.size(); ++i) {
        const ReadItemData *category = m_categories.at(i);
        // The returned picture is not used; the call matters for its side effect of removing a
        // cached file that cannot be loaded.
        loadPicture(category);
        auto *row = new MScrollItem(QString(), m_columnContent);
        row->setObjectName(QStringLiteral("categoryRow"));
        // Rows are stacked without gaps: the third category (i = 2) starts at design height 180
        // and ends at 270.
        row->setGeometry(m_scale.rect(10, i * kCategoryRowHeight, 220, kCategoryRowHeight));
        row->setText(category->title, m_scale.rect(0, 0, 220, kCategoryRowHeight));
        setTextSize(row, 26);
        // The separator takes the last 5 of the row's 90 design pixels; the highlight is 85 high
        // and so leaves it visible.
        row->setPixmap(themed("resource/blackslip.png"), m_scale.rect(0, 85, 220, 5));
        connect(row, &MScrollAbstractItem::clicked, this, &Addlorewidget::itemLClicked);
        m_columnRows.insert(row, i);
        if (i == m_categoryPosition)
            highlightRow(row);
        row->show();
    }
    m_columnContent->resize(m_column->width(), m_scale.h(m_categories.size() * kCategoryRowHeight) + 1);
    m_column->setWidget(m_columnContent);
    m_column->show();
}

// The highlight is a direct child of its row, which is how itemLClicked finds it again to remove
// it. It ignores the mouse so that the row beneath still gets its taps.
void Addlorewidget::highlightRow(MScrollItem *row)
{
    auto *highlight = new MScrollAnimItem(row);
    highlight->setObjectName(QStringLiteral("highlight"));
    highlight->setGeometry(m_scale.rect(0, 0, 220, 85));
    highlight->setStyleSheet(QLatin1String(kHighlightStyle));
    highlight->setAttribute(Qt::WA_StyledBackground);
    highlight->setAttribute(Qt::WA_TransparentForMouseEvents);
    highlight->setScale(0.5);
    highlight->show();
}

bool Addlorewidget::request(const QString &url, ReadItemDataList &list, bool categories)
{
    QPointer<Addlorewidget> self(this);
    QPointer<MJsonDownAndAnalysis> loader(m_loader);
    m_requestUrl = url;
    const QString path = ReadingCache::jsonPath(url);
    // With no cache path, or once the page has left, nothing is requested and list stays as it is.
    // True is still right here, because the page exists.
    if (path.isEmpty() || m_left)
        return true;
    // Closing the busy dialog ends the wait at once.
    const QMetaObject::Connection dismissed =
        connect(MPlatformPlugin::getInstance()->getNotifier(), &MNotifier::progressDialogDismissed,
                loader.data(), &MJsonDownAndAnalysis::timeout, Qt::UniqueConnection);
    // The answer goes into a local list because the page, and with it a member passed as list, may
    // be destroyed during the wait.
    ReadItemDataList fresh;
    const int limit = MTimeouts::effective(kRequestMs);
    if (categories)
        loader->analysisArticleCategoryList(url, path, fresh, limit);
    else
        loader->analysisCategoryArticleList(url, path, fresh, limit);
    disconnect(dismissed);
    // Checked before list is touched. The records already received have no other owner at this
    // point, so they are freed here.
    if (!self || !loader) {
        qDeleteAll(fresh);
        return false;
    }
    list.append(fresh);
    return true;
}

bool Addlorewidget::loadCategoryList()
{
    qDeleteAll(m_categories);
    m_categories.clear();
    m_requestUrl.clear();
    return request(ReadingCache::categoryListUrl(), m_categories, true);
}

bool Addlorewidget::loadChannelList()
{
    // Makes itemLClicked ignore further category taps until the new rows are built, so a second
    // channel request cannot start inside this one.
    m_listReady = false;
    const QString url = ReadingCache::channelListUrl(m_categoryId);
    m_requestUrl = url;
    // Only the pointers are dropped; the cache keeps the records. While the list is empty, add
    // buttons still on screen fail the range check in selectItemClicked.
    m_channels.clear();
    const QString key = ReadingCache::jsonPath(url);
    const auto cached = m_channelCache.constFind(key);
    if (cached != m_channelCache.constEnd()) {
        m_channels = cached.value();
        return true;
    }
    ReadItemDataList fresh;
    if (!request(url, fresh, false))
        return false;
    // An empty answer is not kept: the next tap on the category asks again.
    if (!fresh.isEmpty()) {
        // From here the cache owns the records until the destructor runs, which keeps the pointers
        // in m_channels and m_addList valid after a change of category.
        m_channelCache.insert(key, fresh);
        m_channels = fresh;
    }
    return true;
}

void Addlorewidget::loadAddedKeys()
{
    m_addedKeys.clear();
    auto *db = new MDatabaseManager(this);
    db->selectRecoderFromCloudRead(m_addedKeys, QLatin1String(kShelfCategory));
    db->closeDatabase();
    db->deleteLater();
}

bool Addlorewidget::isOnShelf(const ReadItemData *channel) const
{
    for (const QString &row : m_addedKeys)
        if (MDatabaseManager::rowField(row, 0) == channel->id)
            return true;
    return false;
}

QPixmap Addlorewidget::loadPicture(const ReadItemData *record) const
{
    QPixmap picture;
    if (record->picture.isEmpty())
        return picture;
    // Only files inside the reading cache are removed; an unreadable picture elsewhere is left
    // alone. The caller then gets a null pixmap.
    if (!picture.load(record->picture) && ReadingCache::isCachedPicture(record->picture)) {
        // Fetched again next time.
        QFile::remove(record->picture);
    }
    return picture;
}

// Shows what loadChannelList left in m_channels. The shelf keys are read again first so that the
// add buttons match the database, and the busy dialog is closed last.
void Addlorewidget::initChannelList()
{
    loadAddedKeys();
    if (m_channelContent) {
        m_channelContent->hide();
        m_channelContent->deleteLater();
    }
    m_channelContent = new QWidget(m_channelView);
    m_channelContent->setGeometry(0, 0, m_channelView->width(), m_scale.h(920));
    buildChannelRows();
    m_listReady = true;
    MPlatformPlugin::getInstance()->dismissProgressDialog();
}

void Addlorewidget::buildChannelRows()
{
    // The old buttons are about to go, and their positions refer to the previous list.
    m_addButtons.clear();
    for (int i = 0; i < m_channels.size(); ++i) {
        const ReadItemData *channel = m_channels.at(i);
        const QPixmap picture = loadPicture(channel);
        auto *row = new MScrollItem(QString(), m_channelContent);
        row->setObjectName(QStringLiteral("channelRow"));
        // The view starts at 254 in the panel, so rows inset by 50 begin at 304, to the right of
        // the border at 280 to 283. Within a row the icon ends at 130, the title runs from 150 to
        // 300 and the add button from 330 to 410.
        row->setGeometry(m_scale.rect(50, i * kChannelRowHeight, 500, kChannelRowHeight));
        row->setText(channel->title, m_scale.rect(150, 15, 150, 120));
        setTextSize(row, 28);
        row->setPixmap(themed("resource/blackslip.png"), m_scale.rect(0, 147, 440, 3));

        auto *icon = new MScrollItem(QString(), row);
        icon->setObjectName(QStringLiteral("channelIcon"));
        icon->setGeometry(m_scale.rect(10, 15, 120, 120));
        icon->setPixmap(picture, m_scale.rect(0, 0, 120, 120));
        connect(icon, &MScrollAbstractItem::clicked, this, &Addlorewidget::iconItemClicked);

        auto *add = new MScrollItem(QString(), row);
        add->setObjectName(QStringLiteral("addButton"));
        add->setGeometry(m_scale.rect(330, 35, 80, 80));
        add->setPixmap(themed(isOnShelf(channel) ? "resource/content_add_succes@2x.png"
                                                 : "resource/content_add_add_selected@2x.png"),
                       m_scale.rect(0, 0, 80, 80));
        connect(add, &MScrollAbstractItem::clicked, this, &Addlorewidget::selectItemClicked);
        row->show();
        // The value is the channel's position in m_channels, which selectItemClicked uses to find
        // the record.
        m_addButtons.insert(add, i);
    }
    m_channelContent->resize(m_channelView->width(), m_scale.h(m_channels.size() * kChannelRowHeight) + 1);
    m_channelView->setWidget(m_channelContent);
    m_channelView->show();
}

QList<MScrollItem *> Addlorewidget::columnRows() const
{
    QList<MScrollItem *> rows = m_columnRows.keys();
    // QMap orders its keys by pointer address, which says nothing about the place on screen, so
    // the rows are sorted by their stored index.
    std::sort(rows.begin(), rows.end(), [this](MScrollItem *a, MScrollItem *b) {
        return m_columnRows.value(a) < m_columnRows.value(b);
    });
    return rows;
}

QList<MScrollItem *> Addlorewidget::addButtons() const
{
    QList<MScrollItem *> buttons = m_addButtons.keys();
    std::sort(buttons.begin(), buttons.end(), [this](MScrollItem *a, MScrollItem *b) {
        return m_addButtons.value(a) < m_addButtons.value(b);
    });
    return buttons;
}

void Addlorewidget::showNetworkDialog()
{
    ReadingNetworkDialog::show(m_networkDialog, this, &Addlorewidget::subModuleExit);
}

void Addlorewidget::itemLClicked()
{
    // Tested first, so a tap without a network changes neither the selection nor the channel list.
    if (!MPlatformPlugin::getInstance()->isNetworkConnected()) {
        showNetworkDialog();
        return;
    }
    if (m_dropDownOpen || !m_listReady)
        return;
    auto *tapped = qobject_cast<MScrollItem *>(sender());
    const int index = m_columnRows.value(tapped, 0);
    if (index == m_categoryPosition)
        return;
    for (auto it = m_columnRows.constBegin(); it != m_columnRows.constEnd(); ++it) {
        if (it.value() != m_subjectIndex)
            continue;
        it.key()->setPixmap(themed("resource/blackslip.png"), m_scale.rect(0, 85, 440, 5));
        // The outgoing row loses its highlight before the tapped one gets its own, so that one
        // category is marked at a time.
        for (auto *old : it.key()->findChildren<MScrollAnimItem *>(QString(), Qt::FindDirectChildrenOnly)) {
            old->hide();
            old->deleteLater();
        }
    }
    if (tapped)
        highlightRow(tapped);
    m_subjectIndex = m_categoryPosition = index;
    const QStringList &subjects = m_levelSubjects[qBound(0, m_level, 2)];
    // A position beyond the level's subject list leaves m_subject unchanged.
    if (index < subjects.size())
        m_subject = subjects.at(index);
    if (!m_channelView)
        return;
    QPointer<Addlorewidget> self(this);
    MPlatformPlugin::getInstance()->showProgressDialog(QString(), nullptr);
    if (index < m_categories.size())
        m_categoryId = m_categories.at(index)->id;
    // On false the page no longer exists. Otherwise initChannelList rebuilds the rows, closes the
    // busy dialog and allows taps again.
    if (!loadChannelList())
        return;
    initChannelList();
}

void Addlorewidget::selectItemClicked()
{
    if (m_dropDownOpen)
        return;
    auto *button = qobject_cast<MScrollItem *>(sender());
    if (!button)
        return;
    const int index = m_addButtons.value(button, -1);
    if (index < 0 || index >= m_channels.size())
        return;
    // The button shows success before the database is asked; it is set back below if the insert
    // fails. For a channel already on the shelf the picture stays and no second row is written.
    button->setPixmap(themed("resource/content_add_succes@2x.png"), m_scale.rect(0, 0, 80, 80));
    ReadItemData *channel = m_channels.at(index);
    if (isOnShelf(channel))
        return;
    auto *db = new MDatabaseManager(this);
    const bool stored = db->insertRecoderToCloudRead(channel->id, QLatin1String(kShelfCategory),
                                                     channel->picture, channel->detailLink,
                                                     MQaProtocol::widen(channel->title));
    db->closeDatabase();
    db->deleteLater();
    if (stored) {
        m_addList.append(channel);
    } else {
        MLOG_WARN() << "the channel could not be stored:" << channel->id;
        button->setPixmap(themed("resource/content_add_add_selected@2x.png"), m_scale.rect(0, 0, 80, 80));
    }
    // Reads the keys back so that another tap on this channel finds it on the shelf.
    loadAddedKeys();
}

void Addlorewidget::leave()
{
    if (m_left)
        return;
    // The shelf gets records of its own; the picker keeps and frees those it holds.
    ReadItemDataList handed;
    // Copies are made because the cache frees the originals with the page; whoever receives
    // addsignal takes over the new records.
    for (const ReadItemData *channel : qAsConst(m_addList))
        handed.append(new ReadItemData(*channel));
    m_addList.clear();
    // Set before the signals go out, so a nested call of leave returns at once and request starts
    // nothing new.
    m_left = true;
    QPointer<Addlorewidget> self(this);
    emit addsignal(handed);
    // A receiver may delete the page in response to either signal, so its existence is checked
    // after each one.
    if (!self)
        return;
    emit closeSignal(0);
    if (!self)
        return;
    if (parentWidget())
        parentWidget()->setFocus(Qt::ActiveWindowFocusReason);
    // A request still waiting is of no use to a page that has ended.
    m_loader->timeout();
}

// Presses on the page stay with it: the shelf beneath must not start a drag.
void Addlorewidget::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void Addlorewidget::mouseReleaseEvent(QMouseEvent *event)
{
    // The left half of the 1600 by 960 design page; the panel begins at 800.
    if (QRect(m_scale.rect(0, 0, 800, 960)).contains(event->pos())) {
        leave();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void Addlorewidget::keyReleaseEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Escape || event->key() == Qt::Key_Close) && !m_building) {
        leave();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void Addlorewidget::subModuleExit(int code)
{
    Q_UNUSED(code)
    ReadingNetworkDialog::close(m_networkDialog);
}

void Addlorewidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A QWidget subclass has to draw this primitive itself for a style sheet background to appear.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void Addlorewidget::pageLChanged()
{
}

void Addlorewidget::iconItemClicked()
{
}
