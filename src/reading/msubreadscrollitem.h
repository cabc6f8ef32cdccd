#pragma once
// One article tile of the channel reader's pages: the article's picture, title and excerpt
// arranged in the tile's rectangle by one of four layouts, text cut with an ellipsis to the
// room left. Built completely by its constructor; a child of its page. The article record
// belongs to the page.

#include "mscrollabstractitem.h"

#include <QFont>
#include <QRect>
#include <QString>

class ReadItemData;
class QLabel;
class QTextBrowser;

class MSubReadScrollItem : public MScrollAbstractItem
{
    Q_OBJECT
public:
    enum Layout { NoLayout, TextOnly, PictureAndTitle, PictureBeside, PictureAboveOrBelow };

    MSubReadScrollItem(ReadItemData *article, QRect rect, int layoutType, double scaleX,
                       double scaleY, QWidget *parent = nullptr);

    Layout layout() const { return m_layout; }
    ReadItemData *article() const { return m_article; }

    // How a title and an excerpt share a text area of width by height pixels: the title's
    // height, the height left for the excerpt and the excerpt cut to the lines that fit.
    struct Fit {
        int titleHeight = 0;
        int freeHeight = 0;
        QString excerpt;
    };
    static Fit fitText(const QString &title, const QString &excerpt, const QFont &titleFont,
                       const QFont &textFont, int width, int height);

    QFont titleFont() const { return m_titleFont; }
    QFont textFont() const { return m_textFont; }

private:
    void initWidget();
    void initPicTitleWidget();
    void initPicSideWidget();
    void initPicTopWidget();
    // The title label and excerpt pane of a text area, after fitting the text into it.
    QLabel *newTitleLabel(QWidget *parent, const Fit &fit, const QString &styleSheet);
    QTextBrowser *newExcerptPane(QWidget *parent, const QString &text);
    // The title and excerpt of a text panel, one above the other.
    void fillTextPanel(QWidget *panel, const QString &titleStyle);
    int px(double designWidth) const { return int(designWidth * m_scaleX); }

    double m_scaleX;
    double m_scaleY;
    ReadItemData *m_article;
    QPixmap m_picture;
    QFont m_titleFont;
    QFont m_textFont;
    Layout m_layout = NoLayout;
};
