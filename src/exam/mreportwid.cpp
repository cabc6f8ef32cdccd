/*
 * Runs the query page: a menu column of four dependent selectors on the left, the statistics page
 * on the right. Each selector's list is looked up by the id chosen one step above it, fetched once
 * and cached, and shown in a single popup that moves below the pressed selector. A choice resets
 * the steps below it and updates the conditions (subject, material, grade) handed to the
 * statistics page. Fetching and setting conditions can let the page be closed and deleted
 * meanwhile, so code that goes on afterwards checks a QPointer first.
 */
#include "mreportwid.h"

#include "mglobal.h"
#include "mlog.h"
#include "mreporthelper.h"
#include "mreportinfowid.h"
#include "mreportstyle.h"
#include "mselectbutton.h"
#include "mselectitem.h"
#include "mthememanage.h"
#include "mylistview_ver.h"
#include "screenscaledata.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Return, title, spacing, four selector boxes, "Start Query" and the trailing stretch.
const int kColumnItems = 9;

QFont pixelFont(QFont font, int size)
{
    // Qt rejects pixel sizes of 0 or less, which a very small scale could produce.
    font.setPixelSize(std::max(1, size));
    return font;
}
} // namespace

MReportWid::MReportWid(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // close() therefore deletes the page, which is why the slots below guard themselves with a
    // QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(ScreenScaleData::desktopSize());
    const QPointF scale = MReportStyle::desktopScale(850, 600);
    m_sx = float(scale.x());
    m_sy = float(scale.y());
    m_imagePath = MThemeManage::getInstance(this)->getStatisticsPath(QString());
    // Must run before the stage selector is set up, which reads the first stage from the cache.
    initStages();
    const int base = int(m_sy * 20);
    // The page's font has to be set in pixels before makeSelector runs, since that derives its own
    // size from font().pixelSize(), which is -1 for a font set in points.
    setFont(pixelFont(font(), base));
    // Made before the statistics page, which borrows it; this page owns it as its parent.
    m_data = new MReportHelper(this);
    getCurrentLanguage(m_data->m_language);

    m_menu = new QWidget(this);
    MReportStyle::setBackgroundPicture(m_menu, m_imagePath + "menuAreaBlockBg.png");
    m_return = MReportStyle::topButton(QStringLiteral("MReturnToolButton"), m_imagePath + "arrow_return.png",
                                       tr("Return"), int(m_sy * 55), pixelFont(font(), base + 5), m_menu);
    auto *title = new QLabel(tr("Learning situation"), m_menu);
    m_title = title;
    title->setFont(font());
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("QLabel{color:white;}"));

    QVBoxLayout *stageBox = nullptr;
    QVBoxLayout *subjectBox = nullptr;
    QVBoxLayout *materialBox = nullptr;
    QVBoxLayout *gradeBox = nullptr;
    m_stage = makeSelector(tr("Stage"), "menuBg1.png", QColor(73, 138, 243), stageBox);
    m_subject = makeSelector(tr("Subject"), "menuBg2.png", QColor(88, 173, 82), subjectBox);
    m_material = makeSelector(tr("Teaching material"), "menuBg3.png", QColor(224, 91, 91), materialBox);
    m_grade = makeSelector(tr("Grade"), "menuBg4.png", QColor(83, 161, 173), gradeBox);
    // No selector stands above the stage, so its list has a fixed key, the one initStages fills.
    m_stage->m_key = QStringLiteral("def");
    const ReportTypeObj &first = m_cache.value(QStringLiteral("def")).first();
    m_stage->m_text = first.name;
    m_stage->m_value = first.id;

    m_query = new QPushButton(tr("Start Query"), m_menu);
    m_query->setFocusPolicy(Qt::NoFocus);
    m_query->setFixedHeight(int(m_sy * 50));
    m_query->setFont(pixelFont(font(), base + 1));
    m_query->setStyleSheet(QStringLiteral("QPushButton{border-image:url(%1queryButtonBg.png);color:rgb(233,238,242);"
                                          "border:0px;}QPushButton:pressed{border-image:url(%1queryButtonBg_pre.png);"
                                          "color:rgb(233,238,242);border:0px;}")
                               .arg(m_imagePath));
    // One slot serves all six buttons and tells them apart by sender().
    for (QAbstractButton *button : {static_cast<QAbstractButton *>(m_return), static_cast<QAbstractButton *>(m_stage),
                                    static_cast<QAbstractButton *>(m_subject), static_cast<QAbstractButton *>(m_material),
                                    static_cast<QAbstractButton *>(m_grade), static_cast<QAbstractButton *>(m_query)})
        connect(button, &QAbstractButton::clicked, this, &MReportWid::buttonClicked_slots);

    // The only popup for all four selectors; it starts in the stage's box, and m_popupBox records
    // where it is.
    m_popup = new MyListView_ver(m_menu);
    m_popup->setScrollAreaColor(QColor(222, 233, 235));
    m_popup->hide();
    stageBox->addWidget(m_popup);
    m_popupBox = stageBox;

    m_column = new QVBoxLayout(m_menu);
    m_column->setContentsMargins(0, 5, 0, 5);
    m_column->setSpacing(5);
    m_column->addWidget(m_return);
    m_column->addWidget(title);
    m_column->addSpacing(3);
    for (QVBoxLayout *box : {stageBox, subjectBox, materialBox, gradeBox})
        m_column->addLayout(box);
    m_column->addWidget(m_query);
    // This is the ninth item: return, title, spacing, four boxes, query, stretch. Adding anything
    // to the column means changing kColumnItems, because the count alone tells whether the stretch
    // is there.
    m_column->addStretch();

    m_info = new MReportInfoWid(m_imagePath, m_data, this);
    auto *page = new QHBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    // Stretch factors 29 and 99 share the width as 29/128 and 99/128, so 1280 splits into 290 and
    // 990 if the size limits of both sides allow it.
    page->addWidget(m_menu, 29);
    page->addWidget(m_info, 99);

    // These appear step by step as the choice above each of them is made; see selectType_slots.
    m_material->hide();
    m_grade->hide();
    m_query->hide();
    MReportStyle::setBackgroundPicture(this, m_imagePath + "backgroundBlock.png");
    setFocus(Qt::OtherFocusReason);
}

void MReportWid::initStages()
{
    const QStringList entries = {tr("Primary School") + QStringLiteral("@3545"),
                                 tr("Middle School") + QStringLiteral("@3541"),
                                 tr("High School") + QStringLiteral("@3544")};
    QList<ReportTypeObj> stages;
    for (const QString &entry : entries) {
        const int at = entry.lastIndexOf(QLatin1Char('@'));   // a translated name may hold "@"
        // "Primary School@3545" becomes the id "3545" and the name "Primary School".
        stages.append({entry.mid(at + 1), entry.left(at), QString()});
    }
    // Replaces an earlier entry, so calling this again after a language change renews the names
    // under the same ids.
    m_cache.insert(QStringLiteral("def"), stages);
}

MSelectButton *MReportWid::makeSelector(const QString &title, const QString &background, const QColor &fill,
                                        QVBoxLayout *&box)
{
    auto *button = new MSelectButton(m_imagePath, m_menu);
    button->setFixedHeight(int(m_sy * 50));
    button->setFont(pixelFont(font(), font().pixelSize() + 1));
    button->m_textColor = QColor(233, 238, 242);
    button->m_title = title;
    // The caption stands in for a choice until one is made; the empty value, not the text, marks
    // that state.
    button->m_text = title;
    button->m_fillColor = fill;
    button->m_background = QPixmap(m_imagePath + background);
    button->setState(MSelectButton::Closed);
    // Each selector has a box of its own so that the popup can be added directly below its button.
    box = new QVBoxLayout;
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(button);
    m_boxes.append(box);
    return button;
}

// Follows the chain stage, subject, material, grade: each list is keyed by the value of the
// selector before it. An empty key means nothing is chosen there yet, and checkSelData then shows
// no list.
QString MReportWid::lookupKey(MSelectButton *button) const
{
    if (button == m_stage)
        return m_stage->key();
    if (button == m_subject)
        return m_stage->value();
    if (button == m_material)
        return m_subject->value();
    if (button == m_grade)
        return m_material->value();
    return QString();
}

void MReportWid::buttonClicked_slots()
{
    QObject *button = sender();
    if (!button)
        return;
    if (button == m_return) {
        waitClose();
        return;
    }
    if (button == m_query) {
        // Fewer than three conditions means the grade is not chosen yet, so nothing is asked for.
        if (m_conditions.size() >= 3) {
            m_info->setConditions(m_conditions);
            // setConditions has only cleared the page and set the title; the load starts from the
            // event loop. With m_info as the receiver, the timer does nothing if that page is gone
            // by then.
            QTimer::singleShot(5, m_info, &MReportInfoWid::startLoading);
        }
        return;
    }
    auto *selector = qobject_cast<MSelectButton *>(button);
    if (!selector)
        return;
    // A second press on a selector that is open or still loading closes it. A list still on its
    // way is then dropped, because popSelectWid_slots wants the state Loading.
    if (selector == m_current && selector->state() != MSelectButton::Closed) {
        selector->setState(MSelectButton::Closed);
        showSelectList(false);
        return;
    }
    // The state and m_current must be set before the lookup, as popSelectWid_slots checks both
    // when the list is ready.
    selector->setState(MSelectButton::Loading);
    if (selector != m_current && m_current)
        m_current->setState(MSelectButton::Closed);
    m_current = selector;
    bool shown = false;
    // Touch no member after this call: the page may have been deleted while the list was fetched.
    checkSelData(lookupKey(selector), shown);
}

// Returns false only when the page was deleted during the fetch. An empty key, a failed request
// and an empty list all return true with shown left false.
bool MReportWid::checkSelData(const QString &key, bool &shown)
{
    shown = false;
    m_popup->hide();
    // Without a current list selectType_slots ignores clicks, so an old entry cannot be taken for
    // the new selector.
    m_currentList.clear();
    if (key.isEmpty())
        return true;
    QList<ReportTypeObj> list = m_cache.value(key);
    if (!m_cache.contains(key)) {
        QPointer<MReportWid> self(this);
        QList<ReportTypeObj> fetched;
        const bool ok = m_data->getTypeList(key, fetched);
        if (!self)
            return false;   // closed while the list loaded
        // Only a non-empty answer is cached, so after a failure or an empty list the next press
        // asks again.
        if (ok && !fetched.isEmpty()) {
            m_cache.insert(key, fetched);
            list = fetched;
        }
    }
    MLOG_DEBUG() << "-------checkSelData---------" << list.size();
    if (!list.isEmpty()) {
        shown = true;
        // The list itself is not passed on; the slot looks it up again in the cache for whichever
        // selector is current by then.
        QTimer::singleShot(0, this, &MReportWid::popSelectWid_slots);
    }
    return true;
}

void MReportWid::popSelectWid_slots()
{
    // A list that arrives after its selector was closed again, or another one was pressed
    // meanwhile, is not shown.
    if (!m_current || m_current->state() != MSelectButton::Loading)
        return;
    // All items are hidden first so that takeSelectItem hands them out from the start of the pool.
    // Item i then shows entry i, which selectType_slots relies on to find the entry clicked.
    for (MSelectItem *item : qAsConst(m_pool)) {
        item->setText(QString());
        item->hide();
    }
    m_popup->resetList();
    m_current->setState(MSelectButton::Open);
    const QList<ReportTypeObj> list = m_cache.value(lookupKey(m_current));
    if (list.isEmpty())
        return;
    m_currentList = list;
    showSelectList(true);
    const int popupWidth = m_popup->width();
    int total = 0;
    for (const ReportTypeObj &entry : list) {
        MSelectItem *item = takeSelectItem();
        // Must come before the next takeSelectItem, which would otherwise return this same item as
        // still hidden.
        item->show();
        item->setText(entry.name);
        // Centred across the popup and stacked: with items 45 high the tops are 0, 45 and 90, and
        // the total is 135.
        item->move((popupWidth - item->width()) / 2, total);
        total += item->height();
    }
    // A short list still gets content as high as the popup.
    m_popup->setContentSize(QSize(popupWidth, std::max(total, m_popup->height())));
    m_popup->show();
}

MSelectItem *MReportWid::takeSelectItem()
{
    if (MSelectItem *item = MReportStyle::firstHidden(m_pool))
        return item;
    auto *item = new MSelectItem(m_popup);
    item->setFont(font());
    item->resize(m_popup->width(), std::max(1, int(m_sy * 45)));
    // Connected once, on creation; reused items keep the connection, so a click is reported once.
    connect(item, &MSelectItem::clicked_signals, this, &MReportWid::selectType_slots);
    m_popup->addItem(item);
    m_pool.append(item);
    return item;
}

void MReportWid::addTrailingStretch()
{
    // Callers may repeat this freely: with the stretch in place the count is already 9 and nothing
    // is added.
    if (m_column->count() < kColumnItems)
        m_column->addStretch();
}

void MReportWid::showSelectList(bool show)
{
    if (!show) {
        addTrailingStretch();
        m_popup->hide();
        return;
    }
    QVBoxLayout *target = nullptr;
    for (QVBoxLayout *box : qAsConst(m_boxes))
        if (box->indexOf(m_current) >= 0)
            target = box;
    // m_popupBox has to follow every move, or the next removeWidget would address a box that no
    // longer holds the popup.
    if (target && target != m_popupBox) {
        m_popupBox->removeWidget(m_popup);
        target->addWidget(m_popup);
        m_popupBox = target;
    }
    // At full count the last item is the stretch. It is removed so that it does not compete with
    // the open list for the free height; takeAt passes ownership, hence the delete.
    if (m_column->count() >= kColumnItems) {
        QLayoutItem *stretch = m_column->takeAt(m_column->count() - 1);
        delete stretch;
    }
    m_popup->show();
}

void MReportWid::selectType_slots()
{
    auto *item = qobject_cast<MSelectItem *>(sender());
    if (!item || m_currentList.isEmpty())
        return;
    // The position in the pool equals the position in the list, as popSelectWid_slots filled it.
    // The range check covers pool items beyond a shorter list.
    const int index = m_pool.indexOf(item);
    if (index >= 0 && index < m_currentList.size() && m_current) {
        const ReportTypeObj entry = m_currentList.at(index);
        const QString condition = entry.name + QLatin1Char('@') + entry.id;
        // m_conditions holds the subject at 0, the material at 1 and the grade at 2; the stage is
        // not part of it. Each branch drops what depended on the old choice and reveals the next
        // step.
        if (m_current == m_stage) {
            m_subject->reset();
            m_material->reset();
            m_grade->reset();
            m_conditions.clear();
            m_subject->show();
            m_material->hide();
            m_grade->hide();
            m_query->hide();
        } else if (m_current == m_subject) {
            m_material->reset();
            m_grade->reset();
            m_conditions.clear();
            m_conditions.insert(0, condition);
            m_material->show();
            m_grade->hide();
            m_query->hide();
        } else if (m_current == m_material) {
            m_grade->reset();
            // Removes the old material and grade: [S, M, G] becomes [S], and the insert below
            // makes it [S, M2]. With only the subject present the loop does not run.
            for (int i = 0; i < 2 && m_conditions.size() > 1; ++i)
                m_conditions.removeAt(1);
            m_conditions.insert(std::min(1, int(m_conditions.size())), condition);
            m_grade->show();
            m_query->hide();
        } else if (m_current == m_grade) {
            // Only the grade is replaced; subject and material stay.
            if (m_conditions.size() > 2)
                m_conditions.removeAt(2);
            m_conditions.insert(std::min(2, int(m_conditions.size())), condition);
            m_query->show();
        }
        m_current->m_text = entry.name;
        // This id is the key under which the next selector's list is looked up.
        m_current->m_value = entry.id;
        m_current->update();
        // Setting the conditions clears the old result, during which pending events may close and
        // delete this page.
        QPointer<MReportWid> self(this);
        m_info->setConditions(m_conditions);
        if (!self)
            return;
        MLOG_DEBUG() << "**********_conditions=" << m_conditions;
    }
    if (m_current)
        m_current->setState(MSelectButton::Closed);
    addTrailingStretch();
    m_popup->hide();
}

void MReportWid::keyPressEvent(QKeyEvent *event)
{
    event->accept();
}

void MReportWid::keyReleaseEvent(QKeyEvent *event)
{
    // Accepted keys do not travel on to the parent widget.
    event->accept();
    // Deferred so that the key event is finished before the page starts to close.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Close)
        QTimer::singleShot(0, this, &MReportWid::waitClose);
}

namespace {
// A selector's caption in a new language; one that shows its caption (nothing chosen yet)
// shows the new one.
void retitle(MSelectButton *button, const QString &title)
{
    // An empty value means the caption is on show; a chosen name stays as it is.
    if (button->value().isEmpty())
        button->m_text = title;
    button->m_title = title;
    button->update();
}
} // namespace

// The language changed while the page shows: its own texts follow, with the school stages
// (our own names): the chosen one and an open list of stages. What the service named
// (subjects, materials, grades) stays as it came; nothing is chosen again or fetched.
void MReportWid::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A language change may arrive during construction. The query button is made after the other
    // widgets retitled here, so once it exists they do too.
    if (event->type() != QEvent::LanguageChange || !m_query)
        return;
    m_return->setText(tr("Return"));
    m_title->setText(tr("Learning situation"));
    m_query->setText(tr("Start Query"));
    retitle(m_stage, tr("Stage"));
    retitle(m_subject, tr("Subject"));
    retitle(m_material, tr("Teaching material"));
    retitle(m_grade, tr("Grade"));

    initStages();
    const QList<ReportTypeObj> stages = m_cache.value(QStringLiteral("def"));
    for (const ReportTypeObj &stage : stages) {
        // Matched by id, since the names have just changed.
        if (stage.id == m_stage->value()) {
            m_stage->m_text = stage.name;
            m_stage->update();
        }
    }
    // An open stage list is renamed in place, item i from stage i; hidden items are left alone.
    if (m_current == m_stage && !m_currentList.isEmpty()) {
        m_currentList = stages;
        for (int i = 0; i < stages.size() && i < m_pool.size(); ++i) {
            if (!m_pool.at(i)->isHidden())
                m_pool.at(i)->setText(stages.at(i).name);
        }
    }
}

void MReportWid::waitClose()
{
    // False means an open summary page was closed instead, so this page stays and another call is
    // needed to leave it.
    if (!m_info->tryQuit())
        return;
    // Ends requests still running before close() deletes the page and its report data.
    m_data->abort();
    if (QWidget *parent = parentWidget())
        parent->setFocus(Qt::OtherFocusReason);
    close();
}
