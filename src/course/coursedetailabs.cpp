/*
 * Carries the work a course page needs whatever its layout: measuring text, painting stars and
 * banners, and taking the pupil through a subscription. That flow runs from clewSubscribe through
 * the question dialog to messageReturn_slots, on to checkAndSubscribe, and through showTips back
 * to messageReturn_slots, which asks for a reload after a success. m_subscribing holds off a
 * second flow meanwhile. The page can be destroyed during a call to the service, so the code after
 * such a call first tests a QPointer to the page.
 */
#include "coursedetailabs.h"

#include "coursecolortable.h"
#include "coursedatamagager.h"
#include "mcontentactions.h"
#include "mglobal.h"
#include "mlog.h"
#include "mmessagedialog.h"
#include "mrechargetipsbox.h"
#include "mstareditor.h"
#include "mthememanage.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

namespace {
const QSize kBannerSize(1198, 194);
const QString kDialogStyle = QStringLiteral("QWidget{background-color:rgba(49, 49, 49, 200);}");

// Text that is not a number counts as 0.
double amount(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}
} // namespace

CourseDetailAbs::CourseDetailAbs(QWidget *parent)
    : QWidget(parent)
{
    // The scales are taken once from the screen and do not follow the widget's size. A screen 1830
    // wide gives a scaleX of 1.5; without a screen both scales are 1.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                          : QRect(0, 0, 1220, 720);
    scaleX = screen.width() / 1220.0f;
    scaleY = screen.height() / 720.0f;
    tvIfterface = MContentActions::shared(this);
    colorTable = CourseColorTable::hold(this, 0);
    MThemeManage *theme = MThemeManage::getInstance(qApp);
    imagePath = theme->getMyCoursePath(QString());
    starPixmap.load(theme->getPublicPath(QStringLiteral("stars.png")));
    starSelPixmap.load(theme->getPublicPath(QStringLiteral("starsSel.png")));
}

CourseDetailAbs::~CourseDetailAbs() = default;

void CourseDetailAbs::setDataManager(CourseDataMagager *manager)
{
    // Cuts every connection from the old service to this page, so a download it finishes later
    // cannot reach a page that has moved on to another service.
    if (dataManager)
        disconnect(dataManager, nullptr, this, nullptr);
    dataManager = manager;
    if (manager)
        connect(manager, &CourseDataMagager::downFileFinish_signals, this, &CourseDetailAbs::downPictureFinish_slots);
}

int CourseDetailAbs::getSeparatorLen(QTextEdit *edit)
{
    if (!edit)
        return 0;
    QTextDocument *doc = edit->document();
    // Also the answer when the whole text fits.
    const int length = edit->toPlainText().length();
    const int visible = edit->viewport()->height();
    if (doc->size().height() <= visible)
        return length;
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    // Finds the first line whose bottom edge lies below the viewport, measured from the top of the
    // document. With a viewport 100 high and lines ending at 30, 60, 90 and 120, the fourth line
    // crosses the edge and the position of its first character is returned.
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QRectF box = layout->blockBoundingRect(block);
        const QTextLayout *lines = block.layout();
        for (int i = 0; lines && i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            if (box.top() + line.y() + line.height() > visible)
                return block.position() + line.textStart();
        }
    }
    return length;
}

bool CourseDetailAbs::checkLog_in()
{
    return tvIfterface && tvIfterface->checkLogin();
}

bool CourseDetailAbs::checkSubscribe()
{
    return courseDes.subscribe == QLatin1String("true");
}

void CourseDetailAbs::clewSubscribe()
{
    // One subscription flow at a time: no second question while one is open or a flow runs.
    if (m_subscribing)
        return;
    // A dialog already answered is hidden but may still wait for its deferred deletion, so the
    // object's existence alone does not count as open.
    for (MMessageDialog *dialog : findChildren<MMessageDialog *>(QStringLiteral("gotoSubscribe"),
                                                                  Qt::FindDirectChildrenOnly))
        if (!dialog->isHidden())
            return;
    showTips(QString(), QStringLiteral("clewSubscribe"));
}

void CourseDetailAbs::setSubscribing(bool busy)
{
    // The flag changes first, so the subclass hook below already sees the new state in
    // isSubscribing().
    m_subscribing = busy;
    if (tvIfterface) {
        if (busy)
            tvIfterface->showLoading(QString());
        else
            tvIfterface->hideLoading();
    }
    subscribingChanged(busy);
}

void CourseDetailAbs::checkAndSubscribe()
{
    // This slot is public, so the test in clewSubscribe alone would not keep a second flow out.
    if (m_subscribing)
        return;
    QPointer<CourseDetailAbs> self(this);
    if (!checkLog_in() || !self || !dataManager)
        return;
    // The balance and the subscription are waited for with the busy sign up; the page may
    // go while they wait.
    setSubscribing(true);
    BalanceObj balance;
    const bool read = dataManager->getBalance(balance);
    if (!self)
        return;
    // The page outlived the service: the busy state has to end here, or the flag would block later
    // attempts.
    if (!dataManager) {
        setSubscribing(false);
        return;
    }
    if (!read) {
        setSubscribing(false);
        tellBalanceFailure();
        return;
    }
    // A balance equal to the price is enough: 30 against 30 subscribes, 29.5 against 30 leads to
    // the recharge box. An empty balance text leads there too, even at a price of 0.
    if (!balance.money.isEmpty() && amount(courseDes.price) <= amount(balance.money)) {
        QString message;
        const bool ok = dataManager->subscribeClass(QStringLiteral("1"), message);
        if (!self)
            return;
        if (!ok && message.trimmed().isEmpty())
            message = failureText();
        setSubscribing(false);
        showTips(message, ok ? QStringLiteral("subscribeOK") : QStringLiteral("subscribeError"));
    } else {
        // The busy state stays on through this call, because showTips reads the balance a second
        // time and may wait for it.
        showTips(QString(), QStringLiteral("clewTvdou"));
        if (self)
            setSubscribing(false);
    }
}

// The coins could not be read: nothing is bought, and the pupil hears why, as after a failed
// subscription.
void CourseDetailAbs::tellBalanceFailure()
{
    const QString message = dataManager ? dataManager->lastMessage() : QString();
    showTips(message.isEmpty() ? failureText() : message, QStringLiteral("subscribeError"));
}

// What a failed subscription without a word from the service tells the pupil.
QString CourseDetailAbs::failureText() const
{
    // Status 0, which also stands for a missing service, and 400 upwards blame the network. A
    // status of 200 with a refused subscription gives the second text.
    const int status = dataManager ? dataManager->lastStatus() : 0;
    if (status == 0 || status >= 400)
        return tr("Please check your network!");
    return tr("Subscription failed, please try again later");
}

void CourseDetailAbs::showTips(const QString &text, const QString &type)
{
    // The two outcomes and the question end in messageReturn_slots; the recharge box returns early
    // and is not connected to it. An unknown type shows nothing.
    MMessageDialog *dialog = nullptr;
    if (type == QLatin1String("subscribeOK") || type == QLatin1String("subscribeError")) {
        dialog = new MMessageDialog(1, this);
        dialog->setStyleSheet(kDialogStyle);
        dialog->setText(text);
        // The object name ends in "Ok" while the type ends in "OK". writeDialogTexts and
        // messageReturn_slots compare the object name, so the spellings must not be mixed.
        dialog->setObjectName(type == QLatin1String("subscribeOK") ? QStringLiteral("subscribeOk")
                                                                   : QStringLiteral("subscribeError"));
        writeDialogTexts(dialog);
    } else if (type == QLatin1String("clewSubscribe")) {
        dialog = new MMessageDialog(2, this);
        dialog->setStyleSheet(kDialogStyle);
        // The name has to be set before writeDialogTexts, which picks the texts by it.
        dialog->setObjectName(QStringLiteral("gotoSubscribe"));
        writeDialogTexts(dialog);
    } else if (type == QLatin1String("clewTvdou")) {
        if (!dataManager)
            return;
        QPointer<CourseDetailAbs> self(this);
        BalanceObj balance;
        const bool read = dataManager->getBalance(balance);
        if (!self)
            return;
        if (!read) {
            // Comes back into showTips with the error type, which reads no balance, so this cannot
            // repeat itself.
            tellBalanceFailure();
            return;
        }
        auto *box = new MRechargeTipsBox(g_userName.value() + QLatin1Char('(') + balance.id + QStringLiteral(")@")
                                             + balance.money,
                                         this);
        box->setObjectName(QStringLiteral("rechargeTips"));
        box->show();
        box->startCountDown(10000);
        return;
    }
    if (!dialog)
        return;
    connect(dialog, &MMessageDialog::closeSignal, this, &CourseDetailAbs::messageReturn_slots);
    dialog->show();
}

// Our own texts of a subscription dialog; the service's message of an outcome stays as it came.
void CourseDetailAbs::writeDialogTexts(MMessageDialog *dialog)
{
    const QString name = dialog->objectName();
    if (name == QLatin1String("gotoSubscribe")) {
        dialog->setTitle(tr("Warm tips"));
        dialog->setText(tr("Would you like to subscribe to this course?"));
        dialog->setButtonText(1, tr("Yes"));
        dialog->setButtonText(2, tr("No"));
    } else if (name == QLatin1String("subscribeOk") || name == QLatin1String("subscribeError")) {
        dialog->setTitle(tr("Warm tips"));
        dialog->setButtonText(1, tr("OK"));
    }
}

// The language changed: a subscription dialog still open reads in the new language.
void CourseDetailAbs::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    for (MMessageDialog *dialog : findChildren<MMessageDialog *>(QString(), Qt::FindDirectChildrenOnly))
        writeDialogTexts(dialog);
}

void CourseDetailAbs::messageReturn_slots(int result)
{
    // The dialog is known only as the sender, so a direct call of this slot does nothing.
    QObject *source = sender();
    if (!source)
        return;
    const QString name = source->objectName();
    if (auto *widget = qobject_cast<QWidget *>(source))
        widget->hide();
    source->deleteLater();
    MLOG_WARN() << "messageDalog_slots==" << result << "  name==" << name;
    QPointer<CourseDetailAbs> self(this);
    // Lets the hidden dialog disappear from the screen before the next step, which may wait for
    // the service. Any event handled here may delete the page, hence the guard, and the name was
    // copied beforehand.
    QCoreApplication::processEvents();
    if (!self)
        return;
    // A success reloads whatever the result code is; the question goes on only with 1, the button
    // labelled Yes.
    if (name == QLatin1String("subscribeOk"))
        emit reUpdate_signals();
    else if (name == QLatin1String("gotoSubscribe") && result == 1)
        checkAndSubscribe();
}

void CourseDetailAbs::drawStars(QPixmap *target, int score)
{
    if (!target || target->isNull() || starPixmap.isNull() || starSelPixmap.isNull())
        return;
    const int lit = MStarEditor::litHalves(score);
    target->fill(Qt::transparent);
    // The scaled stars replace the loaded ones, so a later call starts from this size. On a 100 by
    // 30 target square stars first become 30 wide, five would need 150, and they shrink to 20.
    if (starPixmap.height() != target->height())
        starPixmap = starPixmap.scaledToHeight(target->height(), Qt::SmoothTransformation);
    if (target->width() < starPixmap.width() * 5)
        starPixmap = starPixmap.scaledToWidth(target->width() / 5, Qt::SmoothTransformation);
    starSelPixmap = starSelPixmap.scaled(starPixmap.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const int w = starPixmap.width();
    const int h = starPixmap.height();
    const int half = w / 2;
    const int y = (target->height() - h) / 2;
    QPainter painter(target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    int x = 0;
    for (int i = 0; i < 10; ++i) {
        const QPixmap &source = i < lit ? starSelPixmap : starPixmap;
        // Even steps draw the left half of a star and odd ones the right half. With stars 20 wide,
        // x runs 0, 10, 20, 30 and so on, and 7 lit halves show three and a half stars.
        const QRect from = (i % 2 == 0) ? QRect(0, 0, half, h) : QRect(half, 0, half, h);
        painter.drawPixmap(QPoint(x, y), source, from);
        x = ((i + 1) / 2) * w + ((i % 2 == 0) ? half : 0);
    }
}

void CourseDetailAbs::drawPicture(QPixmap *target, const QString &path)
{
    if (!target || target->isNull())
        return;
    QPixmap picture;
    if (!picture.load(path) || picture.isNull())
        return;
    if (width() > 0)
        picture = picture.scaledToWidth(width(), Qt::SmoothTransformation);
    QPainter painter(target);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target->rect(), picture);
}

QPixmap CourseDetailAbs::blankBanner() const
{
    // Scaled in proportion: a page 599 wide gets a banner 97 high. Before the page has a width the
    // full size is kept, since scaling to 0 would give a null pixmap.
    QPixmap banner(kBannerSize);
    banner.fill(Qt::transparent);
    if (width() > 0)
        banner = banner.scaledToWidth(width(), Qt::SmoothTransformation);
    return banner;
}

QPixmap CourseDetailAbs::getBannerPixmap(const QString &url)
{
    if (url.isEmpty()) {
        QPixmap banner = blankBanner();
        drawPicture(&banner, imagePath + QStringLiteral("default_coursebg.png"));
        return banner;
    }
    if (!dataManager)
        return QPixmap();
    QString local;
    if (dataManager->isFileCached(url, local)) {
        QPixmap banner = blankBanner();
        drawPicture(&banner, local);
        return banner;
    }
    // The null result tells the caller to keep what it shows. Once the file has arrived, a second
    // call with the same address finds it cached.
    dataManager->addDownTask(url, false);
    return QPixmap();
}
