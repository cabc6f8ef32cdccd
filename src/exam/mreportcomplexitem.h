#pragma once
// One row of the learning report's cross-subject summary: the row number with the subject,
// the teaching material, the grade and the mastery, painted into the page's header columns.

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>

class MReportComplexItem : public QWidget
{
    Q_OBJECT
public:
    explicit MReportComplexItem(QWidget *parent = nullptr);

    // number + "." + row split at "@" (empty parts kept); the first part carries the number.
    void setRow(const QString &number, const QString &row);
    void setColumns(const QList<int> &positions) { m_columns = positions; }
    QList<int> columns() const { return m_columns; }
    void setFillColor(const QColor &colour) { m_fill = colour; }
    void setFirstIndent(int indent) { m_indent = indent; }

    QStringList parts() const { return m_parts; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<int> m_columns;
    QColor m_fill = Qt::white;
    QStringList m_parts;
    QString m_number;
    int m_indent = 0;
};
