/*
 * Edits its own copy of a course note in a text box, with a title, a date, a hint and two buttons.
 * setData() loads the copy and picks the new or the modify mode. Save writes the typed text and
 * the time into m_note and only then emits quit_signals(), so a receiver can fetch the result with
 * getData(). The state before that Save stays in m_unsaved for saveFailed(). Text widths decide
 * part of the layout, so resizeEvent() is also called by hand when texts change.
 */
#include "newnoteedit.h"

#include "courserowstyle.h"
#include "mcbutton.h"
#include "mymsgbox.h"

#include <QDateTime>
#include <QEvent>
#include <QFontInfo>
#include <QLabel>
#include <QTextEdit>

NewNoteEdit::NewNoteEdit(QWidget *parent)
    : QWidget(parent)
    , m_edit(new QTextEdit(this))
    , m_cancel(new MCButton(this))
    , m_save(new MCButton(this))
    , m_date(new QLabel(this))
    , m_placeholder(new QLabel(this))
    , m_title(new QLabel(this))
{
    const QString folder = CourseRowStyle::pictureFolder(this);
    const QColor normal = CourseRowStyle::tableColour(this, QStringLiteral("Button"));
    const QColor pressed = CourseRowStyle::tableColour(this, QStringLiteral("ButtonActive"));
    // Both buttons share one slot, which tells them apart by sender().
    for (MCButton *button : {m_save, m_cancel}) {
        button->setBackgroundImage(folder + QStringLiteral("pagebutton_bg.png"));
        button->setColors(normal, pressed);
        connect(button, &MCButton::clicked, this, &NewNoteEdit::clicked_slots);
    }
    for (QLabel *label : {m_date, m_placeholder, m_title})
        label->setTextFormat(Qt::PlainText);
    m_date->setText(now());
    // The hint lies over the text box, so clicks must pass through it to reach the editor beneath.
    m_placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_title->setAlignment(Qt::AlignCenter);
    writeTexts();
    m_edit->setAcceptRichText(false);
    connect(m_edit, &QTextEdit::textChanged, this, &NewNoteEdit::editTextChanged_slots);
    setAutoFillBackground(true);

    const int n = pixelSize() + 1;
    const QString c = CourseRowStyle::tableColour(this, QStringLiteral("CourseTab")).name();
    m_placeholder->setStyleSheet(
        QStringLiteral("background-color:transparent;font-size:%1px;color:rgba(180,180,180,220);padding:10px;").arg(n));
    m_date->setStyleSheet(QStringLiteral("QLabel{color:%1;padding-left:10px;font-size:%2px;}").arg(c).arg(n));
    m_title->setStyleSheet(QStringLiteral("QLabel{color:%1;font-size:%2px;font-weight:bold;}").arg(c).arg(n));
    m_edit->setStyleSheet(QStringLiteral("QTextEdit{background-color:transparent;padding:10px;font-size:%1px;"
                                         "border: 1px solid rgb(200,200,200);border-radius:3px;color:%2;}")
                              .arg(n)
                              .arg(c));
    m_placeholder->raise();
}

int NewNoteEdit::pixelSize() const
{
    // QFont::pixelSize() is -1 when the font was set in points; QFontInfo then gives the size
    // really used.
    return font().pixelSize() > 0 ? font().pixelSize() : QFontInfo(font()).pixelSize();
}

QString NewNoteEdit::now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

void NewNoteEdit::setData(const CourseNoteObj &note, bool isNew)
{
    m_note = note;
    m_isNew = isNew;
    // Must be set before writeTexts(), which picks the title by it.
    m_modifying = !isNew;
    writeTexts();
    if (isNew) {
        m_edit->clear();
        m_date->setText(now());
    } else {
        // Plain text: a note that holds markup is shown and compared as it was written.
        m_edit->setPlainText(note.text);
        m_date->setText(note.created);
    }
    editTextChanged_slots();
    // The date may have a new width while the widget keeps its size, so no resize event would
    // come. The handler ignores its argument, so null will do.
    resizeEvent(nullptr);
}

// The editor's own texts; the note's text and date are the pupil's and stay.
void NewNoteEdit::writeTexts()
{
    m_save->setText(tr("Save"));
    m_cancel->setText(tr("Cancel"));
    m_title->setText(m_modifying ? tr("Modify Text Notes") : tr("New Text Notes"));
    editTextChanged_slots();
}

// The language changed while the editor shows: its texts follow and the buttons fit them;
// what the pupil has typed stays.
void NewNoteEdit::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    writeTexts();
    resizeEvent(nullptr);
}

void NewNoteEdit::editTextChanged_slots()
{
    m_placeholder->setText(m_edit->toPlainText().isEmpty() ? tr("Please enter your notes") : QString());
}

void NewNoteEdit::clicked_slots()
{
    // On a direct call sender() is null, matches neither button, and nothing happens.
    if (sender() == m_cancel) {
        emit quit_signals(false, false);
        return;
    }
    if (sender() != m_save)
        return;
    const QString text = m_edit->toPlainText();
    // Unchanged or blank text emits nothing, so the editor stays as it is. The comparison uses the
    // untrimmed text: a space added to "abc" counts as a change.
    if (text == m_note.text || text.trimmed().isEmpty())
        return;
    // Copied before the text and times change, so that a failed save can roll all of them back.
    m_unsaved = m_note;
    m_note.text = text;
    const QString time = now();
    if (m_isNew)
        m_note.created = time;
    m_note.refreshed = time;
    emit quit_signals(true, m_isNew);
}

void NewNoteEdit::setBusy(bool busy)
{
    m_save->setEnabled(!busy);
    m_cancel->setEnabled(!busy);
}

void NewNoteEdit::saveFailed()
{
    // Without this the typed text would equal m_note.text and clicked_slots() would ignore the
    // next Save.
    m_note = m_unsaved;
    MyMsgBox::showMessage(tr("Your note could not be saved, please try again later"), 2000, this);
}

void NewNoteEdit::resizeEvent(QResizeEvent *)
{
    const int w = width();
    const int h = height();
    QFont buttonFont = font();
    buttonFont.setPixelSize(pixelSize() + 2);
    const QFontMetrics bm(buttonFont);
    const int half = bm.height() / 2;
    for (MCButton *button : {m_save, m_cancel}) {
        button->setFont(buttonFont);
        // With a font height of 20, half is 10: the button is 30 high and 30 wider than its text.
        button->resize(bm.horizontalAdvance(button->text()) + 3 * half, 3 * half);
    }
    // An 80 by 30 button lands at w - 120 and h - 75, leaving 40 pixels to its right and 45 below.
    // Save is placed from Cancel's position, so Cancel moves first.
    m_cancel->move(w - 3 * (m_cancel->width() / 2), h - 5 * (m_cancel->height() / 2));
    m_save->move(m_cancel->x() - m_save->width() - 20, h - 5 * (m_save->height() / 2));

    const QFontMetrics dm(m_date->font());
    m_date->resize(int(1.25 * dm.horizontalAdvance(m_date->text())), 2 * dm.height());
    m_date->move(0, 0);
    const QFontMetrics tm(m_title->font());
    m_title->resize(w, 5 * (tm.height() / 2));
    m_title->move(0, 0);
    // Fills the space from the date down to a third of a button's height above Save, so the date
    // and buttons must be placed before it.
    m_edit->setGeometry(2, m_date->y() + m_date->height(), w - 4,
                        m_save->y() - m_save->height() / 3 - m_date->height());
    m_placeholder->setGeometry(m_edit->x(), m_edit->y(), m_edit->width(), 2 * QFontMetrics(m_placeholder->font()).height());
    m_placeholder->raise();
}
