#pragma once
// One row of a notes list: the widget kit's row with a second line at its bottom (a label and
// a value on the left, the note's date on the right) and a check mode with a checkbox for
// deleting several notes at once. Rows are pooled by the notes panel and reused.

#include "mlistitem.h"

#include <QPixmap>

class QFontMetrics;

class TpaNotesItem : public MListItem
{
    Q_OBJECT
public:
    explicit TpaNotesItem(const QString &imageDir, QWidget *parent = nullptr);

    // info is "value@label"; date is shown on the right (shortened when it does not fit).
    void setInfo(const QString &info, const QString &date);
    void setCheckMode(bool on);
    void setChecked(bool on);
    bool isCheckMode() const { return m_checkMode; }
    bool isChecked() const { return m_checked; }
    QString label() const { return m_label; }
    QString value() const { return m_value; }
    QString dateText() const { return m_dateText; }

    void reset() override;

    // The date as the bottom line shows it: whole when label, value and date fit in
    // available pixels; else what follows its first "-" (no year); else its first word.
    static QString shownDate(const QFontMetrics &metrics, const QString &label, const QString &value,
                             const QString &date, int available);
    // The bottom line's font: the row's font, 3 pixels smaller.
    QFont infoFont() const;
    // What the bottom line shows on the right at the row's present size.
    QString shownDate() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int infoLeft() const;

    QString m_imageDir;
    QString m_label;
    QString m_value;
    QString m_dateText;
    bool m_checkMode = false;
    bool m_checked = false;
    QPixmap m_checkbox;
};
