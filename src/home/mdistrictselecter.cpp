/*
 * Loads the areas below a chosen area, lets the pupil pick one, and repeats this until an area
 * without a further level is reached and can be saved. initAreaListWidget() fetches and shows a
 * level; onTagLabelClicked() stores the pick in the current tile's object name and, for a "closed"
 * area, adds the next tile and reopens the list. An "open" area ends the walk and unlocks Submit,
 * whose slot showDemo() reads the ids back from the tile names. Requests wait in place, so the
 * page may be deleted meanwhile and is checked through a QPointer after each one.
 */
#include "mdistrictselecter.h"

#include "itemdataobj.h"
#include "mjsondownandanalysis.h"
#include "mnetworkhelper.h"
#include "mschoolservice.h"
#include "mscrollitem.h"
#include "mvscrollwidget.h"

#include <QPushButton>

MDistrictSelecter::MDistrictSelecter(int mode, QWidget *parent) : MRegionPage(mode, parent) {}

MDistrictSelecter::~MDistrictSelecter()
{
    // A request still waiting further up the stack returns at once; it finds the page gone.
    if (isLoading())
        emit timeout();
    removeDialog();
    // In mode 1 the signal goes out whenever the page is deleted, whatever m_saved holds.
    if (mode() == 1)
        emit registClassSuccess();
}

void MDistrictSelecter::initVScroolWidget()
{
    buildFrame(QString());
    m_submit = newTopButton(QStringLiteral("submitbtn"), QString(), S(242));
    // Locked until an "open" area is picked, as before that the choice is incomplete.
    m_submit->setEnabled(false);
    connect(m_submit, &QPushButton::clicked, this, &MDistrictSelecter::showDemo);
    QPushButton *cancel = newTopButton(QStringLiteral("cancel"), QString(), S(126));
    connect(cancel, &QPushButton::clicked, this, &MDistrictSelecter::onBtnClicked);
    writeTexts();
    openFirstLevelLater();
}

void MDistrictSelecter::writeTexts()
{
    MRegionPage::writeTexts();
    setTitle(tr("Please select your city"));
    if (m_submit)
        m_submit->setText(tr("Submit"));
}

void MDistrictSelecter::initAreaListWidget()
{
    MScrollItem *tile = selectTappedTile(sender());
    if (!tile)
        return;
    if (isLoading())
        return;
    m_loading = true;
    showLoadingOverlay();
    removeListArea();
    // The later tiles belong to the old choice on this level and would no longer match a new one.
    removeTilesAfterCurrent();

    const QString predecessor = predecessorName();
    QList<ItemDataObj *> items;
    QPointer<MDistrictSelecter> self(this);
    // Only a "closed" predecessor has areas to ask for; for another kind the list stays empty and
    // no list area is built.
    if (itemKind(predecessor) == QLatin1String("closed")) {
        MJsonDownAndAnalysis loader;
        connect(this, &MRegionPage::timeout, &loader, &MJsonDownAndAnalysis::timeout);
        MSchoolService::areaNodes(loader, itemId(predecessor), items);
        if (!self) {
            qDeleteAll(items);
            return;
        }
        // The level is open again, so the earlier choice no longer counts as complete.
        if (m_submit)
            m_submit->setEnabled(false);
    }
    hideLoadingOverlay();
    if (!items.isEmpty()) {
        newListArea(predecessor, S(50));
        fillTags(items);
    }
    // The items are freed here, so the tags must not keep pointers to them.
    qDeleteAll(items);
    m_loading = false;
}

void MDistrictSelecter::onTagLabelClicked()
{
    auto *tag = qobject_cast<QWidget *>(sender());
    if (!tag || !m_current)
        return;
    const QString name = tag->objectName();
    const QString kind = itemKind(name);
    const bool closed = kind == QLatin1String("closed");
    if (closed)
        setTileSelected(m_current, false);
    setTileCaption(m_current, itemTitle(name));

    MScrollItem *added = nullptr;
    if (closed) {
        added = appendLevelTile(itemId(name), "QObject", levelSource(currentIndex() + 1), QStringLiteral("closed"));
        if (m_submit)
            m_submit->setEnabled(false);
    } else if (kind == QLatin1String("open")) {
        if (m_submit)
            m_submit->setEnabled(true);
    }
    if (m_listArea)
        m_listArea->hide();
    // Must come before makeCurrent(), which moves m_current to the new tile; the picked area's
    // name belongs on the old one, where the next load looks for its predecessor.
    m_current->setObjectName(name);
    if (added)
        makeCurrent(added);
    if (closed)
        reopenCurrentLater();
}

void MDistrictSelecter::showDemo()
{
    // One save at a time: Submit is locked while the city save waits, and a second call then
    // does nothing.
    if (m_saving)
        return;
    const int u = currentIndex();
    // Missing tiles (an area without sub-areas chosen on the first level) are sent as "0".
    const QString province = itemId(tileName(0));
    const QString city = itemId(tileName(1));
    // A walk that ended on the second tile (index 1) has no district and sends "0"; from index 2
    // on, the third tile's id is sent.
    const QString county = u >= 2 ? itemId(tileName(2)) : QStringLiteral("0");
    QPointer<MDistrictSelecter> self(this);
    bool saved = false;
    // Remembered so that Submit is unlocked afterwards only if it was live before the save.
    const bool submitLive = m_submit && m_submit->isEnabled();
    m_saving = true;
    if (m_submit)
        m_submit->setEnabled(false);
    {
        MNetworkHelper helper;
        connect(this, &MRegionPage::timeout, &helper, &MNetworkHelper::timeout);
        ++m_busy;
        saved = MSchoolService::saveCity(helper, province, city, county);
        if (!self)
            return;
        --m_busy;
    }
    m_saving = false;
    // The choice stays on screen for another Submit after a failure.
    if (m_submit && submitLive)
        m_submit->setEnabled(true);
    showSaveResult(saved);
}

void MDistrictSelecter::showSaveResult(bool saved)
{
    // Read by onBtnClicked() when the result box is confirmed: registClassSuccess() is emitted
    // only after a successful save.
    m_saved = saved;
    showResultBox(saved ? QT_TR_NOOP("Congratunations! Submit success") : QT_TR_NOOP("Oh, It's failed"));
}

void MDistrictSelecter::onBtnClicked()
{
    QObject *button = sender();
    if (!button)
        return;
    // Copied before commonButton() runs, so the test after it does not depend on the button still
    // existing.
    const QString name = button->objectName();
    if (name == QLatin1String("cancel")) {
        emit closeSignal();
        return;
    }
    commonButton(button);
    if (name == QLatin1String("registok") && m_saved)
        emit registClassSuccess();
}

void MDistrictSelecter::seeDetails()
{
    // Course pages belong to the school chooser's course mode; this page has none.
}
