/*
 * Joins the user's stored shelf rows with installed entries into one list of tiles, each with a
 * toggling mark, and writes back just the marks that were changed. initWidget starts it: it reads
 * the installed list, then initMoveWidget reads the database and builds the tiles. m_displayList,
 * m_selectedList and m_changedList run in parallel, and a mark's object name holds its index in
 * all three. A click flips two flags in memory; nothing reaches the database until a click on the
 * Save item runs classItemClicked.
 */
#include "mapkmanager.h"

#include "mappmanager.h"
#include "mdatabasemanager.h"
#include "mglobal.h"
#include "mlog.h"
#include "mpackagefolders.h"
#include "mplatformplugin.h"
#include "mscrollanimitem.h"
#include "mscrollitem.h"
#include "mvscrollwidget.h"
#include "screenscaledata.h"
#include "slidingmessage.h"
#include "themepicture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>
#include <QTimer>

namespace {
const int kShelfChannel = 47;

QString imagePicture(const QString &name)
{
    return themePicture(QStringLiteral("image/") + name);
}

// Package and activity of an entry or a row, packed as one.
QString entryKey(const QString &entry)
{
    // Field 0, the displayed name, is left out, so an entry stored under another name still
    // matches its installed counterpart.
    const QStringList fields = MDatabaseManager::splitRow(entry);
    return MDatabaseManager::packRow({fields.value(1), fields.value(2)});
}
} // namespace

MApkManager::MApkManager(QWidget *parent)
    : QWidget(parent)
{
    setFocus();
    const QSize desktop = ScreenScaleData::desktopSize();
    screenWidth = desktop.width();
    screenHeight = desktop.height();
    // Lengths here are drawn for 1200 x 720. On a desktop 1800 wide the factor is 1.5 and sx(90)
    // gives 135; a factor of 0 becomes 1 so that lengths do not all collapse to nothing.
    xScale = screenWidth / 1200.0;
    yScale = screenHeight / 720.0;
    if (xScale == 0)
        xScale = 1;
    if (yScale == 0)
        yScale = 1;
    m_filesDir = MPlatformPlugin::getInstance()->getFilesDir();
}

void MApkManager::initWidget()
{
    auto *background = new QWidget(this);
    background->setGeometry(0, 0, screenWidth - sx(90), screenHeight - sy(100));
    background->setStyleSheet(QStringLiteral("background-color:transparent; border-image:url(%1);")
                                  .arg(imagePicture(QStringLiteral("apk_manage_background.jpg"))));
    background->setAttribute(Qt::WA_StyledBackground);
    background->show();
    // The page takes the background's size, which is 1110 x 620 in design units.
    resize(background->size());

    const struct {
        const char *name;
        int x;
        const char *picture;
    } shelves[] = {{"Game", 155, "_mycourse.png"}, {"Book", 855, "flat/modelicon_book.png"}};
    for (const auto &shelf : shelves) {
        auto *item = new MScrollAnimItem(background);
        item->setObjectName(QLatin1String(shelf.name));
        item->setGeometry(sx(shelf.x), 0, sx(100), sy(100));
        item->setStyleSheet(QStringLiteral("QWidget{border-image:url(); background-color:transparent;}"));
        item->setPixmap(imagePicture(QLatin1String(shelf.picture)));
        item->setAnimationOffset(-5);
        item->setAnimationEnabled(true);
        item->show();
    }

    {
        MAppManager manager(this);
        // This has to be filled before initMoveWidget runs, which takes the entries not yet on a
        // shelf from it.
        manager.readApkListFile(m_installedList);
    }
    initMoveWidget(m_shelfRows, kShelfChannel);

    setAutoFillBackground(true);
    auto *save = new MScrollAnimItem(this);
    save->setObjectName(QStringLiteral("Save"));
    save->setPixmap(imagePicture(QStringLiteral("settingsok.png")));
    save->setStyleSheet(QStringLiteral("QWidget{background-color:transparent; color:black;}"));
    save->setGeometry(sx(550), sy(530), sx(80), sy(80));
    save->setAnimationOffset(-2);
    save->setAnimationEnabled(true);
    save->setAutoFillBackground(true);
    save->show();
    connect(save, &MScrollAnimItem::clicked, this, &MApkManager::classItemClicked);
}

void MApkManager::initMoveWidget(const QStringList &, int channelId)
{
    m_channelId = channelId;
    const QString uid = g_tarvelUid.value();
    {
        MDatabaseManager db(this);
        // Two reads are needed: the first covers the user's rows on all shelves and serves to
        // exclude entries, the second covers this shelf alone and gives the tiles that start
        // checked.
        db.selectRecoderFromAppinfoByType(m_apkRows, QStringLiteral("apk"), uid);
        db.selectRecoderFromAppinfoByTypeAndChannelid(m_shelfRows, QStringLiteral("apk"), channelId, uid);
        db.closeDatabase();
    }
    // Entries on any shelf of the user are known by package and activity; an installed entry
    // on another shelf is not offered here.
    QSet<QString> onShelves;
    for (const QString &row : qAsConst(m_apkRows))
        onShelves.insert(entryKey(row));
    // Shelf rows come first, then the installed entries left over. With rows A and B here, C on
    // another shelf and A, C and D installed, the list becomes A, B, D.
    m_displayList = m_shelfRows;
    for (const QString &entry : qAsConst(m_installedList)) {
        // An entry with fewer than three fields has no package and activity to be known or stored
        // by, so it is left out.
        if (MDatabaseManager::splitRow(entry).size() >= 3 && !onShelves.contains(entryKey(entry)))
            m_displayList.append(entry);
    }
    m_selectedList.clear();
    m_changedList.clear();
    MLOG_DEBUG() << "m_displayList" << m_displayList.size();

    m_scrollWidget = new MVScrollWidget(false, this);
    m_scrollWidget->setGeometry(sx(50), sy(80), sx(1000), sy(420));
    m_moveWidget = new QWidget;
    m_moveWidget->setGeometry(0, 0, m_scrollWidget->width(), m_scrollWidget->height());
    m_moveWidget->setStyleSheet(
        QStringLiteral("QWidget{border-image:url();background-color:rgba(255, 255, 255, 100);}"));
    m_moveWidget->setAutoFillBackground(true);

    // Whole rows are compared here, not keys: a tile starts checked exactly when its text is one
    // of this shelf's rows.
    const QSet<QString> shelfSet(m_shelfRows.cbegin(), m_shelfRows.cend());
    const int n = m_displayList.size();
    for (int i = 0; i < n; ++i) {
        const QStringList fields = MDatabaseManager::splitRow(m_displayList.at(i));
        auto *frame = new MScrollItem(m_moveWidget);
        frame->setStyleSheet(
            QStringLiteral("QWidget{border-image:url();background-color:gray;border: 1px solid black;}"));
        // Tiles fill two columns, left then right, and i / 2 is an integer division giving the
        // row. Tile 3 lands in the right column at x 510, row 1, y 95 + 5 = 100 before scaling;
        // the 95 step leaves 15 between tiles 80 high.
        frame->setGeometry(i % 2 == 0 ? sx(15) : sx(510), int((i / 2 * 95 + 5) * yScale), sx(475), sy(80));

        auto *icon = new MScrollItem(frame);
        icon->setObjectName(QStringLiteral("entry"));
        QString iconName = fields.value(1) + QLatin1Char('@') + fields.value(2);
        // Icon files are named package@activity, with ".png" wherever the entry's fields say
        // ".apk".
        iconName.replace(QLatin1String(".apk"), QLatin1String(".png"));
        icon->setPixmap(m_filesDir + QStringLiteral("/apkicon/") + iconName, QRect(0, 0, sx(60), sy(60)));
        icon->setText(MPackageFolders::fromStoredForm(fields.value(0)), QRect(sx(65), sy(5), sx(200), sy(45)));
        icon->setStyleSheet(QStringLiteral("QWidget{border-image:url();background-color:transparent; border:none;"
                                           "font-size:%1px;}")
                                .arg(sx(18)));
        icon->setGeometry(sx(20), sy(10), sx(300), sy(60));

        const bool checked = shelfSet.contains(m_displayList.at(i));
        auto *mark = new MScrollItem(frame);
        mark->setStyleSheet(QStringLiteral("QWidget{border-image:url();background-color:transparent; border:none;}"));
        mark->setGeometry(sx(400), sy(15), sx(50), sy(50));
        mark->setPixmap(imagePicture(checked ? QStringLiteral("selected.png") : QStringLiteral("unselect.png")),
                        QRect(0, 0, sx(50), sy(50)));
        // selectItemCliked reads this number back to find the entry, so the name must stay the
        // plain list index.
        mark->setObjectName(QString::number(i));
        connect(mark, &MScrollItem::clicked, this, &MApkManager::selectItemCliked);
        // One value is appended to both lists for every tile, without skipping, or the indexes
        // would no longer match m_displayList.
        m_selectedList.append(checked);
        m_changedList.append(false);
    }
    // An odd last tile takes a row of its own: 5 tiles make 2 + 1 = 3 rows, so 3 * 95 + 15 = 300
    // before scaling.
    m_moveWidget->resize(m_moveWidget->width(), int((((n / 2) + (n % 2)) * 95 + 15) * yScale));
    m_scrollWidget->setWidget(m_moveWidget);
    m_scrollWidget->show();
}

void MApkManager::selectItemCliked()
{
    auto *mark = qobject_cast<MScrollItem *>(sender());
    if (!mark)
        return;
    bool ok = false;
    const int i = mark->objectName().toInt(&ok);
    // A sender whose name is no valid index changes nothing, which also keeps the list accesses
    // below in range.
    if (!ok || i < 0 || i >= m_selectedList.size())
        return;
    m_selectedList[i] = !m_selectedList[i];
    // The flag is flipped, not set, so a second click on the same mark brings it back to false and
    // Save has nothing to write for it.
    m_changedList[i] = !m_changedList[i];
    mark->setPixmap(imagePicture(m_selectedList[i] ? QStringLiteral("selected.png") : QStringLiteral("unselect.png")),
                    QRect(0, 0, sx(50), sy(50)));
    mark->update();
}

void MApkManager::classItemClicked()
{
    QObject *source = sender();
    // A direct call has no sender and is let through as a save; a signal from an object with
    // another name is ignored.
    if (source && source->objectName() != QLatin1String("Save"))
        return;
    const QString uid = g_tarvelUid.value();
    bool allWritten = true;
    {
        MDatabaseManager db(this);
        for (int i = 0; i < m_changedList.size(); ++i) {
            if (!m_changedList[i])
                continue;
            const QStringList fields = MDatabaseManager::splitRow(m_displayList.at(i));
            // An unchecked entry leaves every shelf; another package's entry with the same
            // activity name stays where it is.
            const bool written = m_selectedList[i]
                                     ? db.insertRecoderToAppinfo(fields.value(0), fields.value(1), fields.value(2),
                                                                 QString(), QStringLiteral("apk"), m_channelId,
                                                                 QStringLiteral("0"), uid)
                                     : db.deleteRecoderFromAppinfoByPackage(fields.value(1), fields.value(2), uid);
            // A stored mark is the new starting point: a second Save writes it no more.
            if (written)
                m_changedList[i] = false;
            // The write has already run at this point, so one failure does not stop the entries
            // after it. A failed entry keeps its changed flag and is tried again at the next Save;
            // with no changes at all the result stays true and success is shown.
            allWritten = allWritten && written;
        }
        db.closeDatabase();
    }
    showMessage(allWritten ? tr("Save success") : tr("Some changes could not be saved."));
}

void MApkManager::showMessage(const QString &text)
{
    // The label's rectangle has its top at -50 and a height of 50, so it lies just above the
    // page's upper edge, and hideMessageLabel uses the same -50.
    SlidingMessage::show(
        m_messageLabel, this,
        QStringLiteral("QWidget{color:white;background-color:qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, "
                       "stop:0 rgba(0, 162, 255, 255), stop:0.465909 rgba(118, 201, 255, 255), stop:1 rgba(241, "
                       "252, 255, 255));border-radius:8px;font-size:%1px;}")
            .arg(sx(20)),
        QRect(sx(400), sy(-50), sx(350), sy(50)), text);
    // Naming this as the receiver drops the call if the page is deleted within the 1.5 seconds.
    QTimer::singleShot(1500, this, &MApkManager::hideMessageLabel);
}

void MApkManager::hideMessageLabel()
{
    SlidingMessage::slideOut(m_messageLabel, sy(-50));
}

void MApkManager::paintEvent(QPaintEvent *)
{
    // A QWidget subclass does not draw a style sheet's background by itself; this hands the
    // drawing to the style.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
