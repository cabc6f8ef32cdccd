#pragma once
// The common ground of the two styles of the series detail page (the normal page and the
// children's page): scale factors, the theme's picture folder, the star pictures, the series
// data service and the may-close flag, plus the painting helpers both pages use. The series
// detail host creates one page, hands it the data service and asks it to load.

#include "appsdatamagager.h"

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

class MThemeManage;
class QTextEdit;

class AppsDetailAbs : public QWidget
{
    Q_OBJECT
public:
    explicit AppsDetailAbs(QWidget *parent = nullptr);

    // Called once by the host before the first initData(); the page hears every picture the
    // service stores.
    void setDataManager(AppsDataMagager *service);
    AppsDataMagager *dataManager() const { return m_service; }
    bool canClose() const { return m_mayClose; }

    // keepSize false: the picture is stretched to the current size; true: it is tiled.
    void setBackgroundImage(const QString &path, bool keepSize);
    // A five-star rating of score 0..100 in half stars (score / 10 halves selected).
    void paintStars(QPixmap *target, int score);
    // The picture at path, scaled to this page's width, stretched over the target; a picture
    // that does not load leaves the target as it was.
    void paintCover(QPixmap *target, const QString &path);

    float scaleX() const { return m_xs; }
    float scaleY() const { return m_ys; }
    QString pictureFolder() const { return m_folder; }

    // Loads the series description and fills the page.
    virtual void initData() {}
    // Applies the colours of the theme description (comments only when forComments).
    virtual void setThemeStyle(bool forComments) { Q_UNUSED(forComments) }

signals:
    // "link##id" possibly followed by "@" and a lyrics path.
    void openLink_signals(const QString &link);
    void downDataFail_signals();
    // type "share" (data: the series title) or "market" (data: a store id).
    void operator_signals(const QString &type, const QString &data);

public slots:
    virtual void clearData() {}
    virtual void downPictureFinish_slots(const QString &url, const QString &path)
    {
        Q_UNUSED(url) Q_UNUSED(path)
    }
    // How many characters of the edit's plain text fit into its visible height.
    int getSeparatorLen(QTextEdit *edit);

protected:
    float m_xs;
    float m_ys;
    QPointer<AppsDataMagager> m_service;
    bool m_mayClose = true;
    QString m_folder;
    MThemeManage *m_theme;
    QPixmap m_star;
    QPixmap m_starSel;
};
