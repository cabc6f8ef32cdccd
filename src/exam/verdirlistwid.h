#pragma once
// The vertical list of subjects a page chooses its data by: a background picture under a
// scrolling list of self-painted rows (VDirLsItem). Choosing a row, by touch or in code,
// reports its position and the entry's id. Owned by the page that shows it.

#include "diritemobj.h"

#include <QPixmap>
#include <QWidget>

class MyListView_ver;
class VDirLsItem;

class VerDirListWid : public QWidget
{
    Q_OBJECT
public:
    explicit VerDirListWid(QWidget *parent = nullptr);

    void setBackground(const QString &path);
    int count() const;
    int currentIndex() const;
    // Makes i current and reports it, also when it already is; an index outside the entries
    // chooses nothing. Repaints in every case.
    void setCurrentIndex(int i);
    // Adds entries after the existing ones; unless entry 0 is already current, it becomes
    // current and is reported.
    void appendItems(const QList<DirItemObj> &items);
    // Shows the entries with the given id under another name, e.g. "All subject" after a
    // language change; nothing is chosen or reported.
    void renameItems(const QString &id, const QString &name);

    VDirLsItem *rowList() const { return m_rows; }
    MyListView_ver *listView() const { return m_view; }

signals:
    void currentChanged_signals(int itemId, const QString &dataId);

public slots:
    void itemChangedSize_slots(int curHt);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_background;
    MyListView_ver *m_view;
    VDirLsItem *m_rows;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
};
