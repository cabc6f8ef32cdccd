// The settings screen's own pages: password control, time management and usage statistics.
// They edit the parents' settings in memory; the screen writes them when it closes.
#include "msettingswidget.h"

#include "mcolumngraphwidget.h"
#include "mglobal.h"
#include "mlog.h"
#include "musagecounters.h"
#include "mvscrollwidget.h"
#include "themepicture.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {
// setEditLocked puts one of these two looks on a field, with %1 taking the font size in pixels.
// The gray ground shows the parents that a field takes no typing.
const char kReadOnlyLook[] =
    "QLineEdit{border:2px solid lightgray; border-radius:5px; font:%1px; background:gray}";
const char kEditableLook[] =
    "QLineEdit{border:2px solid lightgray; border-radius:5px; font:%1px; background:white}";

// The time a combo text names ("12:00"); fallback when it names none ("off").
QTime comboTime(const QString &text, const QTime &fallback)
{
    // Spaces go first and empty parts are skipped, so "12 : 00" still splits into "12" and "00".
    // "off" gives a single part and takes the fallback.
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    const QStringList parts = compact.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return fallback;
    bool hourOk = false;
    bool minuteOk = false;
    // toInt() yields 0 for a word and QTime accepts any numbers, so both flags and isValid() are
    // needed: "ab:00" would otherwise read as midnight, and "25:00" has good numbers but is no
    // time. Both give the fallback.
    const QTime time(parts.at(0).toInt(&hourOk), parts.at(1).toInt(&minuteOk));
    return hourOk && minuteOk && time.isValid() ? time : fallback;
}

// Plain text format keeps a translated text from being read as rich text. The object name is the
// handle by which writePageTexts finds a label, so the builders may pass an empty text; the date
// is the one label that gets its words at once.
QLabel *pageLabel(QWidget *parent, const char *name, const QString &text, const QString &style)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setStyleSheet(style);
    return label;
}

// The name serves twice: onCmboxValueChanged picks the setting by it, and writePageTexts finds the
// list by it. Without a focus policy the box does not take the keys from the screen when it is
// clicked.
QComboBox *pageCombo(QWidget *parent, const char *name, const QStringList &items, int index,
                     int width, int height, int fontPx)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setFocusPolicy(Qt::NoFocus);
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    box->setFixedSize(width, height);
    // A styled delegate, so the list's item rules apply (the default one paints menu style).
    box->setItemDelegate(new QStyledItemDelegate(box));
    box->addItems(items);
    // An index outside the list (stored by the service) shows no selection.
    box->setCurrentIndex(index >= 0 && index < items.size() ? index : -1);
    // The placeholders are filled by number, not by place: %1 is the font, %2 the height and %3
    // the arrow picture, although %3 stands before %2 in the text. %2 is 4 less than the box
    // because a 2px border lies above and below it: a box of 50 gives 46.
    box->setStyleSheet(QStringLiteral("QComboBox{background:white; border:2px solid gray; border-radius:6px; "
                                      "font:%1px;}QComboBox::drop-down{border-image:url(%3); "
                                      "width:41px; height:%2px; border-top-right-radius:6px; "
                                      "border-bottom-right-radius:6px;}"
                                      // The open list marks the current choice in the page's blue
                                      // (white on white hid it).
                                      "QComboBox QAbstractItemView{background:white; color:#2b2b2b; "
                                      "outline:0;}"
                                      "QComboBox QAbstractItemView::item{min-height:%2px; padding-left:6px;}"
                                      "QComboBox QAbstractItemView::item:selected{background:#4fb3ea; "
                                      "color:white;}")
                           .arg(fontPx)
                           .arg(height - 4)
                           .arg(themePicture(QStringLiteral("image/downarrow.png"))));
    return box;
}

// "off" comes last, so its index equals the number of hours given: 3 for {11, 12, 13} and 2 for
// {21, 22}. The settings store these positions and onCmboxValueChanged compares with them, so an
// hour added to a list needs a change there too.
QStringList hourItems(std::initializer_list<int> hours)
{
    QStringList items;
    for (int hour : hours)
        items << QStringLiteral("%1:00").arg(hour);
    // A free function has no tr(), so the context is named by hand; the word then comes from the
    // same translations as the class's own texts.
    items << QCoreApplication::translate("MSettingsWidget", "off");
    return items;
}

QString limitText(int hours)
{
    return QCoreApplication::translate("MSettingsWidget", "%1 hour/day").arg(hours);
}

// Indexes 0 to 4 stand for 1 to 5 hours and index 5 for "off". onCmboxValueChanged turns an index
// back into minutes with (index + 1) * 60, so the order here is fixed.
QStringList limitItems()
{
    QStringList limits;
    for (int hours = 1; hours <= 5; ++hours)
        limits << limitText(hours);
    limits << QCoreApplication::translate("MSettingsWidget", "off");
    return limits;
}

// The item that shows a limit the service set outside the page's choices holds its value
// (minutes a day, or a time of day) under this role.
const int kServiceItemRole = Qt::UserRole + 1;

QString serviceText(const QVariant &value)
{
    // The variant's type decides the reading: a QTime is written without a leading zero (7:05),
    // anything else is taken as minutes a day.
    if (value.type() == QVariant::Time)
        return value.toTime().toString(QStringLiteral("H:mm"));
    // Minutes are rounded up to whole hours and at least 1 is shown: 90 gives 149 / 60 = 2, 30
    // gives 89 / 60 = 1, and 0 gives 0, which qMax lifts to 1. Only the text is rounded; the
    // item's data keeps the exact value.
    return limitText(qMax(1, (value.toInt() + 59) / 60));
}

// Shows the service's own value as one more item, chosen, so the page never hides a limit
// that holds.
void showServiceValue(QComboBox *box, int index, const QVariant &value)
{
    // Any other index is left to the selection pageCombo made.
    if (index != MParentSettings::kServiceValue)
        return;
    // The item goes to the end so that the positions of the fixed choices do not shift. It becomes
    // index 6 in the limit list, 4 in both rest lists and 3 in the sleep list.
    box->addItem(serviceText(value));
    box->setItemData(box->count() - 1, value, kServiceItemRole);
    box->setCurrentIndex(box->count() - 1);
}

// Rewrites a choice list's texts in place: the choice made stays.
void rewriteItems(QComboBox *box, const QStringList &items)
{
    // writePageTexts asks for the time page's lists whichever page is open, so a missing box is an
    // ordinary case.
    if (!box)
        return;
    // setItemText keeps the current index and the item's data, which clearing and refilling the
    // box would lose.
    for (int i = 0; i < box->count() && i < items.size(); ++i)
        box->setItemText(i, items.at(i));
    // An item past the fixed texts is the service's. Its text is made anew from the stored value,
    // since the words around the number change with the language. For an empty box last is -1, the
    // data is invalid and nothing is written.
    const int last = box->count() - 1;
    const QVariant value = box->itemData(last, kServiceItemRole);
    if (last >= items.size() && value.isValid())
        box->setItemText(last, serviceText(value));
}

// name is the radio button's object name, text its caption before translation, and id the number
// by which the button group and paintColumnGraphic know the period.
struct PeriodChoice {
    const char *name;
    const char *text;
    int id;
};
// The order here is the order of the buttons on the screen; the ids do not follow it.
// QT_TRANSLATE_NOOP only marks the words for the translation tools, so tr() still has to be
// applied when they are written.
const PeriodChoice kPeriods[] = {
    {"day", QT_TRANSLATE_NOOP("MSettingsWidget", "Today"), 3},
    {"week", QT_TRANSLATE_NOOP("MSettingsWidget", "Last week"), 1},
    {"alltime", QT_TRANSLATE_NOOP("MSettingsWidget", "All time"), 2},
};
// Caption i names share i, so this order must stay that of the groups in paintColumnGraphic.
const char *const kLegendTexts[] = {
    QT_TRANSLATE_NOOP("MSettingsWidget", "Online Education"), QT_TRANSLATE_NOOP("MSettingsWidget", "Online Course"),
    QT_TRANSLATE_NOOP("MSettingsWidget", "Navigate"), QT_TRANSLATE_NOOP("MSettingsWidget", "Online Test")};
} // namespace

// Looks for each name in the page that is open and skips those it lacks, so one routine serves all
// the pages. The builders call it last, once their widgets exist. It sets captions only: typed
// passwords, locks and choices survive a second call.
void MSettingsWidget::writePageTexts()
{
    QWidget *page = m_currentPage;
    if (!page)
        return;
    auto write = [page](const char *name, const QString &text) {
        if (auto *label = page->findChild<QLabel *>(QLatin1String(name)))
            label->setText(text);
    };
    // password
    write("checkboxtext", tr("Password control"));
    write("oldpwdlabel", tr("Old Password"));
    write("newpwdlabel", tr("New Password"));
    write("confirmpwdlabel", tr("Confirm Password"));
    if (auto *ok = page->findChild<QPushButton *>(QStringLiteral("okbtn")))
        ok->setText(tr("OK"));
    // time management
    write("infolabel1", tr("Tarvel timer allows you to set limits on the time and duration of the use of a PC."));
    write("tmlabel", tr("Time Management"));
    write("toflabel", tr("Turn off from"));
    write("tolabel", tr("to"));
    write("toalabel", tr("Turn off At"));
    // Texts are matched to items by position, so each list passed here has to be the one
    // initTimePage built that box from.
    rewriteItems(page->findChild<QComboBox *>(QStringLiteral("limittime")), limitItems());
    rewriteItems(page->findChild<QComboBox *>(QStringLiteral("reststarttime")), hourItems({11, 12, 13}));
    rewriteItems(page->findChild<QComboBox *>(QStringLiteral("restendtime")), hourItems({13, 14, 15}));
    rewriteItems(page->findChild<QComboBox *>(QStringLiteral("sleeptime")), hourItems({21, 22}));
    // statistics
    for (const PeriodChoice &period : kPeriods) {
        if (auto *radio = page->findChild<QRadioButton *>(QLatin1String(period.name)))
            radio->setText(tr(period.text));
    }
    // The characters behind qPrintable live until the end of this statement, which is enough
    // because write uses the name before it returns.
    for (int i = 0; i < 4; ++i)
        write(qPrintable(QStringLiteral("modellabel%1").arg(i)), tr(kLegendTexts[i]));
    write("emptynote", tr("Nothing was used in this period yet."));
    // wallpaper
    write("wallpaperplaceholder", tr("Wallpapers are not available in this version."));
}

// ---- password ---------------------------------------------------------------------------------

void MSettingsWidget::setEditLocked(QLineEdit *edit, bool locked)
{
    // The slots pass the result of findChild straight in, and that is null when the page has no
    // such field.
    if (!edit)
        return;
    // The flag and the look change together here. The flag is also state: updateOkButton and
    // onPasswordBtnClicked read it to learn whether a new password may be given.
    edit->setReadOnly(locked);
    edit->setStyleSheet(QString::fromLatin1(locked ? kReadOnlyLook : kEditableLook).arg(px(14 * 2)));
}

// Builds the rows without words, lays them out in a scrolling area, sets the first locks by
// whether a password is stored, and leaves the captions to writePageTexts. The object names given
// here tie the page together, since the slots find the fields by them.
void MSettingsWidget::initPasswordPage()
{
    QWidget *frame = m_currentPage;
    if (!frame)
        return;
    const MParentSettings &settings = *MParentSettings::instance();
    // Font sizes are written at half their design size: fpx(16) is px(32), which then takes the
    // screen's factor.
    auto fpx = [this](double n) { return px(n * 2); };

    auto *scroll = new MVScrollWidget(false, frame);
    scroll->setGeometry(0, 0, frame->width(), frame->height());
    scroll->setStyleSheet(QStringLiteral("QWidget{background-color:transparent;}"));
    auto *content = new QWidget;
    content->setGeometry(0, 0, frame->width(), frame->height());

    const QPixmap checked(themePicture(QStringLiteral("image/checked.png")));
    // The picture's height sets the height of the row; 48 design units serve when the theme's
    // picture cannot be loaded.
    const int checkHeight = px(checked.isNull() ? 48 : checked.height());
    auto *checkText = pageLabel(content, "checkboxtext", QString(),
                                QStringLiteral("QLabel{background-color:transparent; color:white;font-size:20px;}"));
    checkText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    checkText->setFixedSize(px(540), checkHeight);
    auto *check = new QCheckBox(content);
    check->setObjectName(QStringLiteral("checkbox"));
    check->setFocusPolicy(Qt::NoFocus);
    check->setFixedSize(px(540), checkHeight);
    // The last arg() takes both paths in one call, so a percent sign with a digit in the first
    // path is not mistaken for the second placeholder.
    check->setStyleSheet(QStringLiteral("QCheckBox{background-color:transparent; color:white;font:%1px;}"
                                        "QCheckBox::indicator{width:%2; height:%3;}"
                                        "QCheckBox::indicator:checked{image: url(%4);}"
                                        "QCheckBox::indicator:unchecked{image: url(%5);}")
                             .arg(fpx(20))
                             .arg(checkHeight)
                             .arg(checkHeight)
                             .arg(themePicture(QStringLiteral("image/checked.png")),
                                  themePicture(QStringLiteral("image/unchecked.png"))));
    // The slot is connected after the state is set, so filling in the box does not count as an
    // edit. Any isneed other than 1 shows as unchecked and keeps its value until the parents
    // toggle the box.
    check->setChecked(settings.isneed == 1);
    connect(check, &QCheckBox::stateChanged, this, &MSettingsWidget::onPasswordControlChanged);

    const QString labelStyle =
        QStringLiteral("QLabel{background-color:transparent; color:white;font:%1px}").arg(fpx(16));
    // Makes one label and one password field and returns them as a pair for the form.
    // setEditLocked gives the field its first style here; the real locks follow at the end of the
    // page. The three fields share one slot, which tells them apart by object name.
    auto makeRow = [&](const char *labelName, const QString &text, const char *editName) {
        auto *label = pageLabel(content, labelName, text, labelStyle);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFixedSize(px(540), px(60));
        auto *edit = new QLineEdit(content);
        edit->setObjectName(QLatin1String(editName));
        edit->setMinimumSize(px(500), px(60));
        edit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        edit->setEchoMode(QLineEdit::Password);
        // The field itself stops at 20 characters, so onPasswordBtnClicked checks no length.
        edit->setMaxLength(20);
        setEditLocked(edit, false);
        connect(edit, &QLineEdit::textChanged, this, &MSettingsWidget::onPasswordTextChangedSlot);
        return std::make_pair(label, edit);
    };
    const auto oldRow = makeRow("oldpwdlabel", QString(), "oldpwdle");
    const auto newRow = makeRow("newpwdlabel", QString(), "newpwdle");
    const auto confirmRow = makeRow("confirmpwdlabel", QString(), "confirmpwdle");

    auto *ok = new QPushButton(content);
    ok->setObjectName(QStringLiteral("okbtn"));
    ok->setFocusPolicy(Qt::NoFocus);
    // There is nothing to confirm yet; updateOkButton enables the key once the two new texts
    // agree.
    ok->setEnabled(false);
    const QSize okSize(px(160), px(64));
    ok->setFixedSize(okSize);
    // A blue key with its word on it, in the language of the moment (no picture: another
    // area's picture of this name would stand in for it).
    ok->setStyleSheet(QStringLiteral("QPushButton{border:none; border-radius:%1px; color:white; font:%2px; "
                                     "background:qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #7ac6ff, "
                                     "stop:1 #3a95f0);}"
                                     "QPushButton:disabled{color:rgba(255, 255, 255, 150); "
                                     "background:qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #a9bccc, "
                                     "stop:1 #8aa1b5);}")
                          .arg(okSize.height() / 2)
                          .arg(fpx(13)));
    connect(ok, &QPushButton::clicked, this, &MSettingsWidget::onPasswordBtnClicked);

    // The form pairs labels with fields, the column puts the key below them, and the stretch under
    // the key keeps everything at the top. The equal stretches in the row hold the column in the
    // middle.
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(checkText, check);
    form->addRow(oldRow.first, oldRow.second);
    form->addRow(newRow.first, newRow.second);
    form->addRow(confirmRow.first, confirmRow.second);
    auto *column = new QVBoxLayout;
    column->addLayout(form);
    column->addWidget(ok, 0, Qt::AlignHCenter);
    column->addStretch();
    auto *row = new QHBoxLayout(content);
    row->addStretch(10);
    row->addLayout(column);
    row->addStretch(10);
    scroll->setWidget(content);
    scroll->show();

    // With no password stored there is nothing to prove, so the old field is locked and the new
    // ones are open. With one stored it is the other way round until onPasswordTextChangedSlot
    // sees the old password.
    if (settings.password.isEmpty()) {
        setEditLocked(oldRow.second, true);
        newRow.second->setFocus(Qt::OtherFocusReason);
    } else {
        oldRow.second->setFocus(Qt::OtherFocusReason);
        setEditLocked(newRow.second, true);
        setEditLocked(confirmRow.second, true);
    }
    writePageTexts();
}

void MSettingsWidget::onPasswordControlChanged(int state)
{
    // 1 stands for control switched on and 2 for switched off; the constructor of the page treats
    // only 1 as checked.
    MParentSettings::instance()->isneed = state == Qt::Checked ? 1 : 2;
}

void MSettingsWidget::updateOkButton()
{
    auto *ok = findChild<QPushButton *>(QStringLiteral("okbtn"));
    auto *newEdit = findChild<QLineEdit *>(QStringLiteral("newpwdle"));
    auto *confirm = findChild<QLineEdit *>(QStringLiteral("confirmpwdle"));
    // While another page is open the fields are not found and nothing is done.
    if (!ok || !newEdit || !confirm)
        return;
    // A locked field counts as a no even when the texts agree, because the old password has not
    // been given. With "abcd" typed and "abc" confirmed the key stays disabled until the last
    // letter is in.
    ok->setEnabled(!newEdit->isReadOnly() && !newEdit->text().isEmpty()
                   && newEdit->text() == confirm->text());
}

void MSettingsWidget::onPasswordTextChangedSlot(const QString &text)
{
    // sender() is null when the slot is called directly and not through a signal; then there is no
    // field to tell apart.
    QObject *source = sender();
    if (!source)
        return;
    const QString name = source->objectName();
    if (name == QLatin1String("oldpwdle")) {
        // An emptied old field leaves the locks as they are: onPasswordBtnClicked clears it and
        // sets the locks itself.
        if (text.isEmpty())
            return;
        // The comparison runs at each change, so the new fields open with the keystroke that
        // completes the old password and lock again if a further one spoils it. Text already in
        // them stays, which is why updateOkButton looks at the lock as well.
        const bool matches = MParentSettings::passwordMatches(MParentSettings::instance()->password, text);
        setEditLocked(findChild<QLineEdit *>(QStringLiteral("newpwdle")), !matches);
        setEditLocked(findChild<QLineEdit *>(QStringLiteral("confirmpwdle")), !matches);
    }
    // OK only for a new text that is not empty and equals its confirmation.
    updateOkButton();
}

// Takes over the new password and then puts the page into the state it has with a password stored:
// the old field open and focused, the new ones empty and locked. The next change therefore has to
// begin with the password just set.
void MSettingsWidget::onPasswordBtnClicked()
{
    auto *ok = findChild<QPushButton *>(QStringLiteral("okbtn"));
    auto *oldEdit = findChild<QLineEdit *>(QStringLiteral("oldpwdle"));
    auto *newEdit = findChild<QLineEdit *>(QStringLiteral("newpwdle"));
    auto *confirm = findChild<QLineEdit *>(QStringLiteral("confirmpwdle"));
    if (!ok || !oldEdit || !newEdit || !confirm)
        return;
    const QString typed = newEdit->text();
    // The test of updateOkButton is made again, so the outcome rests on the fields as they are now
    // and not on the state of the key.
    if (newEdit->isReadOnly() || typed.isEmpty() || typed != confirm->text()) {
        ok->setEnabled(false);
        return;
    }
    // The digest goes into the settings and not the typed text; it is what passwordMatches gets to
    // compare with when the old field is filled in.
    MParentSettings::instance()->password = MParentSettings::passwordDigest(typed);
    // Clearing a field that has text runs onPasswordTextChangedSlot. For the old field it returns
    // at once; for the other two it ends in updateOkButton, which finds an empty text and disables
    // the key.
    oldEdit->clear();
    setEditLocked(oldEdit, false);
    oldEdit->setFocus(Qt::OtherFocusReason);
    newEdit->clear();
    confirm->clear();
    setEditLocked(newEdit, true);
    setEditLocked(confirm, true);
    ok->setEnabled(false);
}

// ---- time management --------------------------------------------------------------------------

void MSettingsWidget::initTimePage()
{
    QWidget *frame = m_currentPage;
    if (!frame)
        return;
    const MParentSettings &settings = *MParentSettings::instance();
    auto fpx = [this](double n) { return px(n * 2); };
    const QString labelStyle =
        QStringLiteral("QLabel{background-color:transparent; color:white; font:%1px}").arg(fpx(16));

    auto *info = pageLabel(frame, "infolabel1", QString(), labelStyle);
    info->setFixedSize(px(800), px(180));
    info->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    info->setWordWrap(true);

    auto *tmLabel = pageLabel(frame, "tmlabel", QString(), labelStyle);
    tmLabel->setMinimumSize(px(360), px(50));
    const int comboFont = fpx(18);
    // The settings hold positions in these lists, so the stored index goes straight in: a
    // limittime of 1 selects "2 hour/day".
    auto *limit = pageCombo(frame, "limittime", limitItems(), settings.limittime, px(300), px(50), comboFont);

    auto *fromLabel = pageLabel(frame, "toflabel", QString(), labelStyle);
    fromLabel->setMinimumSize(px(360), px(50));
    auto *restStart = pageCombo(frame, "reststarttime", hourItems({11, 12, 13}), settings.reststarttime,
                                px(250), px(50), comboFont);
    auto *toLabel = pageLabel(frame, "tolabel", QString(), labelStyle);
    toLabel->setMinimumSize(px(100), px(50));
    toLabel->setAlignment(Qt::AlignCenter);
    auto *restEnd = pageCombo(frame, "restendtime", hourItems({13, 14, 15}), settings.restendtime,
                              px(250), px(50), comboFont);

    auto *atLabel = pageLabel(frame, "toalabel", QString(), labelStyle);
    atLabel->setMinimumSize(px(360), px(50));
    auto *sleep = pageCombo(frame, "sleeptime", hourItems({21, 22}), settings.sleeptime, px(250), px(50),
                            comboFont);

    // Each list is joined with the exact value behind its index: minutes for the daily limit, a
    // QTime for the other three. The type matters, because serviceText chooses its wording by it.
    showServiceValue(limit, settings.limittime, settings.totaltime);
    showServiceValue(restStart, settings.reststarttime, settings.turnofffrom);
    showServiceValue(restEnd, settings.restendtime, settings.turnoffto);
    showServiceValue(sleep, settings.sleeptime, settings.turnoffat);
    // activated() reports the user's choice and not a setCurrentIndex, so the slot can move a
    // partner list without being called again for it.
    for (QComboBox *box : {limit, restStart, restEnd, sleep}) {
        connect(box, QOverload<int>::of(&QComboBox::activated), this,
                &MSettingsWidget::onCmboxValueChanged);
    }

    // The widgets of a row get no stretch; the one at the end takes the spare width and keeps them
    // together at the left.
    auto rowOf = [](std::initializer_list<QWidget *> widgets) {
        auto *row = new QHBoxLayout;
        row->setSizeConstraint(QLayout::SetFixedSize);
        for (QWidget *widget : widgets)
            row->addWidget(widget, 0, Qt::AlignCenter);
        row->addStretch();
        return row;
    };
    auto *column = new QVBoxLayout;
    column->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    column->setContentsMargins(0, 0, 0, 0);
    // The three stretches share the free height as 10 : 10 : 50. With 70 pixels to spare, 10 go
    // above the text, 10 below it and 50 under the lists.
    column->addStretch(10);
    column->addWidget(info);
    column->addStretch(10);
    column->addLayout(rowOf({tmLabel, limit}));
    column->addLayout(rowOf({fromLabel, restStart, toLabel, restEnd}));
    column->addLayout(rowOf({atLabel, sleep}));
    column->addStretch(50);
    auto *outer = new QHBoxLayout(frame);
    outer->addStretch();
    outer->addLayout(column);
    outer->addStretch();
    writePageTexts();
}

void MSettingsWidget::onCmboxValueChanged(int index)
{
    auto *box = qobject_cast<QComboBox *>(sender());
    if (!box)
        return;
    // A choice ends up as two settings: the index, which says what the list shows, and the minutes
    // or the time behind it. Switching one rest list off or on again moves the other one too.
    MParentSettings &settings = *MParentSettings::instance();
    const QString name = box->objectName();
    const QString text = box->itemText(index);
    // Moves the partner on the screen only; the caller has to set the matching settings. The box
    // is returned so that its text can be read, and is null when the page has none of that name.
    auto setOther = [this](const char *otherName, int otherIndex) {
        auto *other = findChild<QComboBox *>(QLatin1String(otherName));
        if (other)
            other->setCurrentIndex(otherIndex);    // activated() is not emitted for this
        return other;
    };

    // This is tested before any index, because the service's item lies past the fixed choices and
    // its position means nothing to the branches below.
    const QVariant serviceValue = box->itemData(index, kServiceItemRole);
    if (serviceValue.isValid()) {
        // The service's own value chosen again: it holds as the service set it.
        const int own = MParentSettings::kServiceValue;
        if (name == QLatin1String("limittime")) {
            settings.limittime = own;
            settings.totaltime = serviceValue.toInt();
        } else if (name == QLatin1String("reststarttime")) {
            settings.reststarttime = own;
            settings.turnofffrom = serviceValue.toTime();
        } else if (name == QLatin1String("restendtime")) {
            settings.restendtime = own;
            settings.turnoffto = serviceValue.toTime();
        } else if (name == QLatin1String("sleeptime")) {
            settings.sleeptime = own;
            settings.turnoffat = serviceValue.toTime();
        }
    } else if (name == QLatin1String("limittime")) {
        // Indexes 0 to 4 become 60 to 300 minutes. For "off", index 5, only limittime changes and
        // totaltime keeps its last number.
        settings.limittime = index;
        if (index < 5)
            settings.totaltime = (index + 1) * 60;
    } else if (name == QLatin1String("reststarttime")) {
        settings.reststarttime = index;
        // A start of "off" takes the end with it. From 12:00 to 14:00, choosing index 3 leaves
        // both indexes at 3 and both times at 0:00.
        if (index == 3 && settings.restendtime != 3) {
            setOther("restendtime", 3);
            settings.restendtime = 3;
            settings.turnofffrom = settings.turnoffto = QTime(0, 0);
        } else if (index >= 0 && index <= 2 && settings.restendtime == 3) {
            // The rest was off and now gets a start, so the end needs a time as well and takes its
            // first choice: picking 12:00 gives 12:00 to 13:00. The fallback of 13:00 names that
            // same choice in case the end list is not found.
            settings.turnofffrom = comboTime(text, QTime(0, 0));
            QComboBox *end = setOther("restendtime", 0);
            settings.restendtime = 0;
            settings.turnoffto = comboTime(end ? end->itemText(0) : QString(), QTime(13, 0));
        } else {
            // When the end has a time already, the start alone moves.
            settings.turnofffrom = comboTime(text, QTime(11, 0));
        }
    } else if (name == QLatin1String("restendtime")) {
        settings.restendtime = index;
        // The same pairing seen from the end: "off" here switches the start off too.
        if (index == 3 && settings.reststarttime != 3) {
            setOther("reststarttime", 3);
            settings.reststarttime = 3;
            settings.turnofffrom = settings.turnoffto = QTime(0, 0);
        } else if (index >= 0 && index <= 2 && settings.reststarttime == 3) {
            // A first end after "off" brings the start back at its first choice, so picking 14:00
            // gives 11:00 to 14:00.
            settings.turnoffto = comboTime(text, QTime(0, 0));
            QComboBox *start = setOther("reststarttime", 0);
            settings.reststarttime = 0;
            settings.turnofffrom = comboTime(start ? start->itemText(0) : QString(), QTime(11, 0));
        } else {
            settings.turnoffto = comboTime(text, QTime(13, 0));
        }
    } else if (name == QLatin1String("sleeptime")) {
        settings.sleeptime = index;
        // Positions 0 and 1 are 21:00 and 22:00. Index 2 is "off" and stores midnight, so it is
        // sleeptime that says no hour was chosen.
        settings.turnoffat = index > 1 ? QTime(0, 0) : comboTime(text, QTime(21, 0));
    }
    // The open list was a window of its own that held the keys. Taking the focus back lets the
    // next key press reach the screen's keyPressEvent.
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
}

// ---- statistics -------------------------------------------------------------------------------

void MSettingsWidget::initStatisticsPage()
{
    QWidget *frame = m_currentPage;
    if (!frame)
        return;
    // Positions are worked out once from the frame's present size, so the frame needs its final
    // size before the page is built.
    const int P = frame->width();
    const int Q = frame->height();
    auto fpx = [this](double n) { return px(n * 2); };

    auto *separator = new QLabel(frame);
    separator->setGeometry(px(30), px(45), P - px(60), px(4));
    separator->setStyleSheet(QStringLiteral("QLabel{background-color:lightGray;}"));

    // The date is that of the moment the page is built; writePageTexts leaves it alone.
    auto *date = pageLabel(frame, "datelabel", QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yyyy")),
                           QStringLiteral("QLabel{background-color:transparent; color:white; font:%1px}").arg(fpx(20)));
    date->setGeometry(px(30), px(50), P - px(60), px(100));
    date->setAlignment(Qt::AlignCenter);

    auto *buttons = new QWidget(frame);
    buttons->setGeometry(px(30), 0, P - px(60), px(50));
    buttons->setStyleSheet(QStringLiteral("QWidget{background:transparent; border:none;}"));
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    // The group belongs to the screen and not to the frame, so it outlives its page and the one
    // from an earlier visit is deleted here. On the first visit the pointer is null, which delete
    // accepts. The buttons are children of the frame's widget and not deleted by the group.
    delete m_periodGroup;
    m_periodGroup = new QButtonGroup(this);
    m_periodGroup->setExclusive(true);
    for (const PeriodChoice &period : kPeriods) {
        auto *radio = new QRadioButton(buttons);
        radio->setObjectName(QLatin1String(period.name));
        radio->setFocusPolicy(Qt::NoFocus);
        // The radius is half the width plus the 2px border, which makes the ring round: an fpx(14)
        // of 28 gives 28 / 2 + 2 = 16, half of the 32 it measures with its border.
        radio->setStyleSheet(
            QStringLiteral("QRadioButton{background-color:transparent; color:white; font:%1px}"
                           // A white ring for every period, filled blue for the one shown.
                           "QRadioButton::indicator{width:%2px; height:%2px; border-radius:%3px; "
                           "border:2px solid white; background:transparent;}"
                           "QRadioButton::indicator:checked{background:#4fb3ea;}")
                .arg(fpx(16))
                .arg(fpx(14))
                .arg(fpx(14) / 2 + 2));
        buttonRow->addWidget(radio);
        m_periodGroup->addButton(radio, period.id);
        // idClicked answers a click and not setChecked, so this marks the period without painting
        // it; paintColumnGraphic(3) at the end does the painting and must name the same id.
        if (period.id == 3)
            radio->setChecked(true);
    }
    connect(m_periodGroup, &QButtonGroup::idClicked, this,
            &MSettingsWidget::onRadioBtnClicked);

    auto *legend = new QLabel(frame);
    legend->setObjectName(QStringLiteral("legend"));
    legend->setGeometry(px(20), Q - 100, P - 20, 40);
    legend->setStyleSheet(QStringLiteral(
        "QLabel{border: 1px solid gray; border-radius: 6px; color:white; "
        "background-color:qlineargradient(spread:pad, x1:0, y1:1, x2:0, y2:0, stop:0 rgba(255, 255, 250, 170), "
        "stop:0.511364 rgba(221, 221, 229, 170), stop:1 rgba(255, 255, 250, 170));}"));
    // The legend is cut into four equal cells: with P = 1000 each is 245 wide and they begin at 0,
    // 245, 490 and 735.
    const int cell = (P - 20) / 4;
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(legend);
        label->setObjectName(QStringLiteral("modellabel%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(i * cell, 0, cell, 40);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        // The first three cells draw a line at their right side as a divider; the fourth ends at
        // the legend's own border.
        const char *style = i < 3 ? "QLabel{border:0px; border-right: 1px solid gray; border-radius:0px; "
                                    "background:transparent; color:black; font:%1px}"
                                  : "QLabel{border:0px; border-radius:0px; background:transparent; "
                                    "color:black; font:%1px}";
        label->setStyleSheet(QString::fromLatin1(style).arg(fpx(14)));
    }

    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (QWidget *widget : {static_cast<QWidget *>(separator), static_cast<QWidget *>(date), buttons,
                            static_cast<QWidget *>(legend)})
        widget->show();

    auto *graph = new MColumnGraphWidget(frame);
    graph->setObjectName(QStringLiteral("columgraph"));
    // The graph has the legend's left edge and width. Its height leaves a gap above the legend:
    // starting at px(120), Q - 100 - px(130) more ends about px(10) short of Q - 100.
    graph->setGeometry(px(20), px(120), P - 20, Q - 100 - px(130));
    graph->setStyleSheet(QStringLiteral("QWidget{background-color:transparent}"));
    // Said in words when the period has no use at all: a row of flat 0% bars alone reads
    // as a fault.
    auto *empty = pageLabel(frame, "emptynote", QString(),
                            QStringLiteral("QLabel{background-color:transparent; color:white; font:%1px}")
                                .arg(fpx(18)));
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    empty->setGeometry(graph->x(), graph->y() + graph->height() / 3, graph->width(), px(120));
    graph->show();
    // The graph and the note must both exist by now, since paintColumnGraphic finds them by name
    // and skips what it does not find.
    paintColumnGraphic(3);
    writePageTexts();
}

// Reads the shares of one period, hands them to the graph and shows the note when none is above
// zero. An id that is not in kPeriods leaves the list empty, which counts as no use.
void MSettingsWidget::paintColumnGraphic(int id)
{
    // These are keys for readModuleShares and not captions, so they stay the same in every
    // language.
    static const QStringList groups = {QStringLiteral("OnlineEducation"), QStringLiteral("OnlineCourse"),
                                       QStringLiteral("Navigate"), QStringLiteral("OnlineTest")};
    QList<double> shares;
    if (id == 3)
        shares = readModuleShares(groups, QStringLiteral("ToDay"));
    else if (id == 1)
        shares = readModuleShares(groups, QStringLiteral("Week"));
    else if (id == 2)
        shares = readModuleShares(groups, QStringLiteral("AllTime"));
    MLOG_DEBUG() << "shares" << shares;
    if (auto *graph = findChild<MColumnGraphWidget *>(QStringLiteral("columgraph")))
        graph->setShares(shares);
    if (auto *empty = findChild<QLabel *>(QStringLiteral("emptynote"))) {
        // any_of is false for an empty list too, so the note also appears when nothing could be
        // read. raise() puts it over the graph, whose area it lies in.
        const bool used = std::any_of(shares.cbegin(), shares.cend(), [](double share) { return share > 0; });
        empty->setVisible(!used);
        empty->raise();
    }
}

void MSettingsWidget::onRadioBtnClicked(int id)
{
    // The id is the one the group was given from kPeriods, so it needs no translation here.
    paintColumnGraphic(id);
}
