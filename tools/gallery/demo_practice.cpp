// Gallery pages of the practice plan list base on the sample platform's plan packages: the
// question whether to buy a paid package, the success dialog after buying one the pupil can
// afford, and the recharge box of one too dear. Needs a services file (the sample platform);
// without one the page says so.

#include "demoart.h"
#include "galleryregistry.h"
#include "mglobal.h"
#include "mmessagedialog.h"
#include "mserviceconfig.h"
#include "practicedatamag.h"
#include "practicelistabs.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {

// A plain plan list on the base: the package's plans as cards with their key state.
class DemoPlanList : public PracticeListAbs
{
public:
    DemoPlanList(QWidget *parent, int package, bool answerYes)
        : PracticeListAbs(parent)
        , m_package(package)
        , m_answerYes(answerYes)
    {
        setObjectName("demoPlanList");
        // A plain QWidget subclass paints its style sheet background only with this attribute. The
        // selector below names the object, so the colour does not spread to child widgets.
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet("QWidget#demoPlanList{background-color:#fff6e8;}");
        m_status = new QLabel(this);
        m_status->setTextFormat(Qt::PlainText);
        m_status->setStyleSheet("color:#7b8cde; font-size:14px;");
    }

    // Needs the data service, so start() sets that first. Each plan's key is fetched here because
    // paintEvent() decides from it whether a card shows the buy or the go caption. On failure the
    // method leaves before any key is fetched.
    void load(const QString &packageUrl) override
    {
        m_plans.clear();
        if (!m_dataService->getPlanList(packageUrl, m_plans)) {
            m_status->setText("The plan list did not load.");
            return;
        }
        for (PlanObj &plan : m_plans)
            m_dataService->getPlanKey(plan);
        update();
    }

    // Works on a copy of the current plan and writes it back only when a key was obtained and the
    // index still lies within the list. The status line is set in either case.
    void itemClicked_slots() override
    {
        // After a purchase the current plan is opened again with a fresh key.
        PlanObj plan = currentPlan();
        if (m_dataService && !plan.id.isEmpty() && m_dataService->getPlanKey(plan) && m_currentIndex < m_plans.size())
            m_plans[m_currentIndex] = plan;
        m_status->setText(QStringLiteral("itemClicked_slots(): plan %1 opened with key %2").arg(plan.id, plan.exam_key));
        update();
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        PracticeListAbs::showEvent(event);
        if (m_started)
            return;
        // Set before the timer starts, so hiding and showing the page again does not begin a
        // second purchase.
        m_started = true;
        DemoArt::speakChinese();
        QTimer::singleShot(300, this, [this] { start(); });
    }

    void resizeEvent(QResizeEvent *) override { m_status->setGeometry(24, height() - 32, width() - 48, 24); }

    void paintEvent(QPaintEvent *event) override
    {
        QWidget::paintEvent(event);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QFont f = font();
        f.setPixelSize(28);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor("#8a6516"));
        p.drawText(QRect(40, 24, width() - 80, 44), Qt::AlignLeft | Qt::AlignVCenter, m_title);
        // Five cards share the width left after two margins of 40 and four gaps of 16. At a width
        // of 960 that is 816 / 5 = 163, so the cards start at x 40, 219, 398, 577 and 756.
        const int cardWidth = (width() - 80 - 4 * 16) / 5;
        for (int i = 0; i < m_plans.size() && i < 5; ++i) {
            const PlanObj &plan = m_plans.at(i);
            const QRect card(40 + i * (cardWidth + 16), 96, cardWidth, 300);
            QPainterPath path;
            path.addRoundedRect(card, 18, 18);
            p.fillPath(path, i == m_currentIndex ? QColor("#ffd166") : QColor("#ffffff"));
            p.setPen(QPen(QColor("#3d405b"), 3));
            p.drawPath(path);
            p.drawPixmap(card.left() + (cardWidth - 96) / 2, card.top() + 20, DemoArt::tile(i, QString::number(i + 1), QSize(96, 96)));
            // The font is carried from card to card. The title relies on bold being on, from the
            // heading for the first card and from the button caption of the previous card for the
            // rest.
            f.setPixelSize(20);
            p.setFont(f);
            p.setPen(QColor("#3d405b"));
            p.drawText(QRect(card.left() + 8, card.top() + 130, cardWidth - 16, 30), Qt::AlignCenter, plan.title);
            f.setPixelSize(15);
            f.setBold(false);
            p.setFont(f);
            p.drawText(QRect(card.left() + 12, card.top() + 166, cardWidth - 24, 60), Qt::AlignCenter | Qt::TextWordWrap,
                       m_totalCaption + QStringLiteral("：") + plan.count + QStringLiteral("    ") + m_timeCaption
                           + QStringLiteral("：") + plan.sumtime);
            // The key alone decides the colour and the caption of the button, so a card changes
            // from buy to go once itemClicked_slots() has stored a fresh key and asked for a
            // repaint.
            const bool locked = isSubscribeExam(plan.exam_key);
            const QRect button(card.left() + 24, card.bottom() - 64, cardWidth - 48, 44);
            QPainterPath pill;
            pill.addRoundedRect(button, 22, 22);
            p.fillPath(pill, locked ? QColor("#e07a5f") : QColor("#81b29a"));
            f.setPixelSize(18);
            f.setBold(true);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(button, Qt::AlignCenter, locked ? m_buyCaption : m_goCaption);
        }
    }

private:
    // The order matters: the user's identity and the data service have to be in place before
    // load(), and the plans have to be loaded before one is chosen and bought.
    void start()
    {
        if (!MServiceConfig::isConfigured()) {
            m_status->setText("No services configured: start tools/sample-platform and pass --workdir.");
            return;
        }
        // Both an empty id and "0" count as nobody signed in. An identity set by another page is
        // kept.
        if (g_tarvelUid.isEmpty() || g_tarvelUid == "0")
            g_tarvelUid = QStringLiteral("10086");
        if (g_tarvelOpenid.isEmpty())
            g_tarvelOpenid = QStringLiteral("gallery-openid");
        if (g_userName.isEmpty())
            g_userName = QStringLiteral("小明");
        auto *service = new PracticeDataMag(616, this);
        service->setAppId(m_package);
        setDataService(service);
        setAppDescription(m_package == 7103 ? QStringLiteral("应用题闯关") : QStringLiteral("奥数精选题库"), QString());
        load(MServiceConfig::url(MServiceConfig::Exam, QStringLiteral("plan/planlist/%1.json").arg(m_package)));
        // Indexes count from zero, so the purchase is for the second plan.
        setCurrentIndex(1);
        buyHere();
        if (!m_answerYes)
            return;
        // Looks up the question by object name after buyHere() has returned; if there is none,
        // nothing is answered. The timer leaves the question on screen for a moment, then emits
        // its close signal as a press on yes would. With the dialog as context, the answer is
        // dropped if the dialog goes first.
        if (auto *question = findChild<MMessageDialog *>("MMessageBox_subscribe"))
            QTimer::singleShot(200, question, [question] { emit question->closeSignal(1); });
    }

    int m_package;
    bool m_answerYes;
    bool m_started = false;
    QLabel *m_status;
};

// The list works without the content viewer's facade: the purchase needs only the services.
QWidget *practicePage(QWidget *parent, int package, bool answerYes)
{
    return new DemoPlanList(parent, package, answerYes);
}

// The first page stops at the question for package 7103, the second answers yes to the same
// question, and the third answers yes for package 7104.
GalleryPage question("Practice purchase question", [](QWidget *parent) { return practicePage(parent, 7103, false); });
GalleryPage success("Practice subscription done", [](QWidget *parent) { return practicePage(parent, 7103, true); });
GalleryPage recharge("Practice recharge box", [](QWidget *parent) { return practicePage(parent, 7104, true); });

} // namespace
