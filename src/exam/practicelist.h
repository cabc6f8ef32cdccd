#pragma once
// The adult practice plan list: the plan description on the left, the plans and comments of
// one plan package on the right, coloured by the theme's "OnlineTest" settings. Created by
// the practice container for adult pupils.

#include "practicelistcommon.h"

#include <QColor>
#include <QList>

class PracticeList : public PracticeListCommon
{
    Q_OBJECT
public:
    explicit PracticeList(QWidget *parent = nullptr);

    void applyTheme() override { applyTheme(false); }
    // Restyles the description page from the theme (unless keepWidgets) and reloads the
    // four row text colours.
    void applyTheme(bool keepWidgets);
    QList<QColor> rowColours() const { return m_rowColours; }

protected:
    void stylePlanRow(MListItem *row, int index) override;
    void styleCommentRow(MListItem *row, int visibleIndex) override;
    QString loadingPicture() const override;
    QString addCommentBackground() const override { return QStringLiteral("bigBtn_bg.png"); }
    void commentLoadFailed() override;
    QString descriptionLabelStyle() const override { return QStringLiteral("QLabel{color:white;}"); }
    QString packageNameStyle() const override;
    int packageNamePixelSize() const override;
    int verticalMargin() const override { return int(10 * m_scaleY); }
    bool colouredTabs() const override { return true; }
    void descriptionBuilt() override { applyTheme(false); }

private:
    // Even rows, odd rows: their pictures and text colours.
    void styleRow(MListItem *row, int position);

    QList<QColor> m_rowColours;
};
