#pragma once
// The children's practice plan list: the same pages as the adult list with the children's
// row pictures (the pressed row shows the other picture, the selected one white text), one
// margin for both directions and no colours from the theme. Created by the practice container
// for younger pupils.

#include "practicelistcommon.h"

class PracticeList_kids : public PracticeListCommon
{
    Q_OBJECT
public:
    explicit PracticeList_kids(QWidget *parent = nullptr);

protected:
    void stylePlanRow(MListItem *row, int index) override;
    void styleNewCommentRow(MAppCommentItem *row) override;
    void styleCommentRow(MListItem *row, int visibleIndex) override;
    QString planRowText(const QString &title) const override { return QLatin1Char(' ') + title; }
    QString loadingPicture() const override { return QStringLiteral(":/appsdes/loading.png"); }
    QString addCommentBackground() const override { return QStringLiteral("bigBtn_bg2.png"); }
    void commentLoadFailed() override;
    QString descriptionLabelStyle() const override { return QString(); }
    QString packageNameStyle() const override;
    int packageNamePixelSize() const override { return basePixelSize() + 3; }
    int verticalMargin() const override { return int(10 * m_scaleX); }
    bool colouredTabs() const override { return false; }
};
