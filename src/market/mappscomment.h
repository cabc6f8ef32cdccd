#pragma once
// The comments tab of the series detail pages: a list of comment rows, newest at the top,
// with pull-to-refresh (newer comments) and load-more (older pages), a loading animation on
// the first load and an empty state with an "Add comment" button. It asks its page for data
// and avatars through signals; the page answers with addComments() or loadFailed().

#include "seriesrecords.h"

#include <QColor>
#include <QList>
#include <QMultiHash>
#include <QTimer>
#include <QWidget>

class AppsDataMagager;
class MAppCommentItem;
class MyListView_ver;

class MAppsComment : public QWidget
{
    Q_OBJECT
public:
    // style 2: the theme's row pictures; 1: the children's orange colours.
    explicit MAppsComment(int style, QWidget *parent = nullptr);

    void setScale(float x, float y);
    void setItemHeight(int height);
    void setTextColors(const QList<QColor> &colours);
    void startLoad();
    void addComments(const QList<CommentObj> &list, bool older);
    void loadFailed();
    int getCommentId(bool smallest) const { return smallest ? m_smallestId : m_largestId; }
    void setUserIcon(const QString &url, const QString &localPath);
    // Sends the pupil's comment through the page's data service: on success the list asks
    // for the newer comments, on failure the pupil is told in a short toast (unless the caller
    // tells them). Returns whether the service took the comment.
    bool postComment(AppsDataMagager *service, const QString &text, int score, bool toastOnFailure = true);
    // What the pupil is told when a post was not taken.
    static QString postRefusedText();

    // For the page and for tests. A long page of older comments gets its rows a slice at a
    // time on the event loop: rows() holds those made so far, commentCount() every comment.
    MyListView_ver *listView() const { return m_listView; }
    QList<MAppCommentItem *> rows() const { return m_rows; }
    bool rowsPending() const { return !m_unbuilt.isEmpty(); }
    int commentCount() const { return m_comments.size(); }
    QWidget *emptyState() const;

public slots:
    void loadData_slots(int kind);
    void itemClicked_slots() {}

signals:
    // kind 1: comments newer than the largest id; kind 2: page `page` of the older ones.
    void requestData_signals(int kind, int page);
    void requestFile_signals(const QString &url);
    void newComment_signals();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    MAppCommentItem *addItem(bool older);
    // Makes the row of one comment, at the top (newer) or the bottom (older).
    void makeRow(const CommentObj &comment, bool older);
    // Makes at least `atLeast` of the older comments' rows waiting, then more while the slice's
    // time lasts; the rest follow on the next turns of the event loop.
    void makeOlderRows(int atLeast);
    // Lays out the rows from display index `from` on (earlier rows keep their places).
    void layoutRows(int from = 0);
    void updateEmptyState();
    // The empty list's note and button in the current language, the button sized to its text.
    void writeEmptyTexts(QWidget *placeholder);
    int fontPixelSize() const;

    MyListView_ver *m_listView;
    QList<CommentObj> m_comments;
    QList<MAppCommentItem *> m_rows;
    QMultiHash<QString, MAppCommentItem *> m_rowsByFace;   // avatar URL -> rows
    QMultiHash<QString, MAppCommentItem *> m_rowsAwaitingFace;   // asked for, not yet given
    QHash<QString, QString> m_faceFiles;   // avatar URL -> the file given for it
    QList<CommentObj> m_unbuilt;   // older comments whose rows are still to be made
    QTimer m_nextSlice;
    bool m_noMoreAfterSlices = false;   // the footer's state once the last row stands
    int m_layoutEnd = 0;   // y below the last laid-out row
    int m_laidOut = 0;     // visible rows laid out
    QList<QColor> m_textColours;
    int m_sideMargin = 0;
    int m_top = 0;
    int m_itemHeight = 50;
    int m_largestId = 0;
    int m_smallestId = 0;
    int m_style;
    float m_scaleX = 0;
    float m_scaleY = 0;
    QString m_pictureFolder;
};
