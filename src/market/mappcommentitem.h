#pragma once
// One comment row: the commenter's name at the top left, the date at the bottom right and the
// comment text wrapped between them; the row grows by one line height for every extra line
// the text needs. Used by the series, course and practice comment lists.

#include "mlistitem.h"
#include "seriesrecords.h"

class MAppCommentItem : public MListItem
{
    Q_OBJECT
public:
    explicit MAppCommentItem(QWidget *parent = nullptr);

    // Keeps the comment and sets the height; the caller sets the row text to the content.
    void setCommentData(const CommentObj &comment);
    CommentObj getCommentData() const { return m_comment; }
    // Lines the content needs beyond the first one at the current width.
    int extraLines() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int fontPixelSize() const;

    CommentObj m_comment;
};
