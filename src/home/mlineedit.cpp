/*
 * Stores the hint as the field's actual text and swaps it out when focus arrives and back in when
 * an empty field loses focus. Whether the hint is showing is decided by comparing text() with
 * m_hintText, so m_hintText must be updated before the text.
 */
#include "mlineedit.h"

namespace {
const char kHintStyle[] = "QLineEdit{color:lightgray; font-size:16px;}";
const char kInputStyle[] = "QLineEdit{color:black; font-size:16px;}";
}

MLineEdit::MLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setStyleSheet(QLatin1String(kHintStyle));
}

void MLineEdit::setHintText(const QString &hint)
{
    m_hintText = hint;
    setText(hint);
    setStyleSheet(QLatin1String(kHintStyle));
}

void MLineEdit::replaceHintText(const QString &hint)
{
    // Without the isEmpty() test, an empty field with no hint would count as showing one, and the
    // new hint would appear even under the cursor.
    const bool showingHint = text() == m_hintText && !m_hintText.isEmpty();
    m_hintText = hint;   // before the text changes: listeners see the hint as no input
    if (showingHint)
        setText(hint);
}

void MLineEdit::focusInEvent(QFocusEvent *event)
{
    if (text() == m_hintText) {
        if (m_isPassword)
            setEchoMode(QLineEdit::Password);
        clear();
    }
    setStyleSheet(QLatin1String(kInputStyle));
    QLineEdit::focusInEvent(event);
}

void MLineEdit::focusOutEvent(QFocusEvent *event)
{
    if (text().isEmpty()) {
        // Dots must be off before the hint returns, or it would be unreadable.
        if (m_isPassword)
            setEchoMode(QLineEdit::Normal);
        setText(m_hintText);
        setStyleSheet(QLatin1String(kHintStyle));
    }
    QLineEdit::focusOutEvent(event);
}
