#pragma once
// The editor of one text note of a course: a title ("New Text Notes" or "Modify Text Notes"),
// the note's date, a text box with a grey hint while it is empty, and Save and Cancel. It only
// changes its own copy of the note and says through quit_signals() whether that copy must be
// saved; the notes panel owns it, slides it in and out and stores the result.

#include "courserecords.h"

#include <QWidget>

class MCButton;
class QLabel;
class QTextEdit;

class NewNoteEdit : public QWidget
{
    Q_OBJECT
public:
    explicit NewNoteEdit(QWidget *parent = nullptr);

    void setData(const CourseNoteObj &note, bool isNew);
    CourseNoteObj getData() const { return m_note; }
    bool isNew() const { return m_isNew; }

    QTextEdit *textEdit() const { return m_edit; }
    MCButton *saveButton() const { return m_save; }
    MCButton *cancelButton() const { return m_cancel; }
    QLabel *placeholder() const { return m_placeholder; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *dateLabel() const { return m_date; }

    // While the note is being saved both buttons wait.
    void setBusy(bool busy);
    // The note could not be saved: the editor stays as the pupil left it, says so, and the
    // same text may be saved again.
    void saveFailed();

    // The editor's time text, "yyyy-MM-dd hh:mm:ss" of the local time.
    static QString now();

public slots:
    void clicked_slots();
    void editTextChanged_slots();

signals:
    // isUpdate: the note changed and must be saved; isNew: it is a new note.
    void quit_signals(bool isUpdate, bool isNew);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int pixelSize() const;
    void writeTexts();

    QTextEdit *m_edit;
    MCButton *m_cancel;
    MCButton *m_save;
    QLabel *m_date;
    QLabel *m_placeholder;
    QLabel *m_title;
    CourseNoteObj m_note;
    CourseNoteObj m_unsaved;   // the note as it was before the last Save
    bool m_isNew = false;
    bool m_modifying = false;   // a note that exists is being changed
};
