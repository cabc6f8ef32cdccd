#pragma once
// The base of the course detail page: the course description, the course data service, the
// content-action facade and the colour table the page works with, the screen scales, the
// star and banner drawing, and the flow that asks the pupil to subscribe, checks the coin
// balance, subscribes for a month or offers the recharge box, and reports the outcome.
// The course window owns the page.

#include "courserecords.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class CourseColorTable;
class CourseDataMagager;
class LoadingWid;
class MContentActions;
class MMessageDialog;
class QTextEdit;

class CourseDetailAbs : public QWidget
{
    Q_OBJECT
public:
    explicit CourseDetailAbs(QWidget *parent = nullptr);
    ~CourseDetailAbs() override;

    // Called by the window for every load of a course.
    virtual void initData() {}
    virtual void setThemeStyle(const QString &) {}
    // True once the page has nothing open on top of it and may close.
    virtual bool checkClose() { return false; }

    void setDataManager(CourseDataMagager *manager);
    CourseDataMagager *dataManagerPtr() const { return dataManager; }
    bool canClose() const { return mayClose; }

    void showTips(const QString &text, const QString &type);
    // A row of five stars of ten halves; score 0..100, one half lit per ten points.
    void drawStars(QPixmap *target, int score);
    // The picture scaled to the page's width and stretched over the target; a picture that
    // does not load leaves the target as it is.
    void drawPicture(QPixmap *target, const QString &path);
    // The course banner; null while its picture is being downloaded.
    QPixmap getBannerPixmap(const QString &url);

    const CourseDesObj &description() const { return courseDes; }
    void setDescription(const CourseDesObj &des) { courseDes = des; }

public slots:
    virtual void clearData() {}
    virtual void downPictureFinish_slots(const QString &, const QString &) {}
    // How many characters of the edit's text its visible lines hold.
    int getSeparatorLen(QTextEdit *edit);
    bool checkLog_in();
    bool checkSubscribe();
    void clewSubscribe();
    void checkAndSubscribe();
    void messageReturn_slots(int result);

signals:
    void openLink_signals(const QString &link);
    void downDataFail_signals();
    void operator_signals(const QString &command, const QString &data);
    void reUpdate_signals();

protected:
    void changeEvent(QEvent *event) override;
    // A subscription flow started (busy) or ended; the page locks its Subscribe button meanwhile.
    virtual void subscribingChanged(bool) {}
    bool isSubscribing() const { return m_subscribing; }

    float scaleX;
    float scaleY;
    QPointer<CourseDataMagager> dataManager;
    bool mayClose = true;
    CourseDesObj courseDes;
    QPointer<MContentActions> tvIfterface;
    LoadingWid *loadingWid = nullptr;
    CourseColorTable *colorTable;
    QString imagePath;
    QPixmap starPixmap;
    QPixmap starSelPixmap;

private:
    bool m_subscribing = false;

    void setSubscribing(bool busy);
    QString failureText() const;
    void tellBalanceFailure();
    QPixmap blankBanner() const;
    void writeDialogTexts(MMessageDialog *dialog);
};
