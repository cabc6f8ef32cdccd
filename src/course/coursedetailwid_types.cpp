// The Type pop-up of the course detail page: a panel that slides down from under the tab strip
// with the types of the current tab page (lesson types, homework types, or a new text note);
// the chosen type filters the page's list from then on.

#include "coursedetailwid.h"

#include "coursecolortable.h"
#include "coursedatamagager.h"
#include "courselistwid.h"
#include "loadingwid.h"
#include "mnotewid.h"
#include "mworklistwid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStackedWidget>

namespace {
const int kSlideMs = 300;
} // namespace

// Toggles the pop-up. The types come from the list kept for the page or, on the first click there,
// from the data manager. They are then laid out by layoutTypeButtons and the panel slides in. If
// no types are found, nothing opens.
void CourseDetailWid::optionsClicked_slots()
{
    if (!pageStack || !pageStack->currentWidget())
        return;
    const QString name = currentTabPage();
    QList<CourseTagObj> list = tagLists.value(name);
    if (list.isEmpty()) {
        // The page may be deleted while the types are fetched. The pointer then turns null, and it
        // is tested before pageStack because reading a member of a deleted page would crash.
        QPointer<CourseDetailWid> self(this);
        if (name == QLatin1String("CourseListWid")) {
            if (dataManager)
                dataManager->getCourseTags(list);
        } else if (name == QLatin1String("WorkListWid")) {
            if (dataManager)
                dataManager->getHomeWorkTags(list);
        } else if (name == QLatin1String("NotesListWid")) {
            CourseTagObj note;
            note.id = QStringLiteral("0");
            note.tagName = ownTypeName(name);
            list << note;
        }
        if (!self || !pageStack)
            return;
    }
    if (list.isEmpty())
        return;
    // An empty answer has already returned above, so it is never kept and the next click asks
    // again.
    if (!tagLists.contains(name) || tagLists.value(name).isEmpty())
        tagLists.insert(name, list);
    // A second click closes the pop-up. The dimming keeps this name until its closing slide ends,
    // so a click during that slide lands here too and opens no second panel.
    if (findChild<QWidget *>(QStringLiteral("OptionWid"))) {
        closeOption_slots();
        return;
    }

    const QPoint stackTop = pageStack->mapTo(this, QPoint(0, 0));
    // The page above the panel, taken before the dimming covers it: the panel seems to come
    // out from under the tab strip.
    const QPixmap above = grabAbovePanel();

    auto *dim = new QWidget(this);
    dim->setObjectName(QStringLiteral("OptionWid"));
    dim->setAttribute(Qt::WA_StyledBackground);
    // The rule names the object, so the buttons and the panel inside do not take on the dimming
    // colour.
    dim->setStyleSheet(QStringLiteral("QWidget#OptionWid{background-color:rgba(0,0,0,50);}"));
    dim->resize(size());

    auto *panel = new QWidget(dim);
    panel->setObjectName(QStringLiteral("TagsWidget"));
    panel->setGeometry(stackTop.x(), stackTop.y(), pageStack->width(), qMax(1, int(150 * scaleY)));
    auto *background = new QWidget(panel);
    background->setObjectName(QStringLiteral("TagsBackground"));
    background->setAutoFillBackground(true);
    QPalette p = background->palette();
    p.setColor(QPalette::Window, QColor(colorTable->value(QStringLiteral("TypeBombBoxBg"))));
    background->setPalette(p);
    background->resize(panel->size());
    layoutTypeButtons(panel, background, list);

    if (!above.isNull()) {
        // Raised over the panel, the picture hides the part that is still above its resting place,
        // and it is not dimmed itself because it lies on top of the dimming. Its size is in device
        // pixels: 1600 wide at a ratio of 2 gives a label 800 wide.
        auto *cover = new QLabel(dim);
        cover->setObjectName(QStringLiteral("TagsCover"));
        cover->setPixmap(above);
        cover->setGeometry(0, 0, above.width() / qMax(1.0, above.devicePixelRatioF()),
                           above.height() / qMax(1.0, above.devicePixelRatioF()));
        cover->raise();
    }
    dim->show();

    // The slide belongs to the panel and goes when the panel is deleted. A panel 150 high starts
    // at y = -149 and ends at the place given to it above, which is read before the slide starts
    // moving it.
    auto *slide = new QPropertyAnimation(panel, "pos", panel);
    slide->setDuration(kSlideMs);
    slide->setStartValue(QPoint(panel->x(), 1 - panel->height()));
    slide->setEndValue(panel->pos());
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void CourseDetailWid::layoutTypeButtons(QWidget *panel, QWidget *background, const QList<CourseTagObj> &list)
{
    const QString style = QStringLiteral("QPushButton{background-color:transparent;color:%1;border:0px;}"
                                         "QPushButton:pressed{background-color:%2;color:%3;border:0px;}")
                              .arg(colorTable->value(QStringLiteral("TypeBombBox_fontColor")),
                                   colorTable->value(QStringLiteral("TypeBombBox_bgColor_active")),
                                   colorTable->value(QStringLiteral("TypeBombBox_fontColor_active")));
    for (int i = 0; i < list.size(); ++i) {
        auto *button = new QPushButton(list.at(i).tagName, background);
        // The number is the type's index in the kept list. tagsClicked_slots reads it back from
        // the name, and placeTypeButtons and retranslateTypes find the buttons by it, so the
        // numbers must run from 0 without gaps.
        button->setObjectName(QStringLiteral("TabButton-") + QString::number(i));
        button->setFocusPolicy(Qt::NoFocus);
        button->setFont(font());
        button->setStyleSheet(style);
        connect(button, &QPushButton::clicked, this, &CourseDetailWid::tagsClicked_slots);
    }
    placeTypeButtons(panel, background);
}

// The type buttons sized to their texts, in rows from the top left; the panel grows to hold them.
void CourseDetailWid::placeTypeButtons(QWidget *panel, QWidget *background)
{
    const QFontMetrics fm(font());
    const int gapX = int(10 * scaleX);
    const int gapY = int(10 * scaleY);
    int x = 10;
    int y = 10;
    int bottom = 0;
    // Stops at the first number that has no button.
    for (int i = 0;; ++i) {
        auto *button = background->findChild<QPushButton *>(QStringLiteral("TabButton-") + QString::number(i));
        if (!button)
            break;
        button->resize(fm.horizontalAdvance(button->text()) + int(30 * scaleX), 2 * fm.height());
        // With scale 1, a panel 400 wide and buttons 120 wide, they start at 10, 140 and 270. The
        // fourth would start at 400 and end at 520, so it opens a new row. The first button never
        // wraps, even if it is wider than the panel.
        if (i > 0 && x + button->width() >= panel->width()) {
            x = gapX;
            y += button->height() + gapY;
        }
        button->move(x, y);
        x += button->width() + gapX;
        bottom = y + button->height();
    }
    const int needed = bottom + gapY;
    // The panel grows but never shrinks here. With buttons 40 high at scale 1, two rows need 110
    // and stay within 150; three rows need 160 and stretch it. The background follows, since no
    // layout ties the two together.
    if (needed >= panel->height()) {
        panel->resize(panel->width(), qMax(needed, int(150 * scaleY)));
        background->resize(panel->size());
    }
}

// Draws the page from its top edge down to the page stack, child widgets included, so a visible
// dimming would be in the picture. Gives a null pixmap when nothing lies above the stack.
QPixmap CourseDetailWid::grabAbovePanel()
{
    const int top = pageStack->mapTo(this, QPoint(0, 0)).y();
    return top > 0 ? grab(QRect(0, 0, width(), top)) : QPixmap();
}

// The type each list adds of its own: "All" after the service's lesson and homework types,
// the one "New Text Notes" of the notes.
QString CourseDetailWid::ownTypeName(const QString &page) const
{
    return page == QLatin1String("NotesListWid") ? tr("New Text Notes") : CourseDataMagager::tr("All");
}

// The types in a new language: our own type of every list kept and of the panel that shows;
// the service's types stay as they came, and nothing is fetched again.
void CourseDetailWid::retranslateTypes()
{
    // Relies on our own type being the last entry of each kept list; for the notes it is also the
    // first.
    for (auto it = tagLists.begin(); it != tagLists.end(); ++it) {
        if (!it.value().isEmpty())
            it.value().last().tagName = ownTypeName(it.key());
    }
    QWidget *dim = findChild<QWidget *>(QStringLiteral("OptionWid"));
    QWidget *panel = dim ? dim->findChild<QWidget *>(QStringLiteral("TagsWidget")) : nullptr;
    QWidget *background = panel ? panel->findChild<QWidget *>(QStringLiteral("TagsBackground")) : nullptr;
    if (!background)
        return;
    // The picture of the page above the panel shows the page's new texts, taken as before
    // with the dimming away.
    if (auto *cover = dim->findChild<QLabel *>(QStringLiteral("TagsCover"))) {
        // New texts may have left the tab strip's layout pending. It is settled now so that the
        // picture shows the final positions.
        pageBarLayout->activate();
        dim->hide();
        const QPixmap above = grabAbovePanel();
        dim->show();
        if (!above.isNull())
            cover->setPixmap(above);
    }
    const QList<CourseTagObj> list = tagLists.value(currentTabPage());
    for (int i = 0; i < list.size(); ++i)
        if (auto *button = background->findChild<QPushButton *>(QStringLiteral("TabButton-") + QString::number(i)))
            button->setText(list.at(i).tagName);
    // The new texts have other widths, so the rows are laid out afresh.
    placeTypeButtons(panel, background);
}

// Returns true if there was a pop-up, even one already on its way out, and false if there was
// none.
bool CourseDetailWid::closeOption_slots()
{
    QWidget *dim = findChild<QWidget *>(QStringLiteral("OptionWid"));
    if (!dim)
        return false;
    QWidget *panel = dim->findChild<QWidget *>(QStringLiteral("TagsWidget"));
    // Closing already: the slide under way ends it.
    if (dim->property("closing").toBool())
        return true;
    if (!panel) {
        dim->hide();
        dim->setObjectName(QString());
        dim->deleteLater();
        return true;
    }
    // Marked before the slide starts, so a further call cannot start a second one.
    dim->setProperty("closing", true);
    auto *slide = new QPropertyAnimation(panel, "pos", panel);
    slide->setDuration(kSlideMs);
    // Starts from where the panel is now, so closing halfway through the opening does not make it
    // jump. Qt stops an older animation that is still running on the same property.
    slide->setStartValue(panel->pos());
    slide->setEndValue(QPoint(panel->x(), -panel->height()));
    QPointer<QWidget> guard(dim);
    connect(slide, &QPropertyAnimation::finished, this, [guard] {
        if (!guard)
            return;
        guard->hide();
        // The object lives on until the event loop deletes it. Without its name it is no longer
        // found, so the next click can open a new pop-up at once.
        guard->setObjectName(QString());
        // Not deleted directly: the slide is a descendant of the dimming and is still emitting its
        // finished signal.
        guard->deleteLater();
    });
    slide->start(QAbstractAnimation::DeleteWhenStopped);
    return true;
}

// Works on the page that is current at the click: finds the type by the button's number, keeps it
// as that page's choice, then reloads the list or starts a new note.
void CourseDetailWid::tagsClicked_slots()
{
    QObject *source = sender();
    if (!source)
        return;
    // The button outlives this call, because the pop-up is deleted later at the earliest, so its
    // name can still be read.
    closeOption_slots();
    const QString buttonName = source->objectName();
    const int dash = buttonName.indexOf(QLatin1Char('-'));
    bool isNumber = false;
    // "TabButton-3" has its dash at 9, and the rest gives 3. A name without a dash or a number is
    // turned away below, as is an index past the end of the list.
    const int index = dash < 0 ? -1 : buttonName.mid(dash + 1).toInt(&isNumber);
    const QString name = currentTabPage();
    const QList<CourseTagObj> list = tagLists.value(name);
    if (!isNumber || index < 0 || index >= list.size())
        return;
    // Set before the load starts; a later choice on the same page replaces it.
    chosenTags.insert(name, list.at(index));
    QPointer<CourseDetailWid> self(this);
    if (name == QLatin1String("CourseListWid")) {
        if (loadingWid) {
            loadingWid->start(false);
            loadingWid->raise();
        }
        // appendItems adds to what is there, so lessons of the former type would otherwise stay on
        // top and the numbering would run on from them.
        if (lessonList)
            lessonList->clear();
        loadData_slots(2, 1);
        // The load may outlive the page, so the loading sign is touched only if the page still
        // exists.
        if (self)
            stopLoading_slots();
    } else if (name == QLatin1String("WorkListWid")) {
        startLoading_slots();
        if (auto *work = qobject_cast<MWorkListWid *>(tabPage(name)))
            work->clear();
        loadData_slots(2, 1);
        if (self)
            stopLoading_slots();
    } else if (name == QLatin1String("NotesListWid")) {
        if (auto *notes = qobject_cast<MNoteWid *>(tabPage(name)))
            notes->newNote();
    }
}
