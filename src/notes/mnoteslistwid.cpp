/*
 * Shows one parent's notes as a scrolling list and lets the pupil type, record, play and delete
 * them. A single mode value decides which bars and editors show, and setEditMode is the one place
 * that switches it. Rows and notes share an index: reading the list fills m_notes, then rows are
 * placed in slices driven by a timer. Saving and deleting go through the manager, and the list is
 * then read again on a later event turn. The note being made or edited lives in m_current, which
 * must match the editor, since the Save button and the storing code compare the two.
 */
#include "mnoteslistwid.h"

#include "audiorecorder.h"
#include "loadingwid.h"
#include "mglobal.h"
#include "mlog.h"
#include "mnotesfatory.h"
#include "mplayerbar.h"
#include "mscreensize.h"
#include "msettingsaccess.h"
#include "mthememanage.h"
#include "mylistview_ver.h"
#include "ninepatch.h"
#include "tpanotesitem.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace {

// One step of the recording animation. The picture turns 15 degrees a step, so a full turn takes
// 24 steps, or 1080 ms.
const int kStepMs = 45;
const int kFirstRows = 24;     // rows placed at once, at least: more than a screen holds
const qint64 kSliceMs = 8;     // then rows are placed for this long between two event passes
const qint64 kHourMs = 3600000;
// Note types are compared as strings. Besides these two, "0" (video) and "2" (audio) are tested
// directly where rows are built.
const QString kVoice = QStringLiteral("3");
const QString kText = QStringLiteral("1");

std::function<QDateTime()> &clockOverride()
{
    // Built on first use, so it is ready whatever the order in which other statics are set up.
    // While it is empty, the system time counts.
    static std::function<QDateTime()> clock;
    return clock;
}

QDateTime now()
{
    return clockOverride() ? clockOverride()() : QDateTime::currentDateTime();
}

const char kIconSheet[] = "QPushButton{background-color:transparent;border:0px;}"
                          "QPushButton:hover{background-color:rgb(255,255,255,100);border-radius:3px;}"
                          "QPushButton:pressed{background-color:rgb(0,0,0,80);border-radius:3px;}";

} // namespace

// One clock serves every list in the process, and an empty function brings the system time back.
// It steers the note stamps and the Today/Yesterday texts; the length of a recording comes from
// its own elapsed timer and does not follow it.
void MNotesListWid::setClock(std::function<QDateTime()> clock)
{
    clockOverride() = std::move(clock);
}

// Uses the same format that dateText parses. If the two differed, rows would show the raw stamp
// instead of Today or Yesterday.
QString MNotesListWid::nowText()
{
    return now().toString(kNotesTimeFormat);
}

// The theme's colour, or the built-in one when the theme has no ini file, no entry or an entry
// that is not a colour. The result is pasted into style sheets as it stands, so a stray text there
// could break the whole sheet.
QString MNotesListWid::editAreaColour()
{
    const QString ini = g_themePath.value() + QStringLiteral("themeconfig.ini");
    QString colour = QStringLiteral("#6f7a84");
    if (QFile::exists(ini))
        colour = MSettingsAccess(ini).value(QStringLiteral("MyNotes"), QStringLiteral("EditAreaBgColor"), colour).toString();
    // Only a colour goes into the style sheets.
    return QColor::isValidColor(colour) ? colour : QStringLiteral("#6f7a84");
}

// Splits milliseconds into clock parts: "3725000" gives 1 hour, 2 minutes and 5 seconds, shown as
// "01:02:05", while "65000" gives "01:05". Text that is not a number counts as 0 and shows
// "00:00".
QString MNotesListWid::formatDuration(const QString &lengthMs)
{
    const qint64 ms = lengthMs.toLongLong();
    const qint64 hours = ms / kHourMs % 60;
    const QTime t(int(hours), int(ms / 60000 % 60), int(ms / 1000 % 60), int(ms % 1000));
    // QTime takes hours 0 to 23 only, so a length of 24 hours ("86400000") ends here with an empty
    // text, as does a negative one such as "-5000".
    if (!t.isValid())
        return QString();
    return t.toString(hours <= 0 ? QStringLiteral("mm:ss") : QStringLiteral("hh:mm:ss"));
}

// Compares calendar days, not spans of 24 hours: at 00:10 a note from 23:50 already reads
// Yesterday. Older, later or unreadable stamps are returned unchanged.
QString MNotesListWid::dateText(const QString &time)
{
    const QDateTime when = QDateTime::fromString(time, kNotesTimeFormat);
    const QDate today = now().date();
    if (when.isValid() && when.date() == today)
        return tr("Today") + QLatin1Char(' ') + when.time().toString(QStringLiteral("hh:mm:ss"));
    if (when.isValid() && when.date() == today.addDays(-1))
        return tr("Yesterday") + QLatin1Char(' ') + when.time().toString(QStringLiteral("hh:mm:ss"));
    return time;
}

MNotesListWid::MNotesListWid(QWidget *parent)
    : QWidget(parent)
{
    m_imageDir = MThemeManage::getInstance(qApp)->getMyNotesPath(QString());
    const QSize desktop = mDesktopSize();
    // Sizes are laid out for 1220 x 720 and only ever shrink: a desktop 610 wide gives 0.5, a
    // larger one stays at 1.
    m_scaleX = qMin(1.0f, desktop.width() / 1220.0f);
    m_scaleY = qMin(1.0f, desktop.height() / 720.0f);

    // Restarted by each syncFinish_slots call that wants a reload, so a burst of signals less than
    // 100 ms apart ends in one reading of the list.
    m_reloadTimer = new QTimer(this);
    m_reloadTimer->setSingleShot(true);
    m_reloadTimer->setInterval(100);
    connect(m_reloadTimer, &QTimer::timeout, this, &MNotesListWid::reLoadData_slots);

    m_manager = new MNotesFatory(this);
    connect(m_manager, &MNotesFatory::syncFinish_signals, this, &MNotesListWid::syncFinish_slots);
    connect(m_manager, &MNotesFatory::downloadProgress_signals, this, &MNotesListWid::downloadProgress_slots);

    // Must come before buildWidgets, which derives its font sizes from font(). The minimum of 1 is
    // needed because a pixel size must be positive. Setting the font already sends a changeEvent
    // while no widget exists yet; that handler leaves at once for anything but a language change.
    QFont f = font();
    f.setPixelSize(qMax(1, int(m_scaleY * 20)));
    setFont(f);
    buildWidgets();
    // Needs all the widgets of buildWidgets, as it shows and hides them without checking for null.
    setEditMode(ListMode);

    QStringList frames;
    for (int i = 0; i < 6; ++i)
        frames << QStringLiteral(":/platformplugin/image/loading%1.png").arg(i);
    m_busy = new LoadingWid(frames.join(QLatin1Char('@')), this);
    m_busy->resize(int(m_scaleY * 60), int(m_scaleY * 60));
    m_busy->hide();
    setAutoFillBackground(true);
}

MNotesListWid::~MNotesListWid()
{
    // What the pupil was typing is stored (without touching the screen, which is going); a
    // recording still open is abandoned, and the worker is never waited for here.
    if (m_mode == TextMode && typedTextToKeep())
        storeText(m_editor->toPlainText());
    else if (m_mode == VoiceTitleMode)
        storeVoice(m_editor->toPlainText());
    // Runs after the storing above, which needs only the finished file named in m_current, not the
    // recorder.
    if (m_recorder)
        m_recorder->stop();
    // Skipped when waitClose was called earlier. In that case the storing above has also found no
    // manager and kept nothing, so typed text has to be saved with keepTypedText before waitClose.
    if (m_manager)
        waitClose();
}

// The object name is more than a label: controlBtn_slots picks the action by it, so a renamed
// button stops working unless the slot is changed too. The control bar must exist already, as it
// is the parent.
QPushButton *MNotesListWid::iconButton(const QString &name, const QString &icon, int width)
{
    const int d = int(m_scaleY * 36);
    auto *b = new QPushButton(m_controlBar);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(width, d);
    b->setIcon(QIcon(m_imageDir + icon));
    b->setIconSize(QSize(d, d));
    b->setStyleSheet(QLatin1String(kIconSheet));
    connect(b, &QPushButton::clicked, this, &MNotesListWid::controlBtn_slots);
    return b;
}

// Created without a parent; the layout it is added to in buildWidgets gives it one. The shared
// tail of the style sheet closes each rule's brace, so all three states keep the same font and
// padding and the text does not jump when pressed.
QPushButton *MNotesListWid::textButton(const QString &name)
{
    const int n = font().pixelSize() - 2;
    const QString rest = QStringLiteral("font-size:%1px;font-weight:bold;padding:4px 24px;text-decoration:none;}").arg(n);
    const QString sheet = QStringLiteral("QPushButton{border-image:url(%1butt-backgr.png);color:#4f4f4f;").arg(m_imageDir) + rest
                          + QStringLiteral("QPushButton:disabled{border-image:url(%1butt-backgr.png);color:#9496a1;").arg(m_imageDir) + rest
                          + QStringLiteral("QPushButton:pressed{border-image:url(%1butt-backgr_activ.png);color:white;").arg(m_imageDir) + rest;
    auto *b = new QPushButton;
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedHeight(int(m_scaleY * 36));
    b->setStyleSheet(sheet);
    connect(b, &QPushButton::clicked, this, &MNotesListWid::controlBtn_slots);
    return b;
}

void MNotesListWid::buildWidgets()
{
    const QString colour = editAreaColour();
    const int d = int(m_scaleY * 36);

    m_title = new QLabel(this);
    m_title->setFixedHeight(int(m_scaleY * 50));
    QFont tf = font();
    tf.setPixelSize(font().pixelSize() + 2);
    m_title->setFont(tf);
    m_title->setAlignment(Qt::AlignBottom);
    m_title->setStyleSheet(QStringLiteral("QLabel{background-color:transparent;color:rgb(79,79,79); padding-bottom:1px; }"));
    m_closeButton = new QPushButton(this);
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setFixedSize(int(m_scaleY * 48), int(m_scaleY * 48));
    m_closeButton->setIcon(QIcon(m_imageDir + QStringLiteral("note_close.png")));
    m_closeButton->setIconSize(QSize(int(m_scaleY * 40), int(m_scaleY * 40)));
    m_closeButton->setStyleSheet(QStringLiteral(
        "QPushButton{background-color:transparent;border:0px;}QPushButton:hover{background-color:rgb(80,80,80,80);"
        "border-radius:3px;}QPushButton:pressed{background-color:rgb(0,0,0,80);border-radius:3px;}"));
    connect(m_closeButton, &QPushButton::clicked, this, &MNotesListWid::quit_signals);
    m_line = new QLabel(this);
    m_line->setObjectName(QStringLiteral("MLineLabel"));
    m_line->setFixedHeight(qMax(1, int(m_scaleY * 3)));
    m_line->setStyleSheet(QStringLiteral("QLabel{background-image:url(%1line_title.png);}").arg(m_imageDir));

    m_list = new MyListView_ver(this);

    m_controlBar = new QWidget(this);
    m_controlBar->setObjectName(QStringLiteral("MControlWid"));
    m_controlBar->setFixedHeight(int(m_scaleY * 40));
    m_controlBar->setAttribute(Qt::WA_StyledBackground);
    m_controlBar->setStyleSheet(QStringLiteral("QWidget#MControlWid{background-color:%1;}").arg(colour));
    // The order in m_tools is relied on elsewhere: indexes 0 to 2 are shown in text mode only, 3
    // to 5 in list and text mode (setEditMode), and the layout below picks the buttons by index.
    m_tools << iconButton(QStringLiteral("MFontButton"), QStringLiteral("font_icon.png"), d)
            << iconButton(QStringLiteral("MEmojiButton"), QStringLiteral("emoji_icon.png"), d)
            << iconButton(QStringLiteral("MPicButton"), QStringLiteral("picture_icon.png"), d);
    m_recordPicture = new QLabel(m_controlBar);
    m_recordPicture->setFixedSize(d, d);
    m_recordPicture->setScaledContents(true);
    m_recordTime = new QLabel(m_controlBar);
    m_recordTime->setFixedHeight(d);
    m_recordTime->setAlignment(Qt::AlignVCenter);
    m_recordTime->setTextFormat(Qt::PlainText);
    m_notice = new QLabel(m_controlBar);
    m_notice->setObjectName(QStringLiteral("MNoticeLabel"));
    m_notice->setFixedHeight(d);
    m_notice->setAlignment(Qt::AlignVCenter);
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setStyleSheet(QStringLiteral("QLabel{background-color:transparent;color:rgb(255,214,102);"
                                           "font-size:%1px;font-weight:bold;padding-left:10px;}")
                                .arg(qMax(1, font().pixelSize() - 3)));
    m_notice->hide();
    m_tools << iconButton(QStringLiteral("MDeleteButton"), QStringLiteral("delete_icon.png"), d / 2 * 3)
            << iconButton(QStringLiteral("MicrophoneButton"), QStringLiteral("microphone_icon.png"), d / 2 * 3)
            << iconButton(QStringLiteral("KeyboardButton"), QStringLiteral("keyboard_icon.png"), d / 2 * 3);
    m_leftButton = textButton(QStringLiteral("MLeftButton"));
    m_rightButton = textButton(QStringLiteral("MRightButton"));

    m_editArea = new QWidget(this);
    m_editArea->setObjectName(QStringLiteral("MEditArea"));
    m_editArea->setAttribute(Qt::WA_StyledBackground);
    m_editArea->setStyleSheet(QStringLiteral("QWidget#MEditArea{background-color:%1;}").arg(colour));
    m_editor = new QTextEdit(m_editArea);
    // Pasted text loses its formatting here, so what the pupil sees matches the plain text that is
    // stored.
    m_editor->setAcceptRichText(false);
    m_editor->setStyleSheet(QStringLiteral("QTextEdit{background-color: rgb(255,255,255,200);font-size:%1px;border-style: "
                                           "solid;border-width: 2px;border-color: %2;}")
                                .arg(font().pixelSize())
                                .arg(colour));
    // Fires for changes made by code as well as by typing, so each clear or setPlainText in
    // setEditMode also re-evaluates the Save button.
    connect(m_editor, &QTextEdit::textChanged, this, &MNotesListWid::textChanged_slots);
    m_saveButton = textButton(QStringLiteral("MSaveButton"));
    m_cancelButton = textButton(QStringLiteral("MCancelButton"));

    auto *panel = new QVBoxLayout(this);
    panel->setContentsMargins(0, 15, 0, 0);
    panel->setSpacing(0);
    auto *header = new QVBoxLayout;
    header->setContentsMargins(34, 0, 26, 0);
    header->setSpacing(0);
    header->setSizeConstraint(QLayout::SetFixedSize);
    auto *headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(0);
    headerRow->addWidget(m_title, 1);
    headerRow->addWidget(m_closeButton);
    header->addLayout(headerRow);
    header->addWidget(m_line);
    panel->addLayout(header);
    auto *listRow = new QHBoxLayout;
    listRow->setContentsMargins(26, 0, 18, 0);
    listRow->addWidget(m_list);
    // The list alone takes the stretch: when the edit area opens or closes below, the list gives
    // up or regains that height.
    panel->addLayout(listRow, 1);
    auto *bottom = new QVBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    bottom->addWidget(m_controlBar);
    bottom->addWidget(m_editArea);
    panel->addLayout(bottom);

    auto *bar = new QHBoxLayout(m_controlBar);
    bar->setContentsMargins(18, 0, 18, 0);
    bar->setSpacing(0);
    bar->addWidget(m_tools[0]);
    bar->addWidget(m_tools[1]);
    bar->addWidget(m_tools[2]);
    bar->addWidget(m_recordPicture);
    bar->addWidget(m_recordTime);
    bar->addWidget(m_notice);
    bar->addStretch();
    bar->addWidget(m_tools[3]);
    bar->addWidget(m_tools[4]);
    bar->addWidget(m_tools[5]);
    bar->addWidget(m_leftButton);
    bar->addSpacing(20);
    bar->addWidget(m_rightButton);

    auto *edit = new QVBoxLayout(m_editArea);
    edit->setContentsMargins(0, 0, 0, 0);
    edit->setSpacing(0);
    edit->addWidget(m_editor);
    auto *editRow = new QHBoxLayout;
    editRow->addStretch();
    editRow->addWidget(m_cancelButton);
    editRow->addSpacing(20);
    editRow->addWidget(m_saveButton);
    editRow->addSpacing(20);
    edit->addLayout(editRow);
}

// The manager appends file names directly to the directory, so a missing slash is added:
// "/data/notes" becomes "/data/notes/". An empty directory stays empty, since a lone slash would
// point at the file system's root.
void MNotesListWid::setUserInfo(const QString &userId, const QString &language, const QString &notesDir)
{
    m_userId = userId;
    m_language = language;
    m_notesDir = notesDir;
    if (!m_notesDir.isEmpty() && !m_notesDir.endsWith(QLatin1Char('/')))
        m_notesDir += QLatin1Char('/');
    if (m_manager)
        m_manager->setUserInfo(userId, language, m_notesDir);
}

// Sets what the next reading will ask for and requests a sync; the rows on show stay until one of
// the loading slots runs.
void MNotesListWid::setApp(const QString &parentId, const QString &appId, bool isMarket)
{
    m_parentId = parentId;
    m_appId = appId;
    m_isMarket = isMarket;
    m_current.hostType = isMarket ? QStringLiteral("market") : QStringLiteral("app");
    if (m_manager)
        m_manager->requestSync(parentId, QString(), isMarket);
}

void MNotesListWid::hideTitleBar()
{
    m_title->hide();
    m_line->hide();
    m_closeButton->hide();
}

void MNotesListWid::waitClose()
{
    MLOG_DEBUG() << "*********MNotesListWid::waitClose***********";
    // The member is cleared before the manager is released, so each later check of m_manager sees
    // the screen as closed. From then on lists read empty and storing reports failure.
    MNotesFatory *manager = m_manager;
    m_manager = nullptr;
    MNotesFatory::release(manager);
}

// Puts every widget into the state of the given mode, whatever the mode before. It also removes
// the notice, so a message about a failure has to be shown after this call, not before it.
void MNotesListWid::setEditMode(int mode)
{
    m_mode = mode;
    hideNotice();
    const auto showTools = [this](bool all, bool some) {
        for (int i = 0; i < m_tools.size(); ++i)
            m_tools[i]->setVisible(i < 3 ? all : some);
    };
    switch (mode) {
    case ListMode:
        m_editor->clear();
        m_editArea->hide();
        m_recordPicture->hide();
        m_recordTime->hide();
        showTools(false, true);
        m_leftButton->hide();
        m_rightButton->hide();
        setFocus();
        break;
    case TextMode:
        m_editArea->setFixedHeight(int(m_scaleY * 180));
        m_editor->clear();
        m_editArea->show();
        m_recordPicture->hide();
        m_recordTime->hide();
        showTools(true, true);
        m_leftButton->hide();
        m_rightButton->hide();
        // Nothing has been typed yet. textChanged_slots enables the button as soon as the text
        // differs from the note's content.
        m_saveButton->setEnabled(false);
        m_editor->setFocus();   // the pupil types at once
        break;
    case RecordMode:
        m_editArea->hide();
        m_editor->clear();
        m_recordPicture->show();
        m_recordTime->show();
        m_recordTime->clear();
        showTools(false, false);
        m_leftButton->show();
        m_rightButton->show();
        break;
    case VoiceTitleMode:
        m_editArea->setFixedHeight(int(m_scaleY * 80));
        m_editArea->show();
        // The suggested title differs from the empty content of the fresh voice note, so
        // textChanged_slots enables Save and the pupil may accept it untouched.
        m_editor->setPlainText(tr("New Voice Notes"));
        m_editor->moveCursor(QTextCursor::End);
        m_editor->setFocus();
        m_recordPicture->hide();
        // The label of the running time is reused here for the request to enter a title, which
        // writeModeTexts puts in.
        m_recordTime->show();
        showTools(false, false);
        m_leftButton->hide();
        m_rightButton->hide();
        break;
    case DeleteMode:
        m_editor->clear();
        m_editArea->hide();
        m_recordPicture->hide();
        m_recordTime->hide();
        showTools(false, false);
        m_leftButton->show();
        m_rightButton->show();
        break;
    default:
        break;
    }
    writeModeTexts();
    // A change from the service that arrived while the pupil was busy is shown now.
    if (mode == ListMode && m_reloadWaiting) {
        m_reloadWaiting = false;
        // Posted rather than called, because callers go on working with m_current and the rows
        // after setEditMode returns, and the reload empties both.
        QTimer::singleShot(0, this, &MNotesListWid::reLoadData_slots);
    }
}

// The words of the control bar and the edit area for the mode on show.
void MNotesListWid::writeModeTexts()
{
    switch (m_mode) {
    case TextMode:
        m_saveButton->setText(tr("Save"));
        m_cancelButton->setText(tr("Cancel"));
        break;
    case RecordMode:
        m_leftButton->setText(tr("Cancel"));
        m_rightButton->setText(tr("Done"));
        break;
    case VoiceTitleMode:
        m_recordTime->setText(tr("Please enter a new voice title"));
        m_saveButton->setText(tr("Save"));
        m_cancelButton->setText(tr("Delete"));
        break;
    case DeleteMode:
        m_leftButton->setText(tr("Cancel"));
        m_rightButton->setText(tr("Delete"));
        break;
    default:
        break;
    }
}

// The texts that follow the pupil's language: the bar's words and each row's kind of length
// and day; the notes, what is typed and the rows checked stay.
void MNotesListWid::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    writeModeTexts();
    // Translated anew from the source text, as the label itself holds only the old language's
    // wording.
    if (m_noticeSource)
        m_notice->setText(tr(m_noticeSource));
    // Only the first m_placed rows carry a note. Those still to be placed get their texts from
    // fillSlice, by then in the new language.
    for (int i = 0; i < m_placed; ++i)
        m_rows.at(i)->setInfo(rowInfo(m_notes.at(i)), dateText(m_notes.at(i).modifiedDT));
}

void MNotesListWid::fillNoteDefaults(bool clear)
{
    fillNoteDefaults(m_current, clear);
}

// Stamps the note as made now, in the current parent and app, with equal added and modified times.
// Without clear, the type, title, content and media it carries survive, which storeText uses to
// build a new note from one that had no text.
void MNotesListWid::fillNoteDefaults(MyNotesObj &note, bool clear) const
{
    note.addDT = nowText();
    note.modifiedDT = note.addDT;
    note.parentId = m_parentId;
    note.appId = m_appId;
    note.userId = m_userId;
    note.hostType = m_isMarket ? QStringLiteral("market") : QStringLiteral("app");
    if (!clear)
        return;
    note.notesId.clear();
    note.id.clear();
    note.type.clear();
    note.title.clear();
    note.content.clear();
    note.length.clear();
    note.playUrl.clear();
    note.lrcUrl.clear();
    note.iconUrl.clear();
    note.path.clear();
}

// Only the pointer is kept, for translating again when the language changes, so the text must be a
// literal or live as long. Callers wrap it in QT_TR_NOOP so that the translation tools find it.
void MNotesListWid::showNotice(const char *text)
{
    m_noticeSource = text;
    m_notice->setText(tr(text));
    m_notice->show();
}

void MNotesListWid::hideNotice()
{
    m_noticeSource = nullptr;
    m_notice->clear();
    m_notice->hide();
}

QString MNotesListWid::noticeText() const
{
    // isHidden looks at the label's own state, so the notice is reported even while the whole
    // panel is not on screen.
    return m_notice->isHidden() ? QString() : m_notice->text();
}

// --- loading ----------------------------------------------------------------------------

void MNotesListWid::centreBusy()
{
    m_busy->move((width() - m_busy->width()) / 2, (height() - m_busy->height()) / 2);
    m_busy->raise();
    m_busy->start(false);
}

void MNotesListWid::stopBusy()
{
    m_busy->stop();
}

// The short delay returns control to the event loop, so the busy picture can appear before the
// list is read. m_loading tells that reading that the pupil asked for it, which permits another
// check with the service for an empty list.
void MNotesListWid::startLoading_slots()
{
    m_loading = true;
    centreBusy();
    QTimer::singleShot(100, this, &MNotesListWid::reLoadData_slots);
}

// Reads the local notes and decides whether to ask the service. The first time a parent is shown
// it is checked at once if its list is empty, keeping the busy picture, or after a second if there
// are rows to look at. Later, only an empty list opened through startLoading_slots is checked
// again.
void MNotesListWid::reLoadData_slots()
{
    clearList();
    QList<MyNotesObj> list;
    if (m_manager)
        m_manager->getNotesList(list, m_parentId, QString());
    if (!list.isEmpty())
        fillRows(list, true, false);
    if (list.isEmpty()) {
        if (!m_checkedParents.contains(m_parentId)) {
            m_checkedParents << m_parentId;
            QTimer::singleShot(0, this, &MNotesListWid::syncCheck_slots);
        } else if (m_loading) {
            QTimer::singleShot(0, this, &MNotesListWid::syncCheck_slots);
        } else {
            stopBusy();
        }
    } else {
        stopBusy();
        if (!m_checkedParents.contains(m_parentId)) {
            m_checkedParents << m_parentId;
            QTimer::singleShot(1000, this, &MNotesListWid::syncCheck_slots);
        }
    }
    // Ends the permission after one reading. syncFinish_slots reloads whenever the list is empty,
    // so if the flag stayed set, an empty parent would go round from check to reload to check
    // without end.
    m_loading = false;
}

// Reads only the notes of the current app and does not ask the service. It is also the reading
// posted after a save or a deletion, so the change shows in the rows.
void MNotesListWid::startLoadingChilds_slots()
{
    centreBusy();
    clearList();
    QList<MyNotesObj> list;
    if (m_manager)
        m_manager->getAppNotesList(list, m_parentId, m_appId);
    if (!list.isEmpty())
        fillRows(list, false, !m_appId.isEmpty());
    stopBusy();
}

// Starts a new filling: at least 24 rows are placed now, or more on a tall list. With rows of 80
// pixels, a list 600 high needs 600 / 80 + 2 = 9, so 24 apply; one 2400 high gets 32.
void MNotesListWid::fillRows(const QList<MyNotesObj> &list, bool titlesForOthers, bool contentForOthers)
{
    m_notes = list;
    // Kept as members because the later slices, run from timerEvent, need the same choice.
    m_titlesForOthers = titlesForOthers;
    m_contentForOthers = contentForOthers;
    m_placed = 0;
    // The list's size as it will show (a hidden panel lays itself out only when shown).
    if (layout())
        layout()->activate();
    // The whole height at once: the scroll range stays while the rows are placed.
    m_list->setContentSize(QSize(m_list->width(), qMax(m_notes.size() * rowHeight(), m_list->height())));
    // The rows that show are placed now and painted once the screen handles its events; the
    // rest follow in short slices, so a long list never holds the screen up.
    fillSlice(qMax(kFirstRows, m_list->height() / qMax(1, rowHeight()) + 2), 0);
    // A timer of 0 ms fires each time the event loop comes round, so input and painting get their
    // turn between the slices.
    if (m_placed < m_notes.size())
        m_fillTimer.start(0, this);
}

// Fills and places the next rows: at least count of them, then more while budgetMs lasts.
void MNotesListWid::fillSlice(int count, qint64 budgetMs)
{
    QElapsedTimer clock;
    clock.start();
    // Stops only when both limits are reached. The first call passes 24 or more rows and no time,
    // so it ends right at the count; the timer passes 1 row and 8 ms, so even a slow slice places
    // one row and the filling always moves on.
    for (int done = 0; m_placed < m_notes.size(); ++done) {
        if (done >= count && clock.elapsed() >= budgetMs)
            break;
        const MyNotesObj &note = m_notes.at(m_placed);
        TpaNotesItem *row = takeRow();
        // Text and voice notes show what the pupil wrote. For other types the caller decides, and
        // content goes before title when both are asked for.
        const bool own = note.type == kText || note.type == kVoice;
        if (own || m_contentForOthers)
            row->setText(note.content);
        else if (m_titlesForOthers)
            row->setText(note.title);
        // Also the icon for any type not named below.
        QString icon = QStringLiteral("text_icon.png");
        if (note.type == QLatin1String("0"))
            icon = QStringLiteral("video_icon.png");
        else if (note.type == QLatin1String("2"))
            icon = QStringLiteral("audio_icon.png");
        else if (note.type == kVoice)
            icon = QStringLiteral("voice_icon.png");
        row->setIcon(m_imageDir + icon, row->height() / 4, Qt::AlignVCenter);
        row->setInfo(rowInfo(note), dateText(note.modifiedDT));
        row->move((m_list->width() - row->width()) / 2, m_placed * row->height());
        row->show();
        ++m_placed;
    }
    // The timer repeats, so without this stop it would keep firing with nothing left to place.
    if (m_placed >= m_notes.size())
        m_fillTimer.stop();
}

// A row's length and its kind ("value@label"), for notes of a video, an audio or a voice.
QString MNotesListWid::rowInfo(const MyNotesObj &note)
{
    // A video of "65000" ms gives "01:05@time" before translation. Text notes and unknown types
    // have no length to show and give an empty string.
    if (note.type == QLatin1String("0") || note.type == QLatin1String("2"))
        return formatDuration(note.length) + QLatin1Char('@') + tr("time");
    if (note.type == kVoice)
        return formatDuration(note.length) + QLatin1Char('@') + tr("duration");
    return QString();
}

void MNotesListWid::sizeRow(TpaNotesItem *row)
{
    row->setItemSize(QSize(int(m_list->width() - m_scaleX * 16), int(m_scaleY * 80)));
}

// Has to give the same height as sizeRow: the scroll range is worked out from this value, the
// rows' positions from the rows themselves.
int MNotesListWid::rowHeight() const
{
    return int(m_scaleY * 80);
}

// The first free row (rows before m_placed are in use, every later one is hidden), or a new
// one when none is left.
TpaNotesItem *MNotesListWid::takeRow()
{
    TpaNotesItem *row = m_placed < m_rows.size() ? m_rows.at(m_placed) : nullptr;
    if (!row) {
        row = new TpaNotesItem(m_imageDir, this);
        row->setFont(font());
        // Connected once, when the row is made. Rows are reused after clearList, and connecting
        // again there would deliver each tap twice.
        connect(row, &TpaNotesItem::clicked_signals, this, &MNotesListWid::clickedItem_slots);
        m_list->addItem(row);
        // Appended at index m_placed, which keeps a row at the same index as its note. Taps and
        // deletions find the note by that index.
        m_rows.append(row);
    }
    sizeRow(row);
    row->setTextColor(QColor(85, 85, 85), Qt::white);
    row->setTiledBackground(m_imageDir + QStringLiteral("noteitem.png"), m_imageDir + QStringLiteral("noteitem_pre.png"));
    // A row placed while notes are chosen for deletion shows its checkbox too.
    const bool checking = m_mode == DeleteMode;
    if (row->isCheckMode() != checking)
        row->setCheckMode(checking);
    return row;
}

void MNotesListWid::clearList()
{
    // The slices still to come belong to the old list.
    m_fillTimer.stop();
    // A recording of the item shown before has no place in the next one: it is abandoned, and
    // the microphone is let go. The list is read anew by the caller.
    m_recordTimer.stop();
    // Done before the mode changes, so a report from this recorder can no longer reach the screen.
    dropRecorder();
    // Must be cleared before setEditMode(ListMode) below, which would otherwise post yet another
    // reload of the list the caller is about to read.
    m_reloadWaiting = false;
    // Rows are hidden and blanked, not deleted, so the next list can take them again. Only the
    // first m_placed are in use.
    for (int i = 0; i < m_placed && i < m_rows.size(); ++i) {
        TpaNotesItem *row = m_rows.at(i);
        row->hide();
        row->setText(QString());
        row->reset();
    }
    m_placed = 0;
    // Empties m_current before the editor is cleared below, so that both are blank when
    // textChanged_slots compares them.
    fillNoteDefaults(true);
    m_notes.clear();
    setEditMode(ListMode);
    m_list->setContentSize(m_list->size());
    if (auto *bar = findChild<MPlayerBar *>(QStringLiteral("MPlayerBar"), Qt::FindDirectChildrenOnly))
        bar->close();
}

// --- service -----------------------------------------------------------------------------

void MNotesListWid::syncCheck_slots()
{
    // The service is asked only when user, parent and language are all known.
    if (m_userId.isEmpty() || m_parentId.isEmpty() || m_language.isEmpty())
        return;
    // When the check does not start, no answer will come to end the busy picture, so it goes now.
    // Otherwise it stays until a later reload removes it.
    if (!m_manager || !m_manager->checkModifiedFromServer_slots())
        stopBusy();
}

// Decides whether a finished sync concerns this list. For the parent on show, a reload follows if
// something changed or the list is empty; for the id "0" it always follows; any other id is
// ignored.
void MNotesListWid::syncFinish_slots(QString appId, bool isChanged)
{
    MLOG_WARN() << m_parentId + QStringLiteral("---------MNotesListWid:syncFinish-------appId=") + appId
                       + QStringLiteral(" isChanged=") + (isChanged ? QStringLiteral("true") : QStringLiteral("false"));
    bool reload = false;
    if (appId == m_parentId)
        reload = isChanged || m_notes.isEmpty();
    else if (appId == QLatin1String("0"))
        reload = true;
    if (!reload)
        return;
    // Text being typed, a recording or a choice of notes to delete is not swept away: the
    // list is read again when the editor closes.
    if (m_mode != ListMode) {
        m_reloadWaiting = true;
        return;
    }
    m_reloadTimer->start();
}

void MNotesListWid::downloadProgress_slots(QString dbId, qint64 received, qint64 total)
{
    // Downloads of several notes may report here; only the one opened last belongs to the player.
    if (dbId != m_current.id)
        return;
    if (auto *bar = findChild<MPlayerBar *>(QStringLiteral("MPlayerBar"), Qt::FindDirectChildrenOnly))
        bar->progress_slots(received, total);
}

// --- buttons -----------------------------------------------------------------------------

void MNotesListWid::leaveCheckMode()
{
    // Goes through all rows, the free hidden ones too, since entering delete mode switched on
    // their checkboxes as well.
    for (TpaNotesItem *row : qAsConst(m_rows)) {
        row->setCheckMode(false);
        row->update();
    }
}

// One slot serves all the bar's buttons and tells them apart by object name. The left, right, save
// and cancel buttons mean different things in different modes, so their branches look at m_mode as
// well.
void MNotesListWid::controlBtn_slots()
{
    QObject *from = sender();
    if (!from)
        return;
    const QString name = from->objectName();
    if (name == QLatin1String("MicrophoneButton")) {
        startRecording();
    } else if (name == QLatin1String("KeyboardButton")) {
        if (m_editArea->isHidden()) {
            setEditMode(TextMode);
            // Blanks m_current so that Save adds a new note instead of changing the one opened
            // before.
            fillNoteDefaults(true);
            m_current.type = kText;
        } else {
            setEditMode(ListMode);
        }
    } else if (name == QLatin1String("MDeleteButton")) {
        // The mode is set first: rows still being placed by later slices look at it in takeRow and
        // get their checkboxes too.
        setEditMode(DeleteMode);
        for (TpaNotesItem *row : qAsConst(m_rows))
            row->setCheckMode(true);
    } else if (name == QLatin1String("MLeftButton")) {
        if (m_mode == DeleteMode) {
            leaveCheckMode();
        } else if (m_mode == RecordMode) {
            m_recordTimer.stop();
            dropRecorder();
        }
        setEditMode(ListMode);
    } else if (name == QLatin1String("MRightButton")) {
        if (m_mode == DeleteMode) {
            // Both bounds are needed. There can be more rows than notes (free ones from a longer
            // list) and fewer (a long list not yet fully placed).
            for (int p = 0; p < m_rows.size() && p < m_notes.size(); ++p) {
                if (m_rows.at(p)->isChecked() && m_manager)
                    m_manager->deleteNote(m_notes.at(p).id);
            }
            leaveCheckMode();
            // The deleted notes stay in m_notes until this reading, which runs once the click has
            // been handled.
            QTimer::singleShot(0, this, &MNotesListWid::startLoadingChilds_slots);
            setEditMode(ListMode);
        } else if (m_mode == RecordMode && !m_awaitingFile) {
            finishRecording();
        }
    } else if (name == QLatin1String("MSaveButton")) {
        if (m_mode == TextMode)
            saveText(true);
        else if (m_mode == VoiceTitleMode)
            saveVoice(true);
    } else if (name == QLatin1String("MCancelButton")) {
        // In this mode the button reads Delete, and the finished recording goes with the note that
        // was never stored.
        if (m_mode == VoiceTitleMode && !m_current.path.isEmpty() && QFile::exists(m_current.path))
            QFile::remove(m_current.path);
        setEditMode(ListMode);
    }
}

void MNotesListWid::startRecording()
{
    // A recorder still open is stopped before the next one opens the device.
    dropRecorder();
    // Held in a local until the device has opened, so m_recorder never points to a recorder that
    // failed to start.
    auto *recorder = new AudioRecorder(this);
    recorder->setDefSaveDir(m_notesDir);
    if (!recorder->start(0)) {
        // No input opens (no microphone, or it is taken): nothing would be recorded, so the
        // pupil is told at once and the list stays.
        delete recorder;
        setEditMode(ListMode);
        showNotice(QT_TR_NOOP("The microphone could not be opened."));
        return;
    }
    m_recorder = recorder;
    connect(m_recorder, &AudioRecorder::done_signals, this, &MNotesListWid::recorderDone_slots);
    setEditMode(RecordMode);
    // Stamps the note with the time the recording began. The length and the path follow in
    // finishRecording and recorderDone_slots.
    fillNoteDefaults(true);
    m_current.type = kVoice;
    m_angle = 0;
    // Started only once the device is open, so the time shown and the stored length leave out the
    // opening.
    m_clock.start();
    m_awaitingFile = false;
    m_recordTimer.start(kStepMs, this);
}

// Done: the recorder writes its file and reports it; only a recording that was written is
// offered for a title (recorderDone_slots).
void MNotesListWid::finishRecording()
{
    m_recordTimer.stop();
    // Taken when Done is pressed, in milliseconds, so the time spent writing the file does not
    // count.
    m_current.length = QString::number(m_clock.isValid() ? m_clock.elapsed() : 0);
    if (!m_recorder || !m_recorder->isRecording()) {
        dropRecorder();
        setEditMode(ListMode);
        showNotice(QT_TR_NOOP("The recording could not be saved."));
        return;
    }
    // Has to be set before done(): recorderDone_slots treats a file nobody is waiting for as
    // abandoned and removes it.
    m_awaitingFile = true;
    // Neither Cancel nor a second Done makes sense while the file is on its way.
    m_leftButton->hide();
    m_rightButton->hide();
    m_recorder->done(QString(), false);
}

void MNotesListWid::dropRecorder()
{
    if (!m_recorder)
        return;
    AudioRecorder *recorder = m_recorder;
    m_recorder = nullptr;
    // From here its report no longer reaches recorderDone_slots. The member is already null, so a
    // new recording may start while the old recorder finishes.
    recorder->disconnect(this);
    if (m_awaitingFile) {
        // Its file is written already and reported on the next turn: it is removed then.
        m_awaitingFile = false;
        connect(recorder, &AudioRecorder::done_signals, recorder, [recorder](const QString &path) {
            if (!path.isEmpty())
                QFile::remove(path);
            recorder->deleteLater();
        });
        return;
    }
    recorder->stop();
    recorder->deleteLater();
}

// Ends a recording. The file goes on to the title step only if it was asked for, the screen is
// still in record mode and the file really exists; otherwise whatever was written is removed.
void MNotesListWid::recorderDone_slots(QString path)
{
    if (sender() && sender() != m_recorder)
        return;   // a recorder dropped meanwhile
    // Deleted later, not here, because this slot runs inside the recorder's own signal.
    if (m_recorder)
        m_recorder->deleteLater();
    m_recorder = nullptr;
    // Remembered before the flag is reset, so the next recording starts with a clean state on
    // every way out.
    const bool asked = m_awaitingFile;
    m_awaitingFile = false;
    const bool written = !path.isEmpty() && QFileInfo(path).isFile();
    if (!asked || m_mode != RecordMode || !written) {
        if (!path.isEmpty())
            QFile::remove(path);
        if (m_mode == RecordMode) {
            setEditMode(ListMode);
            showNotice(QT_TR_NOOP("The recording could not be saved."));
        }
        return;
    }
    // Set before the title step, where Save, Delete and the destructor all look for the file
    // through m_current.
    m_current.path = path;
    setEditMode(VoiceTitleMode);
}

// Works on a copy, so after a failure m_current still has its path and length and Save can be
// tried again. False also means that no manager is left or the file has gone.
bool MNotesListWid::storeVoice(const QString &title)
{
    if (!m_manager || m_current.path.isEmpty() || !QFileInfo(m_current.path).isFile())
        return false;
    MyNotesObj note = m_current;
    note.content = title;
    note.type = kVoice;
    return m_manager->addNote(note);
}

// The result tells whether the pupil may move on, not whether a note was stored: a missing
// recording returns true, since trying again could not help. Pass false for reload when the list
// is about to be replaced anyway.
bool MNotesListWid::saveVoice(bool reload)
{
    // Without its recording there is no voice note to keep (nor one the service would take).
    if (m_current.path.isEmpty() || !QFileInfo(m_current.path).isFile()) {
        setEditMode(ListMode);
        showNotice(QT_TR_NOOP("The recording could not be saved."));
        return true;
    }
    if (!storeVoice(m_editor->toPlainText())) {
        // The title and the recording stay: Save may be pressed again.
        showNotice(QT_TR_NOOP("Not saved. Please try again."));
        return false;
    }
    fillNoteDefaults(true);
    if (reload)
        QTimer::singleShot(0, this, &MNotesListWid::startLoadingChilds_slots);
    setEditMode(ListMode);
    return true;
}

// A text typed for the current note: a new note (also one built from a note without text,
// which keeps that note's type, title and media), the note changed, or, emptied, the note
// deleted.
bool MNotesListWid::storeText(const QString &text)
{
    if (!m_manager)
        return false;
    MyNotesObj note = m_current;
    // The old content decides, not the type. Typing "abc" for a video note without text adds a new
    // note of length "3", while typing it for a note that reads "ab" changes that note.
    if (note.content.isEmpty()) {
        if (text.trimmed().isEmpty())
            return false;
        fillNoteDefaults(note, false);
        note.content = text;
        note.length = QString::number(text.size());
        return m_manager->addNote(note);
    }
    // Only a truly empty text falls through to the deletion; one made of spaces is stored as a
    // change.
    if (!text.isEmpty()) {
        note.content = text;
        // Only a text note's length counts characters. For a recording or a video it is the
        // playing time and must survive a change of the words.
        if (note.type == kText)
            note.length = QString::number(text.size());
        note.modifiedDT = nowText();
        return m_manager->modifyNote(note);
    }
    return m_manager->deleteNote(note.id);
}

// Returns false only when storing failed, so the caller can keep the editor open. Emptying an
// existing note and pressing Save ends in its deletion, through storeText.
bool MNotesListWid::saveText(bool reload)
{
    const QString text = m_editor->toPlainText();
    if (m_current.content.isEmpty() && text.trimmed().isEmpty()) {
        m_editor->clear();   // nothing worth a note
        return true;
    }
    if (!storeText(text)) {
        // Nothing is lost: the text stays in the editor and Save may be pressed again.
        showNotice(QT_TR_NOOP("Not saved. Please try again."));
        return false;
    }
    fillNoteDefaults(true);
    if (reload)
        QTimer::singleShot(0, this, &MNotesListWid::startLoadingChilds_slots);
    setEditMode(ListMode);
    return true;
}

// Blank text never counts, so leaving the editor after clearing a note that read "abc" neither
// changes nor deletes it. Only Save deletes an emptied note.
bool MNotesListWid::typedTextToKeep() const
{
    const QString text = m_editor->toPlainText();
    return text != m_current.content && !text.trimmed().isEmpty();
}

// For a caller about to leave this list: false means the storing failed and the text is still in
// the editor. No reload is posted, and with nothing to keep the answer is true.
bool MNotesListWid::keepTypedText()
{
    if (m_mode == TextMode)
        return !typedTextToKeep() || saveText(false);
    if (m_mode == VoiceTitleMode)
        return saveVoice(false);
    return true;
}

void MNotesListWid::textChanged_slots()
{
    // Save is offered only for a difference, so a note just opened, or typed back to what it was,
    // has it disabled.
    m_saveButton->setEnabled(m_editor->toPlainText() != m_current.content);
}

// --- rows and the player -----------------------------------------------------------------

void MNotesListWid::clickedItem_slots()
{
    // A tap has four outcomes: nothing during a recording or its title step, a toggled checkbox in
    // delete mode, a save when typed text is waiting, or else the note opens in the player or the
    // editor.
    auto *row = qobject_cast<TpaNotesItem *>(sender());
    if (!row || m_mode == RecordMode || m_mode == VoiceTitleMode)
        return;
    if (row->isCheckMode()) {
        row->setChecked(!row->isChecked());
        return;
    }
    // A text being typed is stored before another note opens: this tap saves it (the list is
    // read again), the next one opens the note.
    if (m_mode == TextMode && typedTextToKeep()) {
        saveText(true);
        return;
    }
    const int p = m_rows.indexOf(row);
    // Free rows can outnumber the notes, so the index is checked before it is used.
    if (p < 0 || p >= m_notes.size())
        return;
    // Copied before the editor is filled, because textChanged_slots compares the editor with it.
    m_current = m_notes.at(p);
    if (m_current.type == kVoice) {
        // Closes an open editor first, so the list has its full height when openPlayer measures it
        // and grabs its surroundings.
        setEditMode(ListMode);
        openPlayer();
        return;
    }
    setEditMode(TextMode);
    // Has to follow setEditMode, which clears the editor. The text now equals the note's content,
    // so Save stays disabled until the pupil changes something.
    m_editor->setPlainText(m_current.content);
}

void MNotesListWid::openPlayer()
{
    TpaNotesItem *row = nullptr;
    // Looks the row up by the note's id. A note without a placed row gets no player, as the bar
    // needs the row's place.
    for (int i = 0; i < m_notes.size() && i < m_rows.size(); ++i) {
        if (m_notes.at(i).id == m_current.id) {
            row = m_rows.at(i);
            break;
        }
    }
    if (!row)
        return;
    const QPoint listPos = m_list->geometry().topLeft();
    // Turns the row's place in the scrolled content into one on this widget. With the list at y
    // 65, scrolled by 100, a row at 240 lies at 65 - 100 + 240 = 205.
    const QRect rect(listPos.x() + row->x(), listPos.y() - m_list->scrollValue() + row->y(), row->width(), row->height());
    if (auto *old = findChild<MPlayerBar *>(QStringLiteral("MPlayerBar"), Qt::FindDirectChildrenOnly))
        old->close();
    auto *bar = new MPlayerBar(m_imageDir, rect, this);
    bar->setObjectName(QStringLiteral("MPlayerBar"));
    bar->resize(size());
    // Both pictures, of what lies above and below the list, are grabbed while the bar is still
    // hidden; afterwards they would contain the bar itself.
    const QPixmap top = grab(QRect(0, 0, width(), m_list->y()));
    const int below = m_list->y() + m_list->height();
    const QPixmap bottom = grab(QRect(0, below, width(), height() - below));
    bar->setCovers(top, bottom);
    bar->show();
    bar->raise();
    // Asking for the file also queues its download when it is missing; downloadProgress_slots then
    // passes the progress on to this bar.
    const QString path = m_manager ? m_manager->getNoteFile(m_current.id) : QString();
    bar->setMedia(path, m_current.length);
    bar->setFileReady(!path.isEmpty() && QFile::exists(path), false);
}

// Covers the delayed reload after a sync only, not one held back by m_reloadWaiting or one posted
// for the next event turn.
bool MNotesListWid::isReloadScheduled() const
{
    return m_reloadTimer->isActive();
}

QString MNotesListWid::recordingTimeText() const
{
    return m_recordTime->text();
}

void MNotesListWid::timerEvent(QTimerEvent *event)
{
    // Two basic timers share this handler: the filling of rows and the recording display. Any
    // other id goes to QWidget.
    if (event->timerId() == m_fillTimer.timerId()) {
        fillSlice(1, kSliceMs);
        return;
    }
    if (event->timerId() != m_recordTimer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    // Read from disk once, not at every step of the animation.
    QPixmap base = m_recordBase.picture(m_imageDir + QStringLiteral("voice_bg1.png"));
    const QPixmap &overlay = m_recordOverlay.picture(m_imageDir + QStringLiteral("voice_bg2.png"));
    if (!base.isNull()) {
        // Draws on a copy of the cached picture. On the cached one itself, each step would leave
        // its turned overlay under the next.
        MPlayerBar::drawTurned(base, overlay, m_angle);
        m_recordPicture->setPixmap(base);
    }
    m_angle = (m_angle + 15) % 360;
    const qint64 e = m_clock.isValid() ? m_clock.elapsed() : 0;
    // Minutes, seconds and hundredths: 65430 ms shows as "01:05:43". The remainder of a day keeps
    // the value within an int and within what QTime can hold.
    m_recordTime->setText(QTime(0, 0).addMSecs(int(e % (24 * kHourMs))).toString(QStringLiteral("mm:ss")) + QLatin1Char(':')
                          + QString::number(e % 1000 / 10));
}

void MNotesListWid::keyPressEvent(QKeyEvent *event)
{
    QWidget::keyPressEvent(event);
    // Passes every key on to the parent widget, even one the base class has accepted.
    event->ignore();
}

void MNotesListWid::keyReleaseEvent(QKeyEvent *event)
{
    QWidget::keyReleaseEvent(event);
    event->ignore();
}

void MNotesListWid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A pixmap without area cannot be painted on.
    if (width() <= 0 || height() <= 0)
        return;
    QPixmap back(size());
    drawNinePatch(back, m_imageDir + QStringLiteral("note_bg9.png"), true);
    drawNinePatch(back, m_imageDir + QStringLiteral("note_bg92.png"), false);
    QPalette p = palette();
    // The pixmap is exactly as large as the widget, so the brush shows it once without tiling. It
    // is painted because the constructor turned on autoFillBackground, and it has to be rebuilt
    // for every new size.
    p.setBrush(QPalette::All, QPalette::Window, QBrush(back));
    setPalette(p);
}
