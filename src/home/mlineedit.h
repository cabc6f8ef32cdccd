#pragma once
// A line edit that shows a hint in light grey while it is empty and has no focus; for a
// password field the real input is shown as dots and the hint as text.

#include <QLineEdit>

class MLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit MLineEdit(QWidget *parent = nullptr);

    void setHintText(const QString &hint);
    // A new hint (another language): shown at once if the field shows its hint now; typed
    // text stays.
    void replaceHintText(const QString &hint);
    QString hintText() const { return m_hintText; }
    // The typed text; empty while the field shows its hint.
    QString inputText() const { return text() == m_hintText ? QString() : text(); }

    bool m_isPassword = false;   // set by the owner after construction

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString m_hintText;
};
