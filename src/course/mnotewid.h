#pragma once
// The notes tab of a course: the signed-in pupil's notes of the course, newest change first,
// from the local store, filled from the account service while the store holds none of the
// kind and refreshed by pulling the list. Text notes are written and changed in the editor
// that slides in over the list; a swipe and a tap delete a note here and on the service (an
// edit or deletion the service does not take is queued and sent again later);
// other kinds of note are handed to the page (getCurrentNote()). Rows are reused, and a long
// list is built a slice at a time on the event loop, the rows in view first.

#include "coursedatamagager.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class MNoteItem;
class MNotesFatory;
class MNotesManager;
class MyListView_ver;
class NewNoteEdit;

class MNoteWid : public QWidget
{
    Q_OBJECT
public:
    // service: the page's own data service.
    MNoteWid(int courseId, CourseDataMagager *service, QWidget *parent = nullptr);
    ~MNoteWid() override;

    void newNote();
    // Escape or the window's close button while the editor is open: the editor closes (the
    // text typed so far comes back the next time that note is opened) and true is returned;
    // false when no editor was open. While a note is being saved nothing closes.
    bool closeEditor();
    CourseNoteObj getCurrentNote() const { return m_current; }
    int courseId() const { return m_courseId; }

    MyListView_ver *listView() const { return m_listView; }
    NewNoteEdit *editor() const { return m_editor; }
    QList<MNoteItem *> rows() const { return m_rows; }
    MNotesManager *store() const { return m_store; }
    // The notes' change queue this tab sends through; null until a change waits in it.
    MNotesFatory *sendQueue() const;
    // The rows shown, top first.
    QList<MNoteItem *> shownRows() const;

public slots:
    void init();
    void menuChanged_slots(int id);

signals:
    void loadDone_signals();
    void clicked_signals();

private slots:
    void clicked_slots();
    void noteQuitEdit_slots(bool isUpdate, bool isNew);
    void animationFinish_slots();
    void downPicFinish_slots(const QString &url, const QString &path);
    void refreshNotes_slots(int type);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void loadNotes(const QString &kind);
    // Builds the next slice of rows of the fill numbered generation; emits loadDone_signals
    // once the last is built. A later loadNotes ends an earlier fill.
    void fillRows(int generation);
    // Adds the service's notes of the kind newer than the store's, all in one transaction, also
    // when the panel is closed during the request; false when the request failed or the panel
    // is gone.
    bool fetchNewer(const QString &kind);
    MNoteItem *getFreeItem();
    void resetItems();
    void styleRow(MNoteItem *row, int index);
    void deleteNote(int index);
    void updateNote(const CourseNoteObj &note);
    // Sends an edit ("modified") or a deletion ("delete") of a note to the service; one the
    // service does not take, or one behind a change of the note still waiting, joins the
    // notes' change queue and goes out later (the tab's next opening, the queue's timer).
    void sendChange(const QString &command, const CourseNoteObj &note);
    MNotesFatory *ensureQueue();
    void saveNewNote();
    void slideEditorOut();
    void showEditor(const CourseNoteObj &note, bool isNew);
    // Stacks the shown rows from the top; returns the height they take.
    int stackRows(bool restyle);
    void slide(bool in);
    bool editorShown() const;

    MyListView_ver *m_listView;
    NewNoteEdit *m_editor = nullptr;
    QList<MNoteItem *> m_rows;
    int m_shownCount = 0;            // the first m_shownCount rows are the shown ones
    int m_stackedHeight = 0;         // the height the shown rows take
    QList<CourseNoteObj> m_fill;     // notes whose rows are still to be built
    int m_fillNext = 0;
    int m_fillGeneration = 0;
    int m_kindIndex = -1;
    int m_editedRow = -1;
    QList<QColor> m_colours;
    MNotesManager *m_store;
    QPointer<MNotesFatory> m_queue;
    QPointer<CourseDataMagager> m_service;
    QStringList m_kinds;
    bool m_editing = false;   // the editor is open or sliding in
    bool m_saving = false;    // a new note waits for the service
    QString m_draft;          // text left in the editor by Escape, and the note it belongs to
    QString m_draftNote;      // its local id; empty for a new note
    CourseNoteObj m_current;
    int m_courseId;
    QString m_folder;
};
