#pragma once
// The base of the practice plan lists (the adult and the children's list): the plans of one
// plan package, the current plan, the captions, the package's title and picture, its price,
// a busy flag, the link to the practice data service, and the purchase of a fee-based
// package: the question whether to buy, the balance check, the subscription with its result
// dialog and the hint to recharge. The practice container owns the list.

#include "practicerecords.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class MMessageDialog;
class PracticeDataMag;

class PracticeListAbs : public QWidget
{
    Q_OBJECT
public:
    explicit PracticeListAbs(QWidget *parent = nullptr);
    ~PracticeListAbs() override;

    // Fetches the plans of the package and builds the list page.
    virtual void load(const QString &packageUrl) { Q_UNUSED(packageUrl) }
    virtual void setAppDescription(const QString &title, const QString &picturePath);
    virtual void applyTheme() {}

    void setDataService(PracticeDataMag *service);
    PracticeDataMag *dataService() const { return m_dataService; }
    void setBusy() { m_busy = true; }
    void clearBusy() { m_busy = false; }
    bool isBusy() const { return m_busy; }
    // A purchase is under way: its question is open or it waits for the service.
    bool isPurchasing() const { return m_purchase != Purchase::None; }
    // The plan at the current index; an empty plan when there is none.
    PlanObj currentPlan() const;
    // True when a plan with this exam key must be bought first.
    bool isSubscribeExam(const QString &examKey) const;
    // The package's price, fetched once; ok tells whether it is known.
    PriceObj getPriceInfo(bool &ok);

    const QList<PlanObj> &planList() const { return m_plans; }
    void setPlans(const QList<PlanObj> &plans) { m_plans = plans; }
    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index) { m_currentIndex = index; }
    QString appTitle() const { return m_title; }
    QString appPicture() const { return m_picturePath; }


public slots:
    // Asks whether to buy the package.
    virtual void buyHere();
    virtual void downPicDone_slots(const QString &url, const QString &file)
    {
        Q_UNUSED(url)
        Q_UNUSED(file)
    }
    // Acts on a click on the current plan.
    virtual void itemClicked_slots() = 0;
    void buyClew_slots(int value);
    void messageDalog_slots(int value);

signals:
    void startPractice_signals();
    void downDataFail_signals();

protected:
    // A language change renews the captions, then lets the list write its texts again.
    void changeEvent(QEvent *event) override;
    virtual void retranslate() {}
    // The sender dialog is put away and the list takes the focus back.
    void dismissSender();
    void showResult(bool ok, const QString &message);
    // The price or the balance could not be had: the pupil is told why, and nothing is bought.
    void showPurchaseFailure();
    // Asks the balance again for the hint; ends the purchase.
    void showRechargeHint();
    void readCaptions();
    // The texts of the purchase question and of the result dialog, in the current language.
    void writeBuyQuestion(MMessageDialog *dialog);
    void writeResult(MMessageDialog *dialog);

    QPointer<PracticeDataMag> m_dataService;
    float m_scaleX;
    float m_scaleY;
    QList<PlanObj> m_plans;
    int m_currentIndex = 0;
    QString m_timeCaption;
    QString m_picturePath;
    QString m_scoreCaption;
    QString m_totalCaption;
    QString m_buyCaption;
    QString m_goCaption;
    QString m_title;
    QString m_imagePath;
    PriceObj m_price;
    bool m_busy = false;

private:
    // One purchase at a time: from the tap on "buy" to its outcome, a second tap does nothing.
    enum class Purchase { None, Asking, Waiting };
    Purchase m_purchase = Purchase::None;
};
