/*
 * Shows the items with notes as a paged list, and the notes of a chosen item either in a menu
 * under its row or in a page that slides out beside the list. Pages are read from the manager
 * first and synced when nothing is there; its finish signals lead back to loadData or
 * showChildMenu. Row widgets are pooled: row i stands for entry i of m_apps, or of m_childRecords
 * in the menu, and a hidden row is free for reuse. Laying out rows lets pending events run, so
 * code after it must check that the screen still exists and is not closing.
 */
#include "mynoteswidget.h"

#include "loadingwid.h"
#include "mglobal.h"
#include "mlistitem.h"
#include "mlog.h"
#include "mnotesfatory.h"
#include "mnoteslistwid.h"
#include "mscreensize.h"
#include "mthememanage.h"
#include "mylistview_ver.h"
#include "ninepatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Object names in place of members: a running slide and an open search are found by looking for a
// child with the name, so the code that creates them must set it.
const char kSlide[] = "MNotesListWidAnimation";
const char kOverlay[] = "MSearchWid";
const QString kMarket = QStringLiteral("market");

QString spinnerFrames()
{
    QStringList frames;
    for (int i = 0; i < 6; ++i)
        frames << QStringLiteral(":/platformplugin/image/loading%1.png").arg(i);
    return frames.join(QLatin1Char('@'));
}

} // namespace

MyNotesWidget::MyNotesWidget(QWidget *parent)
    : QWidget(parent)
{
    const QSize desktop = mDesktopSize();
    // The layout is drawn for 1220 by 720 and scaled down to a smaller desktop, not up to a larger
    // one: 610 by 360 gives 0.5 both ways and a 10 pixel font, 1920 by 1080 stays at 1.
    m_scaleX = qMin(1.0f, desktop.width() / 1220.0f);
    m_scaleY = qMin(1.0f, desktop.height() / 720.0f);
    QFont f = font();
    f.setPixelSize(qMax(1, int(20 * m_scaleY)));
    setFont(f);
    m_imageDir = MThemeManage::getInstance(qApp)->getMyNotesPath(QString());

    m_notesDir = getDataRootPath() + QStringLiteral("/myNotes/");
    QDir().mkpath(m_notesDir);
    getLanguageCode(m_language, QString());
    m_manager = new MNotesFatory(this);
    m_manager->setUserInfo(g_tarvelUid.value(), m_language, m_notesDir);
    connect(m_manager, &MNotesFatory::syncAppsFinish_signals, this, &MyNotesWidget::syncFinish_slots);
    connect(m_manager, &MNotesFatory::syncFinish_signals, this, &MyNotesWidget::notesSyncFinish_slots);
    connect(m_manager, &MNotesFatory::downFileFinish_signals, this, &MyNotesWidget::fillIcon_slots);
    connect(m_manager, &MNotesFatory::searchAppFinish_signals, this, &MyNotesWidget::searchResult_slots);

    // Comes before the spinners, which are children of the panel and of the list's content.
    buildWidgets();
    setAutoFillBackground(true);

    m_bigSpinner = new LoadingWid(spinnerFrames(), m_panel);
    m_bigSpinner->resize(int(60 * m_scaleY), int(60 * m_scaleY));
    m_bigSpinner->hide();
    m_smallSpinner = new LoadingWid(spinnerFrames(), m_list->content());
    m_smallSpinner->resize(int(33 * m_scaleY), int(33 * m_scaleY));
    m_smallSpinner->hide();

    // The first page waits until the layouts have run: itemsPerPage divides the list's height,
    // which is not settled in the constructor.
    QTimer::singleShot(300, this, &MyNotesWidget::readyData);
    setFocusPolicy(Qt::StrongFocus);
    setFocus();
}

MyNotesWidget::~MyNotesWidget()
{
    // An open search goes with the screen: its end must not reach back into a screen that is
    // being taken apart.
    if (QWidget *overlay = searchOverlay())
        disconnect(overlay, nullptr, this, nullptr);
    // Never wait for the worker here: the manager goes once it has ended.
    MNotesFatory::release(m_manager);
}

void MyNotesWidget::buildWidgets()
{
    m_panel = new QWidget(this);
    m_panel->setAutoFillBackground(true);
    m_title = new QLabel(m_panel);
    setTitle(QT_TR_NOOP("My Notes"));
    m_title->setObjectName(QStringLiteral("MNotesTitleLabel"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont tf = font();
    tf.setPixelSize(font().pixelSize() + 4);
    m_title->setFont(tf);
    m_title->setStyleSheet(QStringLiteral("QLabel{color:white;}"));
    m_title->setFixedHeight(2 * QFontMetrics(tf).height());
    const int th = m_title->height();

    auto *back = new QPushButton(m_title);
    back->setFocusPolicy(Qt::NoFocus);
    back->setStyleSheet(QStringLiteral("QPushButton{border-image:url(%1back_toolbtn.png);border:0px;}"
                                       "QPushButton:pressed{border-image:url(%1back_toolbtn_back.png);border:0px;}")
                            .arg(m_imageDir));
    // Keeps the 48 by 66 shape within a square of the title's height: a title 44 high gives a
    // button of 32 by 44.
    back->setFixedSize(QSize(48, 66).scaled(QSize(th, th), Qt::KeepAspectRatio));
    connect(back, &QPushButton::clicked, this, &MyNotesWidget::watiQuit);
    m_searchButton = new QPushButton(m_title);
    m_searchButton->setObjectName(QStringLiteral("MSearchButton"));
    m_searchButton->setFocusPolicy(Qt::NoFocus);
    m_searchButton->setStyleSheet(QStringLiteral("QPushButton{border-image:url(%1search_icon.png);border:0px;}"
                                                 "QPushButton:pressed{border-image:url();border:0px;}")
                                      .arg(m_imageDir));
    const int side = qMax(1, int(th - 10 * m_scaleY));
    m_searchButton->setFixedSize(side, side);
    m_searchButton->hide();
    connect(m_searchButton, &QPushButton::clicked, this, &MyNotesWidget::search_slots);
    auto *titleRow = new QHBoxLayout(m_title);
    titleRow->setContentsMargins(15, 0, 20, 0);
    titleRow->setSpacing(0);
    titleRow->addWidget(back);
    titleRow->addStretch();
    titleRow->addWidget(m_searchButton);

    m_list = new MyListView_ver(m_panel);
    m_list->setRefreshEnabled(true);
    m_list->setLoadMoreEnabled(true);
    m_list->setLoadingTextStyle(font().pixelSize(), Qt::white);
    connect(m_list, &MyListViewAbs::startLoading_signals, this, &MyNotesWidget::loading_slots);

    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 8, 0, 0);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(m_title);
    panelLayout->addWidget(m_list, 1);
    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(m_panel);
    root->addStretch();
    // The list takes about a third of the design width; the notes page has the rest.
    m_panel->setFixedWidth(int(420 * m_scaleX));
}

int MyNotesWidget::rowHeight() const
{
    return qMax(1, int(80 * m_scaleY));
}

int MyNotesWidget::itemsPerPage() const
{
    // One row more than fits, rounded down: a list 600 high holds 7.5 rows of 80 and asks for 8,
    // so a full page reaches past the lower edge.
    return int(m_list->height() / (80 * m_scaleY) + 1);
}

int MyNotesWidget::nextPage(int shown, int perPage)
{
    // With 8 a page, 16 shown rows lead to page 3. 13 lead to page 3 as well: the second page was
    // short but has been read, so it is not asked for twice. Nothing shown means page 1.
    if (shown <= 0 || perPage <= 0)
        return 1;
    return shown % perPage == 0 ? shown / perPage + 1 : shown / perPage + 2;
}

QString MyNotesWidget::tipText() const
{
    return m_tips && !m_tips->isHidden() ? m_tips->text() : QString();
}

QString MyNotesWidget::titleText() const
{
    return m_title->text();
}

void MyNotesWidget::startBigSpinner()
{
    ++m_spinnerStarts;
    m_bigSpinner->move((m_panel->width() - m_bigSpinner->width()) / 2, (m_panel->height() - m_bigSpinner->height()) / 2);
    m_bigSpinner->raise();
    m_bigSpinner->start(false);
}

void MyNotesWidget::readyData()
{
    clearApps(true);
    loadData(nextPage());
}

void MyNotesWidget::loading_slots(int kind)
{
    if (!m_manager)
        return;
    // Kind 1 syncs the first page again and leaves the rows standing until syncFinish_slots hears
    // of a change; kind 2 looks among the stored items first.
    if (kind == 1)
        m_manager->syncNotesApps(1, itemsPerPage());
    else if (kind == 2)
        loadData(nextPage());
}

void MyNotesWidget::loadData(int page, int)
{
    if (!m_manager)
        return;
    setTitle(QT_TR_NOOP("My Notes"));
    const int p = itemsPerPage();
    QList<NotesAppObj> entries;
    // Stored items win. Without them, the first load and a page not tried before are synced, and
    // syncFinish_slots may come back here; a page already tried ends in the tip or in the end of
    // the list.
    const bool ok = m_manager->getNotesAppList(entries, page, p);
    const QString key = QString::number(page);
    if (ok && !entries.isEmpty()) {
        appendApps(entries);
        m_searchButton->show();
        m_list->loadFinished(entries.size() < p);
    } else if (m_firstLoad) {
        startBigSpinner();
        m_manager->syncNotesApps(page, p);
    } else if (!m_seenPages.contains(key)) {
        // A page is synced from here once. Without that record an empty answer would lead from
        // syncFinish_slots back here and to the same sync, without end.
        m_manager->syncNotesApps(page, p);
    } else if (m_apps.isEmpty()) {
        showTips(QT_TR_NOOP("You do not have notes"));
    } else {
        m_list->loadFinished(true);
    }
    if (!m_seenPages.contains(key))
        m_seenPages << key;
    m_firstLoad = false;
}

void MyNotesWidget::syncFinish_slots(bool ischeck, bool isChanged)
{
    // A sync asked for before the search ends while its results show: they stay; the listing
    // is read again from the notes kept here when the pupil leaves the search.
    if (m_searchMode) {
        if (m_manager)
            QTimer::singleShot(200, m_manager.data(), &MNotesFatory::checkRunTask_slots);
        return;
    }
    // An empty list is read again even when nothing changed, so that loadData can put up the tip.
    if (isChanged || m_apps.isEmpty()) {
        // With ischeck the list is rebuilt from its first page; otherwise the next page is added
        // below the rows shown.
        if (ischeck)
            clearApps(true);
        loadData(nextPage());
    }
    m_bigSpinner->stop();
    m_bigSpinner->hide();
    // The manager is the timer's context, so the call is dropped if the manager goes before the
    // 200 ms are over.
    if (m_manager)
        QTimer::singleShot(200, m_manager.data(), &MNotesFatory::checkRunTask_slots);
    // Without a change loadData may not have run, and the list would go on waiting.
    if (!isChanged)
        m_list->loadFinished(false);
}

// --- application rows ---------------------------------------------------------------------

MListItem *MyNotesWidget::takeAppRow()
{
    // The first hidden row is reused, which keeps row i beside entry i. It works because
    // appendApps shows a row before it takes the next; without that the same row would be handed
    // out again.
    for (MListItem *row : qAsConst(m_appRows)) {
        if (row->isHidden())
            return row;
    }
    auto *row = new MListItem;
    m_list->addItem(row);
    connect(row, &MListItem::clicked_signals, this, &MyNotesWidget::clickedItem_slots);
    m_appRows.append(row);
    return row;
}

void MyNotesWidget::setAppIcon(MListItem *row, const QString &path)
{
    // Reads the row's height, so the row must be sized first. 80 gives an icon of 56; the division
    // drops the remainder, so 75 gives 49.
    row->setIcon(path, row->height() / 10 * 7, Qt::AlignVCenter);
}

void MyNotesWidget::appendApps(const QList<NotesAppObj> &apps)
{
    if (m_tips)
        m_tips->hide();
    m_apps += apps;
    for (const NotesAppObj &app : apps) {
        MListItem *row = takeAppRow();
        row->setItemSize(QSize(int(m_list->width() - 16 * m_scaleX), rowHeight()));
        row->resize(int(m_list->width() - 16 * m_scaleX), rowHeight());
        row->setTextColor(QColor(85, 85, 85), Qt::white);
        row->setBackgroundPixmap(m_imageDir + QStringLiteral("notes-group.png"), m_imageDir + QStringLiteral("notes-group-activ.png"));
        row->setSelectedPixmap(m_imageDir + QStringLiteral("notes-group-activ.png"));
        row->setText(app.title, false);
        row->setRightPixmap(m_imageDir + (app.comeFrom == kMarket ? QStringLiteral("right_arrow.png") : QStringLiteral("right_arrow_up.png")),
                            row->height() / 6);
        // An icon not on disk yet shows as the default one until fillIcon_slots gets its path.
        const QString local = m_manager ? m_manager->getIconPath(app.iconUrl) : QString();
        setAppIcon(row, !local.isEmpty() && QFileInfo(local).isFile()
                            ? local
                            : MThemeManage::getInstance(qApp)->getPublicPath(QStringLiteral("defIcon.png")));
        row->show();
    }
    if (m_childMenu)
        m_childMenu->hide();
    layoutApplist_slots();
}

void MyNotesWidget::fillIcon_slots(QString url, QString path)
{
    // Entries and rows are matched by position. After a shorter listing the pool holds more rows
    // than there are entries, hence both bounds.
    for (int i = 0; i < m_apps.size() && i < m_appRows.size(); ++i) {
        if (m_apps.at(i).iconUrl == url) {
            setAppIcon(m_appRows.at(i), path);
            return;
        }
    }
}

void MyNotesWidget::layoutApplist_slots()
{
    QPointer<MyNotesWidget> self(this);
    // y is the top of the next row. With rows 80 high, the second one chosen and its menu 200
    // high, the menu sits at 160 and the third row at 360.
    int y = 0;
    for (int i = 0; i < m_appRows.size(); ++i) {
        QPointer<MListItem> row = m_appRows.at(i);
        if (row->isHidden())
            continue;
        row->move((m_list->width() - row->width()) / 2, y);
        y += row->height();
        if (i == m_selectedApp && m_childMenu && !m_childMenu->isHidden()) {
            m_childMenu->move(m_list->width() - m_childMenu->width(), y);
            y += m_childMenu->height();
        }
        // Lets the screen repaint between rows, but also lets other slots run, even one that
        // deletes this object; hence self.
        QCoreApplication::processEvents();
        // The screen may have closed or its rows changed meanwhile.
        if (!self || m_closing)
            return;
    }
    // At least as high as the list itself: three rows of 80 in a list of 600 give 600.
    m_list->setContentSize(QSize(m_list->width(), qMax(y, m_list->height())));
}

void MyNotesWidget::clearApps(bool resetView)
{
    for (MListItem *row : qAsConst(m_appRows)) {
        row->hide();
        row->setSelected(false);
    }
    // m_seenPages is left as it is, so emptying the list does not by itself cause tried pages to
    // be synced again.
    m_apps.clear();
    m_selectedApp = -1;
    if (resetView)
        m_list->resetList();
}

// --- choosing -----------------------------------------------------------------------------

void MyNotesWidget::closeChildMenu()
{
    m_smallSpinner->stop();
    if (m_selectedApp >= 0 && m_selectedApp < m_appRows.size())
        m_appRows.at(m_selectedApp)->setSelected(false);
    // Hidden before the layout so that the rows below move up. m_selectedApp stays set; a caller
    // that wants no row chosen clears it.
    if (m_childMenu)
        m_childMenu->hide();
    layoutApplist_slots();
}

void MyNotesWidget::clickedItem_slots()
{
    auto *row = qobject_cast<MListItem *>(sender());
    const int index = m_appRows.indexOf(row);
    if (!row || index < 0)
        return;
    // A tap on the chosen row closes its open menu; if the menu exists but is hidden, the tap goes
    // on and opens the item anew.
    if (index == m_selectedApp) {
        if (!m_childMenu)
            return;
        if (!m_childMenu->isHidden()) {
            closeChildMenu();
            // Cleared after closeChildMenu, which uses it to find the row to unmark.
            m_selectedApp = -1;
            return;
        }
    }
    if (index >= m_apps.size())
        return;
    // A market item opens its notes in the panel: what is being typed there is kept first.
    if (m_apps.at(index).comeFrom == kMarket && !keepTypedText())
        return;
    if (m_selectedApp >= 0 && m_selectedApp < m_appRows.size())
        m_appRows.at(m_selectedApp)->setSelected(false);
    row->setSelected(true);
    m_selectedApp = index;
    // A copy, because showChildMenu lets events run and m_apps may be refilled meanwhile.
    const NotesAppObj app = m_apps.at(index);

    if (app.comeFrom != kMarket) {
        QPointer<MyNotesWidget> self(this);
        const auto placeSpinner = [this, row] {
            // Three half widths in from the right edge: a spinner 33 wide starts 48 before the
            // edge and leaves 15 free.
            m_smallSpinner->move(row->x() + row->width() - 3 * (m_smallSpinner->width() / 2),
                                 row->y() + (row->height() - m_smallSpinner->height()) / 2);
            m_smallSpinner->raise();
        };
        placeSpinner();
        m_smallSpinner->start(false);
        QList<MyNotesObj> records;
        if (m_manager)
            m_manager->getNotesGroupByApp(records, app.appId);
        showChildMenu(records);
        if (!self || m_closing || !m_manager)
            return;
        // Placed again, as the layout run by showChildMenu may have moved the row.
        placeSpinner();
        // The first choice of an item syncs it whatever is stored; later ones sync again just when
        // no note is stored, with a shorter wait before the manager's check, 100 ms in place of
        // 500.
        if (m_syncedApps.contains(app.appId)) {
            if (records.isEmpty()) {
                m_manager->requestSync(app.appId, QString(), false);
                QTimer::singleShot(100, m_manager.data(), &MNotesFatory::checkModifiedFromServer_slots);
            }
        } else {
            m_syncedApps.insert(app.appId);
            m_manager->requestSync(app.appId, QString(), false);
            QTimer::singleShot(500, m_manager.data(), &MNotesFatory::checkModifiedFromServer_slots);
        }
        // With stored notes on show the spinner ends here; without them it turns until
        // notesSyncFinish_slots.
        if (!records.isEmpty())
            m_smallSpinner->stop();
        return;
    }
    m_smallSpinner->stop();
    if (m_childMenu && !m_childMenu->isHidden()) {
        m_childMenu->hide();
        layoutApplist_slots();
    }
    if (!slideRunning())
        openNotesPage(app.appId, QString(), true, "startLoading_slots");
}

MListItem *MyNotesWidget::takeChildRow()
{
    for (MListItem *row : qAsConst(m_childRows)) {
        if (row->isHidden())
            return row;
    }
    auto *row = new MListItem;
    row->setFont(font());
    row->setNumberVisible(true, 10);
    row->setTextColor(QColor(85, 85, 85), Qt::white);
    connect(row, &MListItem::clicked_signals, this, &MyNotesWidget::childClickedItem_slots);
    m_childMenu->addItem(row);
    m_childRows.append(row);
    return row;
}

void MyNotesWidget::clearChildMenu()
{
    for (MListItem *row : qAsConst(m_childRows)) {
        row->hide();
        row->setSelected(false);
    }
    m_childRecords.clear();
    m_selectedChild = -1;
    m_childMenu->resetList();
}

void MyNotesWidget::showChildMenu(const QList<MyNotesObj> &records)
{
    QPointer<MyNotesWidget> self(this);
    if (!m_childMenu) {
        m_childMenu = new MyListView_ver(m_list->content());
        m_childMenu->resize(int(m_list->width() - 80 * m_scaleY), int(550 * m_scaleY));
        m_childMenu->hide();
    }
    clearChildMenu();
    m_childRecords = records;
    const int rowH = qMax(1, int(55 * m_scaleY));
    int y = 0;
    for (int i = 0; i < m_childRecords.size(); ++i) {
        QPointer<MListItem> row = takeChildRow();
        row->setItemSize(QSize(m_childMenu->width(), rowH));
        row->resize(m_childMenu->width(), rowH);
        row->setBackgroundPixmap(m_imageDir + QStringLiteral("notes_child_menu_bg.png"),
                                 m_imageDir + QStringLiteral("notes_child_menu_bg_sel.png"));
        row->setRightPixmap(m_imageDir + QStringLiteral("right_arrow.png"), rowH / 6);
        row->setNumber(i + 1);
        row->setText(m_childRecords.at(i).title.isEmpty() ? m_childRecords.at(i).content : m_childRecords.at(i).title);
        row->show();
        row->move(int(m_childMenu->width() - row->width() - 8 * m_scaleX), y);
        y += row->height();
        QCoreApplication::processEvents();
        if (!self || m_closing || !row)
            return;
    }
    // The menu grows with its rows up to 550 at full scale, while the content keeps its whole
    // height: 4 rows of 55 give 220, 12 give a menu of 550 that scrolls over 660.
    m_childMenu->resize(m_childMenu->width(), qMin(y, int(550 * m_scaleY)));
    m_childMenu->setContentSize(QSize(m_childMenu->width(), y));
    // Shown before the layout, which makes room below the chosen row just for a menu that is not
    // hidden.
    m_childMenu->show();
    layoutApplist_slots();
    if (!self || m_closing)
        return;
    ensureChildMenuVisible();
}

void MyNotesWidget::ensureChildMenuVisible()
{
    // The menu's lower edge as seen in the list's window. A menu at 400, 300 high and unscrolled,
    // ends at 700; in a list of 600 the limit is 520 at full scale, so the list scrolls on by 180.
    const int bottom = m_childMenu->y() + m_childMenu->height() - m_list->scrollValue();
    const int limit = int(m_list->height() - 80 * m_scaleY);
    if (bottom > limit)
        m_list->setScrollValue(m_list->scrollValue() + bottom - limit);
}

void MyNotesWidget::notesSyncFinish_slots(QString appId, bool isChanged)
{
    // With no row chosen or the menu closed there is nothing to redraw; the notes are read from
    // the manager when an item is opened.
    if (m_selectedApp < 0 || m_selectedApp >= m_apps.size() || (m_childMenu && m_childMenu->isHidden()))
        return;
    const NotesAppObj app = m_apps.at(m_selectedApp);
    // Id "0" refreshes whichever item is chosen. For the chosen item's own id the menu is rebuilt
    // on a change or while it is empty.
    if ((appId == app.appId && (isChanged || m_childRecords.isEmpty())) || appId == QLatin1String("0")) {
        QList<MyNotesObj> records;
        if (m_manager)
            m_manager->getNotesGroupByApp(records, app.appId);
        showChildMenu(records);
    }
    m_smallSpinner->stop();
}

void MyNotesWidget::childClickedItem_slots()
{
    auto *row = qobject_cast<MListItem *>(sender());
    const int index = m_childRows.indexOf(row);
    // Taps during a slide are dropped before anything is marked, so the marked row and the page
    // stay in step.
    if (!row || index < 0 || index == m_selectedChild || index >= m_childRecords.size() || slideRunning())
        return;
    if (!keepTypedText())
        return;
    const MyNotesObj record = m_childRecords.at(index);
    openNotesPage(record.parentId, record.appId, record.hostType == kMarket, "startLoadingChilds_slots");
    if (m_selectedChild >= 0 && m_selectedChild < m_childRows.size())
        m_childRows.at(m_selectedChild)->setSelected(false);
    row->setSelected(true);
    m_selectedChild = index;
}

bool MyNotesWidget::keepTypedText()
{
    // False means the typed text could not be kept; callers then give up opening another note or
    // leaving the screen.
    return !m_notesPage || m_notesPage->keepTypedText();
}

bool MyNotesWidget::slideRunning() const
{
    // The slide deletes itself when it stops, so finding it means that it is still under way.
    return findChild<QPropertyAnimation *>(QLatin1String(kSlide)) != nullptr;
}

void MyNotesWidget::openNotesPage(const QString &parentId, const QString &appId, bool isMarket, const char *loadingSlot)
{
    // The page is built once and reused. lower() puts it beneath the panel, from under which it
    // then slides out to the right.
    if (!m_notesPage) {
        m_notesPage = new MNotesListWid(this);
        m_notesPage->resize(width() - m_panel->width(), height());
        m_notesPage->lower();
        m_notesPage->hideTitleBar();
        m_notesPage->setUserInfo(g_tarvelUid.value(), m_language, m_notesDir);
    }
    m_notesPage->setApp(parentId, appId, isMarket);
    m_notesPage->clearList();
    m_notesPage->move(0, 0);
    m_notesPage->show();
    auto *slide = new QPropertyAnimation(m_notesPage, "pos", this);
    slide->setObjectName(QLatin1String(kSlide));
    slide->setDuration(300);
    slide->setStartValue(QPoint(0, 0));
    slide->setEndValue(QPoint(m_panel->width(), 0));
    QPointer<MNotesListWid> page = m_notesPage;
    // Loading waits for the end of the slide. The slot is called by name, so it must be an
    // invokable method of the page; a misspelt name fails when it runs, not when it is compiled.
    const QByteArray slot(loadingSlot);
    connect(slide, &QPropertyAnimation::finished, this, [page, slot] {
        if (page)
            QMetaObject::invokeMethod(page, slot.constData());
    });
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

// --- search --------------------------------------------------------------------------------

QWidget *MyNotesWidget::searchOverlay() const
{
    return findChild<QPushButton *>(QLatin1String(kOverlay), Qt::FindDirectChildrenOnly);
}

void MyNotesWidget::search_slots()
{
    if (searchOverlay())
        return;
    auto *overlay = new QPushButton(this);
    overlay->setObjectName(QLatin1String(kOverlay));
    overlay->setFocusPolicy(Qt::NoFocus);
    overlay->setStyleSheet(QStringLiteral("QPushButton#MSearchWid{background-color:rgba(80,80,80,125);border:0px;}"));
    overlay->setGeometry(rect());
    QPointer<MyNotesWidget> self(this);
    // The overlay is one big button: a press beside the field and the search button lands on it
    // and closes the search.
    connect(overlay, &QPushButton::pressed, overlay, &QObject::deleteLater);
    // Gives the keys back to the screen, as the field that had the focus is gone.
    connect(overlay, &QObject::destroyed, this, [self] {
        if (self)
            self->setFocus();
    });
    QFont f = font();
    f.setPixelSize(font().pixelSize() + 4);
    auto *edit = new QLineEdit(overlay);
    edit->setObjectName(QStringLiteral("MSearchEdit"));
    edit->setFont(f);
    edit->setStyleSheet(QStringLiteral("QLineEdit{border: 2px solid %1;border-radius:5px;}").arg(QColor(254, 142, 0).name()));
    edit->resize(width() / 2, 2 * QFontMetrics(f).height());
    edit->move((width() - edit->width()) / 2, height() / 4);
    auto *go = new QPushButton(overlay);
    go->setObjectName(QStringLiteral("MStartSearchButton"));
    go->setFocusPolicy(Qt::NoFocus);
    go->setFont(f);
    go->setStyleSheet(QStringLiteral("QPushButton{background-color:rgba(255,182,0);border:0px;color:rgb(18,32,32);}"
                                     "QPushButton:pressed{background-color:rgba(255,182,0);border: 2px solid %1;"
                                     "border-radius:5px;color:rgb(18,32,32);}")
                          .arg(QColor(164, 172, 156).name()));
    writeSearchButton(go, edit);
    connect(go, &QPushButton::clicked, this, &MyNotesWidget::startSearch_slots);
    overlay->show();
    overlay->raise();
    edit->setFocus();
}

void MyNotesWidget::startSearch_slots()
{
    QWidget *overlay = searchOverlay();
    auto *edit = overlay ? overlay->findChild<QLineEdit *>(QStringLiteral("MSearchEdit")) : nullptr;
    if (!edit || edit->text().isEmpty() || !m_manager)
        return;
    m_bigSpinner->setParent(overlay);
    m_bigSpinner->move((overlay->width() - m_bigSpinner->width()) / 2, edit->y() + edit->height() + m_bigSpinner->height());
    m_bigSpinner->start(false);
    ++m_spinnerStarts;
    m_manager->searchApp(edit->text());
}

void MyNotesWidget::searchResult_slots()
{
    m_bigSpinner->stop();
    // Back to the panel before the overlay is deleted, since a widget's children go with it.
    m_bigSpinner->setParent(m_panel);
    m_bigSpinner->hide();
    setFocus();
    QWidget *overlay = searchOverlay();
    if (!overlay)
        return;   // the pupil closed the search meanwhile
    overlay->hide();
    overlay->deleteLater();
    QList<NotesAppObj> results;
    if (m_manager)
        m_manager->takeSearchResults(results);
    // From here until watiQuit, syncFinish_slots leaves the rows alone. Refreshing and loading
    // more are switched off as well, so that no page of the listing mixes with the results.
    m_searchMode = true;
    setTitle(QT_TR_NOOP("Search Results"));
    clearApps(true);
    m_list->setRefreshEnabled(false);
    m_list->setLoadMoreEnabled(false);
    if (results.isEmpty())
        showTips(QT_TR_NOOP("No search results"));
    else
        appendApps(results);
}

void MyNotesWidget::setTitle(const char *text)
{
    // Keeps the untranslated text for retranslate. Just the pointer is stored, so the text must
    // outlive the screen, as a literal does.
    m_titleSource = text;
    m_title->setText(tr(text));
}

// The search button sits inside the right end of the search field, as wide as its text.
void MyNotesWidget::writeSearchButton(QPushButton *go, QLineEdit *edit)
{
    // Text, size and place come in this order: the width is measured from the text and the place
    // from the width. 4 less in height and 2 in from the right keep the field's border in sight.
    go->setText(tr("Search"));
    go->resize(int(QFontMetrics(go->font()).horizontalAdvance(go->text()) + 30 * m_scaleX), edit->height() - 4);
    go->move(edit->x() + edit->width() - go->width() - 2, edit->y() + (edit->height() - go->height()) / 2);
}

// The texts that follow the pupil's language; what the list and the search field hold stays.
void MyNotesWidget::retranslate()
{
    if (m_titleSource)
        m_title->setText(tr(m_titleSource));
    if (m_tips && m_tipsSource)
        m_tips->setText(tr(m_tipsSource));
    QWidget *overlay = searchOverlay();
    auto *go = overlay ? overlay->findChild<QPushButton *>(QStringLiteral("MStartSearchButton")) : nullptr;
    auto *edit = overlay ? overlay->findChild<QLineEdit *>(QStringLiteral("MSearchEdit")) : nullptr;
    if (go && edit)
        writeSearchButton(go, edit);
}

void MyNotesWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void MyNotesWidget::showTips(const char *text)
{
    m_tipsSource = text;
    if (!m_tips) {
        m_tips = new QLabel(m_list);
        m_tips->setObjectName(QStringLiteral("MTipsLabel"));
        m_tips->setStyleSheet(QStringLiteral("QLabel{background-color:transparent;color:white;}"));
        m_tips->setFont(font());
        m_tips->setAlignment(Qt::AlignCenter);
        m_tips->setTextFormat(Qt::PlainText);
    }
    m_tips->resize(m_list->width(), 3 * QFontMetrics(font()).height());
    // Centred in the upper half of the list: a tip 60 high in a list of 600 lands at 120.
    m_tips->move((m_list->width() - m_tips->width()) / 2, (m_list->height() / 2 - m_tips->height()) / 2);
    m_tips->setText(tr(text));
    m_tips->show();
    m_tips->raise();
}

// --- keys, quitting, background -----------------------------------------------------------

void MyNotesWidget::keyReleaseEvent(QKeyEvent *event)
{
    event->accept();
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Close:
        // Escape ends an open search first and leaves the screen the next time. The quit is queued
        // so that it runs after this event has been handled.
        if (QWidget *overlay = searchOverlay())
            overlay->deleteLater();
        else
            QTimer::singleShot(0, this, &MyNotesWidget::watiQuit);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (QWidget *overlay = searchOverlay()) {
            if (auto *go = overlay->findChild<QPushButton *>(QStringLiteral("MStartSearchButton")))
                go->click();
        }
        break;
    default:
        break;
    }
}

void MyNotesWidget::watiQuit()
{
    if (m_closing)
        return;
    // In search mode the first call just goes back to the listing, read anew; a further one closes
    // the screen.
    if (m_searchMode) {
        m_searchMode = false;
        m_list->setRefreshEnabled(true);
        m_list->setLoadMoreEnabled(true);
        m_list->setLoadingTextStyle(font().pixelSize(), Qt::white);
        QTimer::singleShot(0, this, &MyNotesWidget::readyData);
        return;
    }
    // A note that could not be stored keeps the screen open, its text in the editor.
    if (!keepTypedText())
        return;
    // Set before anything is taken down: the row loops stop on it and a second call returns at
    // once.
    m_closing = true;
    if (m_notesPage)
        m_notesPage->waitClose();
    MNotesFatory::release(m_manager);
    // Slots that still arrive test this pointer and ask nothing more of the manager once it is
    // null.
    m_manager = nullptr;
    if (parentWidget())
        parentWidget()->setFocus();
    setAttribute(Qt::WA_DeleteOnClose);
    close();
    // The object still exists after close(), because deletion on close is put off to the event
    // loop.
    emit closeSignal(0);
}

void MyNotesWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A pixmap without area cannot be painted on, so the panel's background waits for a real size.
    if (m_panel->width() > 0 && m_panel->height() > 0) {
        QPixmap back(m_panel->size());
        drawNinePatch(back, m_imageDir + QStringLiteral("note_bg9.png"), true);
        QPalette p = m_panel->palette();
        p.setBrush(QPalette::Window, QBrush(back));
        m_panel->setPalette(p);
    }
    const QPixmap picture(m_imageDir + QStringLiteral("notes_bgckground.png"));
    QPalette p = palette();
    if (picture.isNull())
        p.setBrush(QPalette::Window, Qt::white);
    else
        p.setBrush(QPalette::Window, QBrush(picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    setPalette(p);
    if (m_notesPage)
        m_notesPage->resize(width() - m_panel->width(), height());
}
