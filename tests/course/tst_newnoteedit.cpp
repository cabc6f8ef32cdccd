// The text note editor: what Save and Cancel report for new, changed, unchanged and blank
// notes, which times they renew, and the hint shown exactly while the box is empty.

#include "mcbutton.h"
#include "mglobal.h"
#include "newnoteedit.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

class TestNewNoteEdit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { g_themePath = QStringLiteral(":/"); }
    void buttons_data();
    void buttons();
    void markupIsKeptAsWritten();
    void placeholderExactlyWhileEmpty();
    void layoutKeepsEverythingInside();
};

void TestNewNoteEdit::buttons_data()
{
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<QString>("typed");     // the box's text when the button is pressed
    QTest::addColumn<bool>("save");         // Save, else Cancel
    QTest::addColumn<int>("emitted");
    QTest::addColumn<bool>("isUpdate");
    QTest::addColumn<bool>("createdRenewed");

    const QString old = QStringLiteral("背诵《静夜思》");
    QTest::newRow("unchanged") << false << old << true << 0 << false << false;
    // Differs from the stored text, yet Save reports nothing: a note cannot be emptied by saving
    // white space over it.
    QTest::newRow("blank") << false << QStringLiteral(" \n\t ") << true << 0 << false << false;
    QTest::newRow("new and empty") << true << QString() << true << 0 << false << false;
    QTest::newRow("changed existing") << false << old + QStringLiteral("，明天默写") << true << 1 << true << false;
    // The blanks at both ends must survive: white space decides only whether a note counts as
    // blank and is not cut from what is saved.
    QTest::newRow("new note") << true << QStringLiteral("  第一条笔记  ") << true << 1 << true << true;
    // Cancel always reports once, with both flags false, however much was typed.
    QTest::newRow("cancel after typing") << true << QStringLiteral("不要保存") << false << 1 << false << false;
    QTest::newRow("cancel an edit") << false << old + QStringLiteral("!") << false << 1 << false << false;
}

void TestNewNoteEdit::buttons()
{
    QFETCH(bool, isNew);
    QFETCH(QString, typed);
    QFETCH(bool, save);
    QFETCH(int, emitted);
    QFETCH(bool, isUpdate);
    QFETCH(bool, createdRenewed);

    CourseNoteObj note;
    note.type = QStringLiteral("1");
    // A new note keeps its text and times empty, so the checks against note.text below expect an
    // empty box for it.
    if (!isNew) {
        note.text = QStringLiteral("背诵《静夜思》");
        note.created = QStringLiteral("2020-01-01 08:00:00");
        note.refreshed = QStringLiteral("2020-01-02 08:00:00");
    }
    NewNoteEdit editor;
    editor.resize(800, 500);
    editor.show();
    // The text loaded here is what Save later compares with, so it has to be set before the typed
    // text.
    editor.setData(note, isNew);
    QCOMPARE(editor.titleLabel()->text(), isNew ? QStringLiteral("New Text Notes") : QStringLiteral("Modify Text Notes"));
    QCOMPARE(editor.textEdit()->toPlainText(), note.text);
    if (!isNew)
        QCOMPARE(editor.dateLabel()->text(), note.created);
    QSignalSpy quit(&editor, &NewNoteEdit::quit_signals);
    // Replaces the whole content, so the typed column is the full text of the box and not an
    // addition to it.
    editor.textEdit()->setPlainText(typed);
    QTest::mouseClick(save ? editor.saveButton() : editor.cancelButton(), Qt::LeftButton);
    QCOMPARE(quit.count(), emitted);
    // Without a signal the spy is empty, and first() below needs at least one entry.
    if (!emitted)
        return;
    QCOMPARE(quit.first().at(0).toBool(), isUpdate);
    // The second flag marks a saved new note: a new note gives true and true, a changed one true
    // and false, a cancelled one false and false.
    QCOMPARE(quit.first().at(1).toBool(), isUpdate && isNew);
    // After Cancel the editor hands back the note as it was loaded, not the text still in the box.
    const CourseNoteObj result = editor.getData();
    if (!isUpdate) {
        QCOMPARE(result.text, note.text);
        return;
    }
    QCOMPARE(result.text, typed);   // kept untrimmed
    // Times written from year down to second sort as plain strings, so a renewed time lies above
    // the bare year, and the 2020 one of the old note below it. The machine's clock has to stand
    // in 2026 or later.
    QVERIFY(result.refreshed > QStringLiteral("2026"));
    QCOMPARE(result.refreshed.size(), 19);
    // Equal to the second, which holds reliably only if both times come from one reading of the
    // clock.
    if (createdRenewed)
        QCOMPARE(result.created, result.refreshed);
    else
        QCOMPARE(result.created, note.created);
}

void TestNewNoteEdit::markupIsKeptAsWritten()
{
    CourseNoteObj note;
    note.type = QStringLiteral("1");
    // Read as HTML, the tags would vanish from the plain text and the image would be looked up.
    // Such a change on loading would also make the untouched note look edited to Save.
    note.text = QStringLiteral("<b>加粗</b> & <img src=\"file:///etc/passwd\">");
    NewNoteEdit editor;
    editor.resize(800, 500);
    editor.setData(note, false);
    QCOMPARE(editor.textEdit()->toPlainText(), note.text);
    QSignalSpy quit(&editor, &NewNoteEdit::quit_signals);
    editor.saveButton()->click();
    QCOMPARE(quit.count(), 0);   // nothing changed, nothing to save
}

void TestNewNoteEdit::placeholderExactlyWhileEmpty()
{
    NewNoteEdit editor;
    editor.resize(800, 500);
    CourseNoteObj note;
    editor.setData(note, true);
    QCOMPARE(editor.placeholder()->text(), QStringLiteral("Please enter your notes"));
    // Typing goes through key events, while setPlainText() and clear() change the text from code;
    // the hint has to follow both. It is blanked by its text, not by hiding the label.
    QTest::keyClicks(editor.textEdit(), QStringLiteral("a"));
    QCOMPARE(editor.placeholder()->text(), QString());
    editor.textEdit()->setPlainText(QStringLiteral("中文"));
    QCOMPARE(editor.placeholder()->text(), QString());
    editor.textEdit()->clear();
    QCOMPARE(editor.placeholder()->text(), QStringLiteral("Please enter your notes"));
    note.text = QStringLiteral("已有内容");
    editor.setData(note, false);
    QCOMPARE(editor.placeholder()->text(), QString());
    editor.setData(CourseNoteObj(), true);   // reused for a new note: empty again
    QCOMPARE(editor.textEdit()->toPlainText(), QString());
    QCOMPARE(editor.placeholder()->text(), QStringLiteral("Please enter your notes"));
}

void TestNewNoteEdit::layoutKeepsEverythingInside()
{
    NewNoteEdit editor;
    editor.resize(900, 560);
    editor.show();
    // geometry() is given in the parent's coordinates, so these comparisons hold while the buttons
    // and the box are direct children of the editor.
    const QRect inside = editor.rect();
    for (QWidget *w : {static_cast<QWidget *>(editor.saveButton()), static_cast<QWidget *>(editor.cancelButton()),
                       static_cast<QWidget *>(editor.textEdit())})
        QVERIFY2(inside.contains(w->geometry()), w->metaObject()->className());
    // right() is the last pixel inside the button, x + width - 1, so strictly less means the two
    // buttons do not overlap.
    QVERIFY(editor.saveButton()->geometry().right() < editor.cancelButton()->x());
    QVERIFY(editor.textEdit()->geometry().bottom() < editor.saveButton()->y());
    // The hint lies over the text box, so it has to start at the same corner.
    QCOMPARE(editor.placeholder()->pos(), editor.textEdit()->pos());
}

QTEST_MAIN(TestNewNoteEdit)
#include "tst_newnoteedit.moc"
