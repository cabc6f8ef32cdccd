#pragma once
// The channel picker: a full-screen page over the reading shelf. The left half dims the shelf;
// the right half lists the reading shop's root categories and, beside them, the channels of
// the chosen one, each with an add button that puts the channel on the shelf (a cloudread row
// under "207"). A release on the dimmed half, Escape or Close hands the channels added since
// it opened to the shelf (addsignal) and ends the page (closeSignal(0)). The shelf owns it.
// The school level, grade and subject choice keeps its slots and catalogue; no control on the
// page reaches them yet.

#include "mdialogwidget.h"
#include "readingscale.h"
#include "readitemdata.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class MJsonDownAndAnalysis;
class MScrollItem;
class MVScrollWidget;
class QLabel;

class Addlorewidget : public QWidget
{
    Q_OBJECT
public:
    // The shelf keeps its channels under this category id.
    static const char *const kShelfCategory;

    explicit Addlorewidget(QWidget *parent = nullptr);
    ~Addlorewidget() override;

    void initWidget();

    // The subject catalogue: the full list of a level (0 primary, 1 junior, 2 senior), the
    // list of one grade (1 to 3) of it, the captions and the grade tab's highlight picture.
    static QStringList fullSubjects(int level);
    static QStringList gradeSubjects(int level, int grade);
    static QString levelCaption(int level);
    static QStringList gradeCaptions(int level);
    static QString gradeHighlight(int level, int grade);

    // True and the current subject index set when the subject is in the list.
    bool findSubjectIndex(const QString &subject, const QStringList &list);
    void initSubjectList(int level);

    // The state a test or the shelf looks at.
    const ReadItemDataList &categoryList() const { return m_categories; }
    const ReadItemDataList &channelList() const { return m_channels; }
    const ReadItemDataList &addList() const { return m_addList; }
    QStringList addedKeys() const { return m_addedKeys; }
    QString currentCategoryId() const { return m_categoryId; }
    int currentCategoryPosition() const { return m_categoryPosition; }
    int currentSubjectIndex() const { return m_subjectIndex; }
    QString currentSubject() const { return m_subject; }
    int currentLevel() const { return m_level; }
    int currentGrade() const { return m_grade; }
    bool isListReady() const { return m_listReady; }
    bool isBuilding() const { return m_building; }
    bool isDropDownOpen() const { return m_dropDownOpen; }
    QStringList subjects(int level) const;
    // Column rows (categories or subjects) and add buttons in list order.
    QList<MScrollItem *> columnRows() const;
    QList<MScrollItem *> addButtons() const;
    MVScrollWidget *categoryColumn() const { return m_column; }
    MVScrollWidget *channelView() const { return m_channelView; }
    MDialogWidget *networkDialog() const { return m_networkDialog; }
    QLabel *dropDown() const { return m_dropDown; }
    const ReadingScale &scale() const { return m_scale; }
    // A channel is on the shelf when a shelf row carries its id.
    bool isOnShelf(const ReadItemData *channel) const;

signals:
    void closeSignal(int code);
    void addsignal(ReadItemDataList list);

public slots:
    void itemLClicked();
    void selectItemClicked();
    void subModuleExit(int code);
    void comboxChanged();
    void setValue(int frame);
    void primaryClicked();
    void juniorClicked();
    void seniorClicked();
    void firstClicked();
    void secondClicked();
    void thirdClicked();
    void pageLChanged();
    void iconItemClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    // Each returns false when the picker was closed and deleted during its wait.
    bool loadCategoryList();
    bool loadChannelList();
    // One request of the reading shop into list; false when the picker is gone.
    bool request(const QString &url, ReadItemDataList &list, bool categories);
    void loadAddedKeys();
    void initChannelList();
    void buildChannelRows();
    void buildCategoryRows();
    void highlightRow(MScrollItem *row);
    void chooseLevel(int level);
    void chooseGrade(int grade);
    void showNetworkDialog();
    void leave();
    // The picture of a channel or category; a cached file that is no picture is removed.
    QPixmap loadPicture(const ReadItemData *record) const;
    QString themed(const char *path) const;
    void setTextSize(QWidget *row, int designPixels) const;

    ReadingScale m_scale;
    int m_desktopWidth = 0;
    int m_desktopHeight = 0;
    QPointer<MDialogWidget> m_networkDialog;
    QLabel *m_dropDown = nullptr;
    MScrollItem *m_levelCaption = nullptr;
    MScrollItem *m_gradeTabs[3] = {nullptr, nullptr, nullptr};
    MVScrollWidget *m_channelView = nullptr;
    MVScrollWidget *m_column = nullptr;
    QPointer<QWidget> m_columnContent;
    QPointer<QWidget> m_channelContent;
    QMap<MScrollItem *, int> m_columnRows;
    QMap<MScrollItem *, int> m_addButtons;
    QStringList m_levelSubjects[3];
    QString m_subject;
    int m_subjectIndex = 0;
    int m_level = 0;
    int m_grade = 0;
    int m_categoryPosition = 0;
    bool m_dropDownOpen = false;
    QString m_requestUrl;
    ReadItemDataList m_channels;     // the current category's; held by the channel cache
    ReadItemDataList m_categories;   // owned
    ReadItemDataList m_addList;      // the channel records added, held by the channel cache
    QStringList m_addedKeys;
    MJsonDownAndAnalysis *m_loader = nullptr;
    QWidget *m_panel = nullptr;
    QString m_categoryId;
    bool m_listReady = false;
    QHash<QString, ReadItemDataList> m_channelCache;   // owns every channel record
    bool m_building = false;
    bool m_left = false;   // the page has handed over its channels and ended
};
