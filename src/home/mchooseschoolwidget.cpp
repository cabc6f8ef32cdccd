// The chooser's level navigation: the row of level tiles, the lists under them (area tags,
// school cards, grade, class and subject tags) and leaving the page.

#include "mchooseschoolwidget.h"

#include "itemdataobj.h"
#include "mdatabasemanager.h"
#include "mjsondownandanalysis.h"
#include "mlog.h"
#include "mschoolservice.h"
#include "mscrollitem.h"
#include "mvscrollwidget.h"
#include "networkpicturelabel.h"

#include <QLabel>
#include <QPushButton>

// Splits the width left over by whole steps into equal gaps, one more than there are columns.
// Width 1000 and step 220 give 4 columns, rest 120 and gap 24. When the rest is too small for a
// gap, one column is given up and its step is shared out: width 882 leaves rest 2, so 3 columns
// get gaps of 220 / 4 = 55.
MCardGrid MCardGrid::compute(int contentWidth, int step)
{
    MCardGrid grid;
    // Guards the divisions by step below.
    if (step <= 0)
        return grid;
    int columns = contentWidth / step;
    const int rest = contentWidth % step;
    grid.gap = rest / (columns + 1);
    grid.offset = (rest % (columns + 1)) / 2;
    if (grid.gap == 0 && columns > 0) {
        grid.gap = step / columns;
        grid.offset = (step % columns) / 2;
        --columns;
    }
    // A content narrower than two cards still shows one column.
    grid.columns = qMax(1, columns);
    return grid;
}

MChooseSchoolWidget::MChooseSchoolWidget(int mode, QWidget *parent)
    : MRegionPage(mode, parent), d(new MChooseSchoolWidgetPrivate)
{
}

MChooseSchoolWidget::~MChooseSchoolWidget()
{
    // A request still waiting further up the stack returns at once; it finds the page gone.
    if (isLoading())
        emit timeout();
    removeDialog();
    // Mode 1 sends this each time the page is destroyed, whether or not a class was joined.
    if (mode() == 1)
        emit registClassSuccess();
    delete d;
}

void MChooseSchoolWidget::initVScroolWidget()
{
    buildFrame(QString());
    QPushButton *cancel = newTopButton(QStringLiteral("cancel"), QString(), S(126));
    connect(cancel, &QPushButton::clicked, this, &MRegionPage::closeSignal);
    writeTexts();
    openFirstLevelLater();
}

QString MChooseSchoolWidget::cardName(const QStringList &values)
{
    return MDatabaseManager::packRecord(values, QStringLiteral("?:?"));
}

// Reverses cardName(), so both must use the same separator.
QStringList MChooseSchoolWidget::cardFields(const QString &name)
{
    return MDatabaseManager::splitRecord(name, QStringLiteral("?:?"));
}

QString MChooseSchoolWidget::gradeTitle(int grade)
{
    return QStringLiteral("%1").arg(grade) + tr("grade");
}

void MChooseSchoolWidget::writeTexts()
{
    MRegionPage::writeTexts();
    setTitle(tr("Please choose your school and class"));
    // Grades are named here, not by the service: the grade tags, a chosen grade's tile and the
    // school page's class bars say them in the new language.
    auto rename = [this](MScrollItem *item, const QRect &rect) {
        const QString name = item->objectName();
        // The kind alone is not enough: onTagLabelClicked() appends the next level's tile with
        // kind "grade" before a grade is chosen, and its caption is no grade title.
        if (itemKind(name) != QLatin1String("grade") || item->property("captionSource").isValid())
            return;
        const QString title = gradeTitle(itemId(name).toInt());
        // The title is also part of the object name, and a tapped tag's caption is taken from
        // there, so name and text change together.
        item->setObjectName(itemName(itemId(name), title, itemKind(name)));
        item->setText(title, rect);
    };
    for (MScrollItem *tile : levelTiles())
        rename(tile, QRect(S(10), 0, tile->width() - S(20), tile->height()));
    if (m_listArea && m_listArea->widget()) {
        for (MScrollItem *tag : m_listArea->widget()->findChildren<MScrollItem *>(QString(), Qt::FindDirectChildrenOnly))
            rename(tag, tag->rect());
    }
    if (d->schoolPage) {
        for (QLabel *bar : d->schoolPage->findChildren<QLabel *>(QStringLiteral("classbar")))
            bar->setText(classBarText(bar->property("grade").toInt(), bar->property("classTitle").toString()));
    }
    if (QWidget *dialog = openDialog()) {
        if (QWidget *box = dialog->findChild<QWidget *>(QStringLiteral("joinbox")))
            writeJoinTexts(box);
    }
}

// Opens the tapped tile's list. What is fetched depends on the tile before it, which holds the
// last choice: after "open" come schools, after "class" come subjects. The "submit" and
// "seedetails" tiles are actions and return before any loading.
void MChooseSchoolWidget::initAreaListWidget()
{
    MScrollItem *tile = selectTappedTile(sender());
    if (!tile)
        return;

    const QString kind = itemKind(tile->objectName());
    if (kind == QLatin1String("submit")) {
        d->joinFromLevel = true;
        showJoinDialog();
        return;
    }
    if (kind == QLatin1String("seedetails")) {
        seeDetails();
        return;
    }
    // The fetches below wait inside this call, so another tap can arrive before it ends; it is
    // turned away here.
    if (isLoading())
        return;
    m_loading = true;
    showLoadingOverlay();
    removeListArea();
    removeTilesAfterCurrent();

    const QString predecessor = predecessorName();
    const QString before = itemKind(predecessor);
    const QString id = itemId(predecessor);
    QList<ItemDataObj *> items;
    // The page may be deleted during the wait. The guard tells this afterwards, when only local
    // variables may still be used.
    QPointer<MChooseSchoolWidget> self(this);
    {
        // The loader lives for this block only. Its link to timeout lets onExit() and the
        // destructor end the wait early.
        MJsonDownAndAnalysis loader;
        connect(this, &MRegionPage::timeout, &loader, &MJsonDownAndAnalysis::timeout);
        if (before == QLatin1String("closed")) {
            MSchoolService::areaNodes(loader, id, items);
        } else if (before == QLatin1String("open")) {
            MSchoolService::schools(loader, id, items);
        } else if (before == QLatin1String("school")) {
            // Grades 1 to 6 are made here without a request.
            for (int n = 1; n <= 6; ++n) {
                auto *grade = new ItemDataObj;
                grade->title = gradeTitle(n);
                grade->link = QStringLiteral("grade");
                grade->id = QString::number(n);
                items.append(grade);
            }
        } else if (before == QLatin1String("grade")) {
            // Classes need both school and grade. The grade is the tile just before the current
            // one, the school the one before that: with the current tile at 4, the grade is at 3
            // and the school at 2.
            MSchoolService::classes(loader, itemId(tileName(currentIndex() - 2)), id.toInt(), items);
        } else if (before == QLatin1String("class")) {
            MSchoolService::subjects(loader, id, items);
        }
    }
    // No member may be touched from here on when the page is gone; the records belong to this call
    // and are freed either way.
    if (!self) {
        qDeleteAll(items);
        return;
    }
    hideLoadingOverlay();
    if (!items.isEmpty()) {
        newListArea(predecessor, S(20));
        if (before == QLatin1String("open"))
            fillSchoolCards(items);
        else
            fillTags(items);
    }
    // The list is built by now, so cards and tags must hold copies of the fields, not pointers to
    // these records.
    qDeleteAll(items);
    m_loading = false;
}

// Writes the tapped choice into the current tile and appends the tile for the next step. The kind
// of the choice decides the kind of that tile: "open" leads to "school", "school" to "grade",
// "grade" to "class", and "class" to "courses" in mode 1 or "submit" otherwise.
void MChooseSchoolWidget::onTagLabelClicked()
{
    auto *tag = qobject_cast<QWidget *>(sender());
    if (!tag || !m_current)
        return;
    const QString name = tag->objectName();
    const QString kind = itemKind(name);
    const QString id = itemId(name);
    setTileSelected(m_current, false);
    setTileCaption(m_current, itemTitle(name));

    const int e = currentIndex();
    // The next tile's caption: a level's name or an action, translated when written.
    const char *context = "QObject";
    const char *caption = nullptr;
    QString newKind;
    QString newId = id;
    if (kind == QLatin1String("closed")) {
        caption = levelSource(e + 1);
        newKind = QStringLiteral("closed");
    } else if (kind == QLatin1String("open")) {
        caption = levelSource(e + 1);
        newKind = QStringLiteral("school");
    } else if (kind == QLatin1String("school")) {
        caption = levelSource(e + 1);
        newKind = QStringLiteral("grade");
        // The new grade tile carries id 1 until a tapped grade tag replaces its whole name.
        newId = QStringLiteral("1");
    } else if (kind == QLatin1String("grade")) {
        caption = levelSource(e + 1);
        newKind = QStringLiteral("class");
    } else if (kind == QLatin1String("class")) {
        context = "MChooseSchoolWidget";
        caption = mode() == 1 ? QT_TR_NOOP("courses") : QT_TR_NOOP("Submit");
        newKind = mode() == 1 ? QStringLiteral("courses") : QStringLiteral("submit");
    } else if (isLinkItem(name)) {
        context = "MChooseSchoolWidget";
        caption = QT_TR_NOOP("See Details");
        newKind = QStringLiteral("seedetails");
    }

    // Hidden rather than deleted, because the tag whose signal is being handled sits inside this
    // area.
    if (m_listArea)
        m_listArea->hide();
    // The tile takes over the tag's whole name, kind included; initAreaListWidget() reads it back
    // as the predecessor of the next tile.
    m_current->setObjectName(name);
    // A tag of another kind appends nothing, and the current tile is the one reopened.
    if (!newKind.isEmpty())
        makeCurrent(appendLevelTile(newId, context, caption, newKind));
    reopenCurrentLater();
}

void MChooseSchoolWidget::fillSchoolCards(const QList<ItemDataObj *> &schools)
{
    QWidget *content = m_listArea->widget();
    const int top = S(30);
    const int cardWidth = S(200);
    const int cardHeight = S(250);
    // The step is a card plus its fixed spacing of S(20); the formula for x adds the same two, so
    // they must change together.
    const MCardGrid grid = MCardGrid::compute(content->width(), S(200) + S(20));
    MScrollItem *last = nullptr;
    for (int j = 0; j < schools.size(); ++j) {
        const ItemDataObj *school = schools.at(j);
        // With S(n) equal to n and a content 1000 wide (4 columns, gap 24, offset 0), card 5
        // stands in column 1 of row 1: x = 24 + 244 = 268 and y = 280 + 30 = 310.
        const int x = grid.gap + (cardWidth + grid.gap + S(20)) * (j % grid.columns) + grid.offset;
        const int y = (j / grid.columns) * (cardHeight + top) + top;
        // The name carries the whole picture field, while the card itself loads only the first
        // part of it.
        const QString name = cardName({school->id, school->title, school->picture});
        MScrollItem *card = newCard(content, name, school->title,
                                    MDatabaseManager::rowField(school->picture, 0), x, y);
        connect(card, &MScrollItem::clicked, this, &MChooseSchoolWidget::onSchoolTagLabelClicked);
        last = card;
    }
    // Cards are placed row by row, so the last one is the lowest and its bottom edge plus a margin
    // gives the height. The width stays as the grid was computed for it.
    if (last)
        content->resize(content->width(), last->y() + top + last->height());
    m_listArea->show();
}

// Builds one card and wires its pressed look only; the caller connects clicked. The card is a
// child of content and is deleted with it.
MScrollItem *MChooseSchoolWidget::newCard(QWidget *content, const QString &name, const QString &title,
                                          const QString &picture, int x, int y)
{
    auto *card = new MScrollItem(content);
    card->setObjectName(name);
    card->resize(S(200), S(250));
    card->move(x, y);
    card->setPixmap(themeImage(QStringLiteral("web_icon_backgr.png")), card->rect());

    auto *pictureLabel = new NetworkPictureLabel(card);
    pictureLabel->setObjectName(QStringLiteral("picture"));
    pictureLabel->setScaledContents(true);
    // Width is used for both sides, so the picture is square: 190 of the card's 200 by 250, with
    // the name at 205 below it.
    pictureLabel->resize(card->width() - S(10), card->width() - S(10));
    pictureLabel->move(S(5), S(5));
    // Lets presses on the picture reach the card, which sends the signals.
    pictureLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    pictureLabel->loadPicture(picture);

    auto *nameLabel = new QLabel(title, card);
    nameLabel->setObjectName(QStringLiteral("name"));
    // Titles come from the service, so any markup in them is shown as text.
    nameLabel->setTextFormat(Qt::PlainText);
    nameLabel->setAlignment(Qt::AlignCenter);
    nameLabel->setWordWrap(true);
    nameLabel->resize(pictureLabel->width(), S(30));
    nameLabel->move(pictureLabel->x(), pictureLabel->y() + pictureLabel->height() + S(10));
    nameLabel->setStyleSheet(QStringLiteral("background-color:rgba(255, 255, 255, 50);"));
    nameLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(card, &MScrollItem::pressed, this, &MChooseSchoolWidget::onSchoolTagLabelPressed);
    connect(card, &MScrollItem::releaseed, this, &MChooseSchoolWidget::onSchoolTagLabelReleased);
    // A child added to a parent already on screen stays hidden until it is shown.
    card->show();
    return card;
}

void MChooseSchoolWidget::onSchoolTagLabelPressed()
{
    if (auto *card = qobject_cast<MScrollItem *>(sender()))
        card->setPixmap(themeImage(QStringLiteral("web_icon_backgr_v.png")), card->rect());
}

void MChooseSchoolWidget::onSchoolTagLabelReleased()
{
    if (auto *card = qobject_cast<MScrollItem *>(sender()))
        card->setPixmap(themeImage(QStringLiteral("web_icon_backgr.png")), card->rect());
}

// Returns true only when no layer is left to close and no joined class is to be reported;
// otherwise it does one step and returns false.
bool MChooseSchoolWidget::onExit()
{
    // One layer at a time: an open dialog first (its typed texts stay), then the school page.
    if (openDialog()) {
        removeDialog();
        return false;
    }
    if (d->schoolPage) {
        closeSchoolPage();
        return false;
    }
    if (isLoading()) {
        // Ends the wait of a running fetch but keeps the page.
        emit timeout();
        return false;
    }
    // section() with -1, -1 takes the last field: "a?@?b?@?7" gives "7". Having joined class 7
    // then returns true, while class 9 is reported by the signal.
    if (!d->joinedClassId.isEmpty() && d->joinedClassId != d->reserved.section(QStringLiteral("?@?"), -1, -1)) {
        emit registClassSuccess();
        return false;
    }
    return true;
}
