#pragma once
// The comments of a course (and, as "ForumViewWid", the discussion of one lesson) on the
// course detail page: comment rows, newest first, with pull-to-refresh for newer comments and
// a load-more footer for older ones, ten a page. The list keeps the highest and lowest comment
// ids it holds as the anchors of those requests, asks for the commenters' pictures, and shows
// a tip with an add-comment button while it is empty. The page does the requests and answers
// with addComments() or loadFailed().

#include "courserecords.h"

#include <QColor>
#include <QList>
#include <QMultiHash>
#include <QWidget>

class MAppCommentItem;
class MyListView_ver;

class CourseComment : public QWidget
{
    Q_OBJECT
public:
    static const int kPageSize = 10;

    explicit CourseComment(int kind, QWidget *parent = nullptr);

    void addComments(const QList<CommentObj> &list, bool append);
    bool startLoad();
    void loadFailed();
    // Forgets the comments, the rows and both anchors (a new course starts from scratch).
    void clear();
    // lowest: the smallest comment id held (the anchor of older pages); otherwise the highest
    // (the anchor of a refresh). 0 while nothing is held.
    int getCommentId(bool lowest) const { return lowest ? m_lowestId : m_highestId; }
    int getCommentCount() const { return m_comments.size(); }
    void setUserIcon(const QString &url, const QString &path);
    // The empty-list tip's text and button in place of the list's own; a tip that shows takes
    // them at once. The owner gives them again when the language changes.
    void setNoDataText(const QString &text, const QString &buttonText);
    void setCourseId(const QString &id) { m_courseId = id; }
    QString getCourseId() const { return m_courseId; }
    void setItemHeight(int height) { m_itemHeight = height; }
    int kind() const { return m_kind; }

    MyListView_ver *listView() const { return m_listView; }
    QList<MAppCommentItem *> rows() const { return m_rows; }
    // The empty-list tip ("NoDataWidget"), or null.
    QWidget *noDataWidget() const;

public slots:
    void loadData_slots(int kind);
    void itemClicked_slots() {}

signals:
    // kind 1: newer comments (a refresh); kind 2: page `page` of the older ones.
    void requestData_signals(int kind, int page);
    void requestFile_signals(const QString &url);
    void loadDone_signals();
    void newComment_signals();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    MAppCommentItem *addItem(bool append);
    void showNoDataWidget();
    void readOwnNoDataTexts();
    void writeNoDataTexts();
    int fontPixelSize() const;

    MyListView_ver *m_listView;
    QList<CommentObj> m_comments;
    QList<MAppCommentItem *> m_rows;
    QMultiHash<QString, MAppCommentItem *> m_rowsByFace;   // picture URL -> rows
    QList<QColor> m_colours;
    int m_sideMargin = 0;
    int m_top = 0;
    int m_itemHeight = 50;
    int m_highestId = 0;
    int m_lowestId = 0;
    int m_kind;
    QString m_courseId;
    QString m_noDataText;
    QString m_noDataButtonText;
    bool m_ownNoDataText = true;   // the tip reads the list's own texts
    QString m_folder;
};
