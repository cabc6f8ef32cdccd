#pragma once
// The learning report's cross-subject summary: one table row per grade queried since the
// query page opened (subject, teaching material, grade, mastery). Created by the statistics
// page over its parent, whose size it keeps; deletes itself when closed with Return.

#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;
class QToolButton;
class MyListView_ver;
class MReportComplexItem;

class MReportComplexWid : public QWidget
{
    Q_OBJECT
public:
    MReportComplexWid(const QString &imagePath, QWidget *parent = nullptr);

    // Stores the rows ("subject@material@grade@NN%") and builds them 20 ms later.
    void setRows(const QStringList &rows);
    QStringList rows() const { return m_rows; }
    QList<MReportComplexItem *> items() const { return m_items; }

public slots:
    void startLoad_slots();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Follows the size of the page it covers.
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void btnClicked_slots();

private:
    static QStringList headerTexts();
    void placeRows();

    QString m_imagePath;
    float m_sx = 1;
    float m_sy = 1;
    QToolButton *m_back = nullptr;
    QLabel *m_title = nullptr;
    QToolButton *m_share = nullptr;
    QList<QLabel *> m_headers;
    QStringList m_headerTexts;
    QStringList m_rows;
    QWidget *m_body = nullptr;
    MyListView_ver *m_list = nullptr;
    QList<MReportComplexItem *> m_items;
};
