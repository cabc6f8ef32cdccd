/*
 * Holds the plans of one package and leads the pupil through buying it. m_purchase tracks the
 * purchase: buyHere gets the price and opens the question, buyClew_slots takes the answer, checks
 * the balance and subscribes, and a result dialog or the recharge hint ends it. Dialogs are told
 * apart by object name, which changeEvent uses to rewrite their texts and messageDalog_slots to
 * recognise a success. The list may be destroyed during a service request, so a QPointer to it is
 * checked before its members are used again.
 */
#include "practicelistabs.h"

#include "mcontentactions.h"
#include "mglobal.h"
#include "mlog.h"
#include "mmessagedialog.h"
#include "mnetworkhelper.h"
#include "mrechargetipsbox.h"
#include "mserviceconfig.h"
#include "mthememanage.h"
#include "practicedatamag.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

namespace {
const QString kDialogStyle = QStringLiteral("QWidget{background-color:rgba(49, 49, 49, 200);}");
const int kRechargeCountDownMs = 10000;

// Text that is not a number counts as 0.
double amount(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}
} // namespace

PracticeListAbs::PracticeListAbs(QWidget *parent)
    : QWidget(parent)
{
    // Sizes are designed for 1220 x 720, so a screen 1080 high gives m_scaleY 1.5. Without a
    // screen both factors are 1.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                          : QRect(0, 0, 1220, 720);
    m_scaleX = screen.width() / 1220.0f;
    m_scaleY = screen.height() / 720.0f;
    readCaptions();
    m_imagePath = MThemeManage::getInstance(qApp)->getOnlineTestPath(QString(), QString());
}

PracticeListAbs::~PracticeListAbs() = default;

void PracticeListAbs::readCaptions()
{
    m_timeCaption = tr("Time");
    m_scoreCaption = tr("Score");
    m_totalCaption = tr("Total");
    m_buyCaption = tr("BUY NOW");
    m_goCaption = tr("GO");
}

void PracticeListAbs::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    // The captions come first, so that a list's retranslate() can already use the new ones.
    readCaptions();
    retranslate();
    // The purchase question and the result still open read in the new language; a message
    // of the service is kept as it came.
    for (MMessageDialog *dialog : findChildren<MMessageDialog *>()) {
        const QString name = dialog->objectName();
        if (name == QLatin1String("MMessageBox_subscribe"))
            writeBuyQuestion(dialog);
        else if (name == QLatin1String("MMessageBox_subscribe_ok") || name == QLatin1String("MMessageBox_subscribe_failed"))
            writeResult(dialog);
    }
}

void PracticeListAbs::writeBuyQuestion(MMessageDialog *dialog)
{
    // Button 1 must stay the "Yes": buyClew_slots goes on with the purchase only for the value 1.
    dialog->setTitle(tr("Warm tips"));
    dialog->setText(tr("This practice is not free. Would you like to buy it?"));
    dialog->setButtonText(1, tr("Yes"));
    dialog->setButtonText(2, tr("No"));
}

// Reads the outcome from the dialog's name and properties, so it can run again after a language
// change. The service's own words win over the built-in texts. showResult sets no "unreached"
// property, which reads as false, so a failed subscription without a message gets the general
// failure text.
void PracticeListAbs::writeResult(MMessageDialog *dialog)
{
    dialog->setTitle(tr("Warm tips"));
    // A success without a message of the service is still a success: the pupil has paid.
    const QString message = dialog->property("serviceMessage").toString();
    if (!message.isEmpty())
        dialog->setText(message);
    else if (dialog->objectName() == QLatin1String("MMessageBox_subscribe_ok"))
        dialog->setText(tr("Subscribe succeeded"));
    else if (dialog->property("unreached").toBool())
        dialog->setText(tr("Please check your network!"));
    else
        dialog->setText(tr("Subscribe failed, please try again"));
    dialog->setButtonText(1, tr("OK"));
}

void PracticeListAbs::setAppDescription(const QString &title, const QString &picturePath)
{
    m_title = title;
    m_picturePath = picturePath;
}

void PracticeListAbs::setDataService(PracticeDataMag *service)
{
    // Dropping the old connections keeps a former service from delivering pictures here, and
    // setting the same service twice leaves a single connection. Null just detaches the list.
    if (m_dataService)
        disconnect(m_dataService, nullptr, this, nullptr);
    m_dataService = service;
    if (service)
        connect(service, &PracticeDataMag::downPictureDone_signals, this, &PracticeListAbs::downPicDone_slots);
}

PlanObj PracticeListAbs::currentPlan() const
{
    // setPlans leaves m_currentIndex alone, so the index can lie beyond a new, shorter list.
    if (m_currentIndex < 0 || m_currentIndex >= m_plans.size())
        return PlanObj();
    return m_plans.at(m_currentIndex);
}

bool PracticeListAbs::isSubscribeExam(const QString &examKey) const
{
    const int modelId = m_dataService ? m_dataService->getModelId() : -1;
    // shared() wants a non-const parent, hence the cast. Without a facade the static rule decides.
    if (MContentActions *facade = MContentActions::shared(const_cast<PracticeListAbs *>(this)))
        return facade->isSubscribeLink(examKey, modelId);
    return MContentActions::subscribeLinkRule(examKey, modelId);
}

PriceObj PracticeListAbs::getPriceInfo(bool &ok)
{
    ok = false;
    // A filled id marks the price as already fetched; no request is made then.
    if (!m_price.id.isEmpty()) {
        ok = true;
        return m_price;
    }
    if (!m_dataService)
        return m_price;
    // The facade lives as long as the list when the list is the first to need it.
    MContentActions *facade = MContentActions::shared(this);
    const int modelId = m_dataService->getModelId();
    const QString id = QString::number(m_dataService->getAppId());
    const QString url = facade ? facade->getSubscribeUrl(modelId, id) : MContentActions::subscribeUrlRule(modelId, id);
    QPointer<PracticeListAbs> self(this);
    PriceObj price;
    const bool read = m_dataService->getPrice(url, price);
    // The list is gone: only locals may be touched, and ok is still false for the caller.
    if (!self)
        return price;
    // Only a successful read is kept, so after a failure the next call asks the service again.
    if (read)
        m_price = price;
    ok = read;
    return m_price;
}

void PracticeListAbs::buyHere()
{
    // The question went without an answer (closed with the list's page): a new one may come.
    if (m_purchase == Purchase::Asking) {
        const auto *question = findChild<MMessageDialog *>(QStringLiteral("MMessageBox_subscribe"));
        if (!question || !question->isVisible())
            m_purchase = Purchase::None;
    }
    if (m_purchase != Purchase::None)
        return;
    // Set before the price request, so that a second tap arriving during it is turned away by the
    // check above.
    m_purchase = Purchase::Waiting;
    bool ok = false;
    QPointer<PracticeListAbs> self(this);
    getPriceInfo(ok);
    if (!self)
        return;
    if (!ok) {
        m_purchase = Purchase::None;
        showPurchaseFailure();
        return;
    }
    // Must be set before the dialog can answer, because buyClew_slots ignores an answer in any
    // other state.
    m_purchase = Purchase::Asking;
    auto *dialog = new MMessageDialog(2, this);
    dialog->setObjectName(QStringLiteral("MMessageBox_subscribe"));
    dialog->setStyleSheet(kDialogStyle);
    writeBuyQuestion(dialog);
    connect(dialog, &MMessageDialog::closeSignal, this, &PracticeListAbs::buyClew_slots);
    dialog->show();
}

void PracticeListAbs::dismissSender()
{
    // sender() is valid only while a slot runs for a signal, so this must be called from within
    // the dialog's slot. deleteLater lets the dialog finish emitting before it is destroyed.
    if (auto *dialog = qobject_cast<QWidget *>(sender())) {
        dialog->hide();
        dialog->deleteLater();
    }
    setFocus();
}

void PracticeListAbs::buyClew_slots(int value)
{
    // Comes before the state check, so that a late or repeated answer still puts its dialog away.
    dismissSender();
    // Only the open question is answered, once.
    if (m_purchase != Purchase::Asking)
        return;
    if (value != 1 || !m_dataService) {
        m_purchase = Purchase::None;
        return;
    }
    m_purchase = Purchase::Waiting;
    QPointer<PracticeListAbs> self(this);
    bool ok = false;
    // Normally answered from the price buyHere has stored, without a new request.
    const PriceObj price = getPriceInfo(ok);
    if (!self)
        return;
    BalanceObj balance;
    // m_dataService is a QPointer and turns null if the service is destroyed during a request, so
    // it is tested again before each use.
    if (ok && m_dataService) {
        ok = m_dataService->getBalance(balance);
        if (!self)
            return;
    }
    if (!ok || !m_dataService) {
        m_purchase = Purchase::None;
        showPurchaseFailure();
        return;
    }
    // A price of "30" against a balance of "25.5" leads to the hint; equal amounts go through. The
    // state stays Waiting until showRechargeHint ends the purchase.
    if (balance.money.isEmpty() || amount(price.subscribe_price) > amount(balance.money)) {
        showRechargeHint();
        return;
    }
    QString message;
    const bool subscribed = m_dataService->subscribeExam(price.id, message);
    if (!self)
        return;
    m_purchase = Purchase::None;
    showResult(subscribed, message);
}

void PracticeListAbs::showResult(bool ok, const QString &message)
{
    auto *dialog = new MMessageDialog(1, this);
    dialog->setObjectName(QStringLiteral("MMessageBox_subscribe"));
    dialog->setStyleSheet(kDialogStyle);
    // The name carries the outcome for writeResult and messageDalog_slots, so it must be set
    // before the text is written.
    dialog->setObjectName(ok ? QStringLiteral("MMessageBox_subscribe_ok") : QStringLiteral("MMessageBox_subscribe_failed"));
    dialog->setProperty("serviceMessage", message);
    writeResult(dialog);
    connect(dialog, &MMessageDialog::closeSignal, this, &PracticeListAbs::messageDalog_slots);
    dialog->show();
}

void PracticeListAbs::showPurchaseFailure()
{
    // A refusal tells the service's words when it gave some; a service out of reach asks the
    // pupil to check the network.
    const bool refused = m_dataService && m_dataService->lastFailure() == PracticeDataMag::Refused;
    auto *dialog = new MMessageDialog(1, this);
    dialog->setStyleSheet(kDialogStyle);
    dialog->setObjectName(QStringLiteral("MMessageBox_subscribe_failed"));
    // Without a service, refused is false too, and writeResult then shows the network text. A
    // refusal without words gets the general failure text.
    dialog->setProperty("serviceMessage", refused ? m_dataService->lastMessage() : QString());
    dialog->setProperty("unreached", !refused);
    writeResult(dialog);
    connect(dialog, &MMessageDialog::closeSignal, this, &PracticeListAbs::messageDalog_slots);
    dialog->show();
}

void PracticeListAbs::showRechargeHint()
{
    QPointer<PracticeListAbs> self(this);
    BalanceObj balance;
    const bool read = m_dataService && m_dataService->getBalance(balance);
    if (!self)
        return;
    // Ended before either dialog opens, so the pupil can start a new purchase after a failed read
    // as well as after the hint.
    m_purchase = Purchase::None;
    if (!read) {
        showPurchaseFailure();
        return;
    }
    // The account line reads like "pupil(7)@3.50": user name, balance id, money.
    auto *box = new MRechargeTipsBox(g_userName.value() + QLatin1Char('(') + balance.id + QStringLiteral(")@")
                                         + balance.money,
                                     this);
    box->setObjectName(QStringLiteral("MRechargeTipsBox"));
    box->startCountDown(kRechargeCountDownMs);
    box->show();
}

void PracticeListAbs::messageDalog_slots(int value)
{
    const QString name = sender() ? sender()->objectName() : QString();
    dismissSender();
    MLOG_DEBUG() << "messageDalog_slots===" << value;
    // The one-button dialog reports its button and the Escape key alike: either closing of
    // the success dialog refreshes the plans, so the bought plan opens with a fresh key.
    if (!name.contains(QLatin1String("MMessageBox_subscribe_ok")))
        return;
    // Every plan loses its key, not just the current one, as the whole package was bought.
    for (PlanObj &plan : m_plans)
        plan.exam_key.clear();
    // Queued, so the click is handled after the dialog's signal has returned. The call goes by
    // name, so itemClicked_slots must remain a slot.
    QMetaObject::invokeMethod(this, "itemClicked_slots", Qt::QueuedConnection);
}
