/*
 * Keeps the page's selectors, popup list, report data and lookup results together and hands them
 * out through getters that change nothing themselves. Child pointers come out non-const, so a
 * caller can alter a child but not swap it for another, while the lists come out as copies. A wait
 * inside checkSelData can end with the page gone, so code that gets false from it must return
 * without touching a member.
 */
#pragma once
// The learning report's query page ("Learning situation"): four selectors (school stage,
// subject, teaching material, grade) whose choices narrow each other, and the statistics of
// the chosen grade beside them. Opened over the user page; deletes itself when it closes.

#include "reporttypeobj.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class MReportHelper;
class MReportInfoWid;
class MSelectButton;
class MSelectItem;
class MyListView_ver;

class MReportWid : public QWidget
{
    Q_OBJECT
public:
    explicit MReportWid(QWidget *parent = nullptr);

    MReportHelper *reportData() const { return m_data; }
    MReportInfoWid *infoWid() const { return m_info; }
    MSelectButton *stageButton() const { return m_stage; }
    MSelectButton *subjectButton() const { return m_subject; }
    MSelectButton *materialButton() const { return m_material; }
    MSelectButton *gradeButton() const { return m_grade; }
    QPushButton *queryButton() const { return m_query; }
    QToolButton *returnButton() const { return m_return; }
    MyListView_ver *popupList() const { return m_popup; }
    // Copies the list but not the items: the pointers still refer to the page's own widgets and
    // dangle once those are destroyed.
    QList<MSelectItem *> selectItems() const { return m_pool; }
    QStringList conditions() const { return m_conditions; }
    QList<ReportTypeObj> currentList() const { return m_currentList; }
    MSelectButton *currentButton() const { return m_current; }

public slots:
    void waitClose();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private slots:
    void buttonClicked_slots();
    void popSelectWid_slots();
    void selectType_slots();

private:
    void initStages();
    // Gives back two things: the button as the return value, and a layout through box, a reference
    // to the caller's pointer.
    MSelectButton *makeSelector(const QString &title, const QString &background, const QColor &fill,
                                QVBoxLayout *&box);
    QString lookupKey(MSelectButton *button) const;
    // False when the page went away during the wait.
    bool checkSelData(const QString &key, bool &shown);
    void showSelectList(bool show);
    MSelectItem *takeSelectItem();
    void addTrailingStretch();

    QString m_imagePath;
    float m_sx = 1;
    float m_sy = 1;
    MReportHelper *m_data = nullptr;
    MReportInfoWid *m_info = nullptr;
    QWidget *m_menu = nullptr;
    QVBoxLayout *m_column = nullptr;
    QToolButton *m_return = nullptr;
    QLabel *m_title = nullptr;
    MSelectButton *m_stage = nullptr;
    MSelectButton *m_subject = nullptr;
    MSelectButton *m_material = nullptr;
    MSelectButton *m_grade = nullptr;
    QList<QVBoxLayout *> m_boxes;
    QPushButton *m_query = nullptr;
    // Starts null, so callers of currentButton() have to check the result.
    MSelectButton *m_current = nullptr;
    MyListView_ver *m_popup = nullptr;
    QVBoxLayout *m_popupBox = nullptr;
    QList<MSelectItem *> m_pool;
    // Reading a missing key with operator[] would insert an empty list, so telling absent from
    // empty takes contains() or constFind().
    QMap<QString, QList<ReportTypeObj>> m_cache;
    QList<ReportTypeObj> m_currentList;
    QStringList m_conditions;
};
