#include "mnotewid.h"

#include "courserowstyle.h"
#include "mcbutton.h"
#include "mglobal.h"
#include "mnoteitem.h"
#include "mnotesfatory.h"
#include "mnotesmanager.h"
#include "mnotesstore.h"
#include "mylistview_ver.h"
#include "newnoteedit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMutex>
#include <QFontInfo>
#include <QPropertyAnimation>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

MNoteWid::MNoteWid(int courseId, CourseDataMagager *service, QWidget *parent)
    : QWidget(parent)
    , m_listView(new MyListView_ver(this))
    , m_colours(CourseRowStyle::tableColours(this))
    , m_store(new MNotesManager(this))
    , m_service(service)
    , m_kinds({QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("img"), QStringLiteral("web"),
               QStringLiteral("web")})
    , m_courseId(courseId)
    , m_folder(CourseRowStyle::pictureFolder(this))
{
    m_listView->setRefreshEnabled(true);
    connect(m_listView, &MyListView_ver::startLoading_signals, this, &MNoteWid::refreshNotes_slots);
    if (service)
        connect(service, &CourseDataMagager::downFileFinish_signals, this, &MNoteWid::downPicFinish_slots);
}

MNoteWid::~MNoteWid()
{
    // The queue sends on by itself until its worker ends; the tab never waits for it.
    MNotesFatory::release(m_queue);
}

namespace {

// The notes' change queue as the signed-in pupil's, looked at or written without a notes
// manager (one is made only when something waits).
struct QueueStore {
    MNotesStore store;
    QueueStore() { store.setUserId(g_tarvelUid.value()); }
    bool changeWaits(const QString &serverId)
    {
        return store.hasQueuedServerTask(serverId, QStringLiteral("modified"))
               || store.hasQueuedServerTask(serverId, QStringLiteral("delete"));
    }
};

// A course note's change as the queue keeps it: the course's notes are under the cloud part of
// the account service, the course being the note's item.
MyNotesObj queuedChange(const CourseNoteObj &note, const QString &courseId)
{
    MyNotesObj change;
    change.notesId = note.serverId.trimmed();
    change.parentId = courseId.isEmpty() ? note.courseId : courseId;
    change.appId = note.appId;
    change.userId = g_tarvelUid.value();
    change.type = note.type;
    change.title = note.title;
    change.content = note.text;
    change.length = QString::number(note.text.size());   // the play time the tab itself sends
    change.addDT = note.created;
    change.modifiedDT = note.refreshed;
    change.hostType = QStringLiteral("app");
    return change;
}

} // namespace

MNotesFatory *MNoteWid::sendQueue() const
{
    return m_queue.data();
}

MNotesFatory *MNoteWid::ensureQueue()
{
    if (!m_queue) {
        m_queue = new MNotesFatory(this);
        QString language;
        getLanguageCode(language, QString());
        // Sends what waits at once, then again on its timer while changes stay queued.
        m_queue->setUserInfo(g_tarvelUid.value(), language, getDataRootPath() + QStringLiteral("/myNotes/"));
    }
    return m_queue;
}

void MNoteWid::sendChange(const QString &command, const CourseNoteObj &note)
{
    const MyNotesObj change = queuedChange(note, m_service ? m_service->appId() : QString());
    if (!notesHasServerId(change.notesId))
        return;   // a note the service never had
    bool sent = false;
    // A change of the note still waiting goes first: this one waits behind it.
    if (m_service && !QueueStore().changeWaits(change.notesId)) {
        QPointer<MNoteWid> self(this);
        sent = command == QLatin1String("delete") ? m_service->deleteNotes(change.notesId) : m_service->modifiedNotes(note);
        if (!self) {
            // The tab closed during the wait: the change waits for its next opening.
            if (!sent) {
                QueueStore queue;
                queue.store.createTables();
                queue.store.addOutsideTask(command, change);
            }
            return;
        }
    }
    if (!sent)
        ensureQueue()->queueOutsideChange(command, change);
}

bool MNoteWid::editorShown() const
{
    return m_editor && m_editor->isVisible();
}

QList<MNoteItem *> MNoteWid::shownRows() const
{
    QList<MNoteItem *> shown;
    for (MNoteItem *row : m_rows)
        if (!row->isHidden())
            shown << row;
    return shown;
}

void MNoteWid::init()
{
    m_store->setCourseId(m_courseId);
    // Changes that could not be sent before go out now.
    if (!m_queue && MNotesStore().hasQueuedTasks())
        ensureQueue();
    if (editorShown()) {
        m_editor->cancelButton()->click();
        emit loadDone_signals();
        return;
    }
    m_kindIndex = 0;
    loadNotes(m_kinds.first());
}

void MNoteWid::menuChanged_slots(int id)
{
    if (editorShown()) {
        m_editor->cancelButton()->click();
        emit loadDone_signals();
        return;
    }
    if (id < 0 || id >= m_kinds.size())
        return;
    m_kindIndex = id;
    loadNotes(m_kinds.at(id));
}

namespace {
// Stores the service's notes on a worker thread, one such write at a time, while the event loop
// runs on: the disk syncs of the commit never hold the window. The write goes on to its end
// even when the tab closes meanwhile.
void storeNotes(const QList<CourseNoteObj> &notes)
{
    if (notes.isEmpty())
        return;
    QThread *writer = QThread::create([notes] {
        static QMutex writing;
        QMutexLocker lock(&writing);
        MNotesManager store;
        store.addNewNotes(notes);
    });
    QEventLoop loop;
    QObject::connect(writer, &QThread::finished, &loop, &QEventLoop::quit);
    QObject::connect(writer, &QThread::finished, writer, &QObject::deleteLater);
    writer->start();
    loop.exec();
}
} // namespace

bool MNoteWid::fetchNewer(const QString &kind)
{
    if (!m_service)
        return false;
    QPointer<MNoteWid> self(this);
    QList<CourseNoteObj> notes;
    const bool ok = m_service->getNotes(kind, m_store->getMaxServerId(kind).toLongLong(), notes);
    if (!ok)
        return false;
    // A note deleted here whose deletion still waits to be sent is not taken back.
    QueueStore queue;
    if (queue.store.hasQueuedTasks()) {
        for (int i = notes.size() - 1; i >= 0; --i) {
            if (queue.store.hasQueuedServerTask(notes.at(i).serverId.trimmed(), QStringLiteral("delete")))
                notes.removeAt(i);
        }
    }
    // What the service sent is kept, even when the tab was closed during the wait.
    storeNotes(notes);
    return bool(self);
}

void MNoteWid::styleRow(MNoteItem *row, int index)
{
    CourseRowStyle::apply(row, index, m_folder, m_colours);
}

namespace {
// A slice of rows takes about this long at most (at least one row), so the tab keeps answering
// while a long list is built. The first slice fills the view and holds at least
// kFirstSliceRows rows, so a short list is there at once.
const int kSliceMs = 8;
const int kFirstSliceRows = 20;
} // namespace

void MNoteWid::loadNotes(const QString &kind)
{
    const int generation = ++m_fillGeneration;   // a fill still running ends here
    m_fill.clear();
    resetItems();
    QList<CourseNoteObj> notes = m_store->listNotes(kind);
    if (notes.isEmpty()) {
        QPointer<MNoteWid> self(this);
        const bool fetched = fetchNewer(kind);
        if (!self || generation != m_fillGeneration)
            return;
        if (fetched)
            notes = m_store->listNotes(kind);
    }
    m_fill = notes;
    m_fillNext = 0;
    fillRows(generation);
}

void MNoteWid::fillRows(int generation)
{
    if (generation != m_fillGeneration)
        return;
    QElapsedTimer clock;
    clock.start();
    const int rowHeight = qMax(1, 6 * QFontMetrics(font()).height());
    const int inView = m_fillNext == 0 ? qMax(kFirstSliceRows, m_listView->height() / rowHeight + 1) : 1;
    int built = 0;
    int y = m_stackedHeight;
    while (m_fillNext < m_fill.size() && (built < inView || clock.elapsed() < kSliceMs)) {
        const CourseNoteObj note = m_fill.at(m_fillNext++);
        MNoteItem *row = getFreeItem();
        styleRow(row, m_shownCount);
        row->setData(note);
        if (note.type == m_kinds.at(1)) {
            QString path = note.iconPath;
            if (!note.iconUrl.isEmpty() && m_service) {
                if (!m_service->isFileCached(note.iconUrl, path)) {
                    m_service->addDownTask(note.iconUrl, note.iconUrl.contains(QLatin1Char('?')));
                    path = m_service->getLocalPath(note.iconUrl);
                }
            }
            row->setIcon(path, 0, Qt::AlignVCenter);
        }
        row->move(0, y);
        row->show();
        ++m_shownCount;
        ++built;
        y += row->height();
    }
    m_stackedHeight = y;
    if (m_listView->contentHeight() < y)
        m_listView->setContentSize(QSize(m_listView->width(), y));
    if (m_fillNext < m_fill.size()) {
        QTimer::singleShot(0, this, [this, generation] { fillRows(generation); });
        return;
    }
    m_fill.clear();
    emit loadDone_signals();
}

MNoteItem *MNoteWid::getFreeItem()
{
    // The shown rows come first, so the first hidden row follows them.
    if (m_shownCount < m_rows.size() && m_rows.at(m_shownCount)->isHidden())
        return m_rows.at(m_shownCount);
    for (MNoteItem *row : qAsConst(m_rows))
        if (row->isHidden())
            return row;
    auto *row = new MNoteItem(this);
    row->setItemSize(QSize(m_listView->width(), 6 * QFontMetrics(font()).height()));
    connect(row, &MListItem::clicked_signals, this, &MNoteWid::clicked_slots);
    QFont f = font();
    f.setPixelSize((f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize()) + 2);
    row->setFont(f);
    m_rows.append(row);
    m_listView->addItem(row);
    row->hide();
    return row;
}

void MNoteWid::resetItems()
{
    for (MNoteItem *row : qAsConst(m_rows)) {
        row->reset();
        row->hide();
    }
    m_shownCount = 0;
    m_stackedHeight = 0;
    m_listView->resetList();
}

int MNoteWid::stackRows(bool restyle)
{
    int y = 0;
    int index = 0;
    for (MNoteItem *row : qAsConst(m_rows)) {
        if (row->isHidden())
            continue;
        if (restyle)
            styleRow(row, index);
        ++index;
        row->move(0, y);
        y += row->height();
    }
    m_stackedHeight = y;
    return y;
}

void MNoteWid::refreshNotes_slots(int type)
{
    if (type != 1)
        return;
    if (m_kindIndex >= 0) {
        const QString kind = m_kinds.at(m_kindIndex);
        QPointer<MNoteWid> self(this);
        const bool fetched = fetchNewer(kind);
        if (!self)
            return;
        if (fetched)
            loadNotes(kind);
    }
    m_listView->loadFinished(false);
}

void MNoteWid::clicked_slots()
{
    auto *row = qobject_cast<MNoteItem *>(sender());
    const int index = m_rows.indexOf(row);
    if (index < 0)
        return;
    if (row->isDeleteMode()) {
        deleteNote(index);
        return;
    }
    const CourseNoteObj note = row->getData();
    if (note.type != m_kinds.first()) {
        m_current = note;
        emit clicked_signals();
        return;
    }
    m_editedRow = index;
    showEditor(note, false);
}

void MNoteWid::deleteNote(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    MNoteItem *row = m_rows.at(index);
    const CourseNoteObj note = row->getData();
    m_store->deleteNote(note.localId.trimmed().toInt());
    const bool wasShown = !row->isHidden();
    row->reset();
    row->hide();
    if (wasShown)
        --m_shownCount;
    m_rows.move(index, m_rows.size() - 1);
    const int y = stackRows(false);
    m_listView->setContentSize(QSize(m_listView->width(), qMax(m_listView->height(), y)));
    sendChange(QStringLiteral("delete"), note);
}

void MNoteWid::newNote()
{
    CourseNoteObj note;
    note.type = m_kinds.first();
    showEditor(note, true);
}

bool MNoteWid::closeEditor()
{
    if (!m_editing || !m_editor)
        return false;
    if (m_saving)
        return true;
    const QString typed = m_editor->textEdit()->toPlainText();
    const CourseNoteObj note = m_editor->getData();
    if (typed != note.text && !typed.trimmed().isEmpty()) {
        m_draft = typed;
        m_draftNote = m_editor->isNew() ? QString() : note.localId;
    }
    noteQuitEdit_slots(false, false);
    return true;
}

void MNoteWid::showEditor(const CourseNoteObj &note, bool isNew)
{
    if (isNew)
        m_editedRow = -1;
    if (!m_editor) {
        m_editor = new NewNoteEdit(this);
        m_editor->setGeometry(m_listView->geometry());
        connect(m_editor, &NewNoteEdit::quit_signals, this, &MNoteWid::noteQuitEdit_slots);
        const QPixmap background(m_folder + QStringLiteral("edu_bg_block.png"));
        if (!background.isNull()) {
            QPalette palette = m_editor->palette();
            palette.setBrush(QPalette::Window, QBrush(background));
            m_editor->setPalette(palette);
        }
    }
    m_editor->setData(note, isNew);
    // Text left by Escape in this same note comes back.
    if (!m_draft.isEmpty() && m_draftNote == (isNew ? QString() : note.localId)) {
        m_editor->textEdit()->setPlainText(m_draft);
        m_draft.clear();
    }
    m_editing = true;
    m_editor->show();
    m_editor->raise();
    slide(true);
}

void MNoteWid::slide(bool in)
{
    auto *animation = new QPropertyAnimation(m_editor, "pos", this);
    animation->setDuration(500);
    const QPoint out(m_listView->x() - m_editor->width(), m_editor->y());
    const QPoint home(m_listView->x(), m_editor->y());
    animation->setEasingCurve(in ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    animation->setStartValue(in ? out : home);
    animation->setEndValue(in ? home : out);
    connect(animation, &QPropertyAnimation::finished, this, &MNoteWid::animationFinish_slots);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MNoteWid::animationFinish_slots()
{
    if (!m_editor)
        return;
    if (m_editor->x() == m_listView->x()) {
        m_listView->hide();
    } else {
        m_editor->hide();
        m_listView->show();
    }
}

void MNoteWid::slideEditorOut()
{
    m_editing = false;
    m_listView->show();
    slide(false);
}

void MNoteWid::noteQuitEdit_slots(bool isUpdate, bool isNew)
{
    if (isUpdate && isNew) {
        saveNewNote();
        return;
    }
    slideEditorOut();
    QPointer<MNoteWid> self(this);
    QCoreApplication::processEvents();
    if (!self || !isUpdate)
        return;
    updateNote(m_editor->getData());
}

// A new note goes to the service first and is kept only with the id the service gave it. Until
// then the editor stays open with the pupil's text; when the service cannot take it, the
// pupil is told and may save again.
void MNoteWid::saveNewNote()
{
    if (m_saving || !m_editor)
        return;
    CourseNoteObj note = m_editor->getData();
    QPointer<MNoteWid> self(this);
    m_saving = true;
    m_editor->setBusy(true);
    const QString serverId = m_service ? m_service->saveNotes(note) : QString();
    if (!self)
        return;
    m_saving = false;
    m_editor->setBusy(false);
    if (serverId.isEmpty()) {
        m_editor->saveFailed();
        return;
    }
    slideEditorOut();
    QCoreApplication::processEvents();
    if (!self)
        return;
    note.serverId = serverId;
    note.courseId = QString::number(m_service->getCourseId());
    note.appId = note.courseId;
    int localId = -1;
    m_store->addNote(note, &localId);
    note.localId = QString::number(localId);   // "-1" when the store refused it

    MNoteItem *row = getFreeItem();
    m_rows.removeOne(row);
    m_rows.prepend(row);
    row->setData(note);
    row->show();
    ++m_shownCount;
    const int y = stackRows(true);
    if (m_listView->contentHeight() < y)
        m_listView->setContentSize(QSize(m_listView->width(), y));
}

void MNoteWid::updateNote(const CourseNoteObj &note)
{
    if (m_editedRow >= 0 && m_editedRow < m_rows.size())
        m_rows.at(m_editedRow)->setData(note);
    m_store->updateNote(note.localId.trimmed().toInt(), note.text, note.refreshed);
    sendChange(QStringLiteral("modified"), note);
}

void MNoteWid::downPicFinish_slots(const QString &url, const QString &path)
{
    for (MNoteItem *row : qAsConst(m_rows))
        if (!row->isHidden() && row->getData().iconUrl == url)
            row->setIcon(path, 0, Qt::AlignVCenter);
}

void MNoteWid::resizeEvent(QResizeEvent *event)
{
    m_listView->setGeometry(0, 0, width(), height());
    QWidget::resizeEvent(event);
}
