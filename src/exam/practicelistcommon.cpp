/*
 * Lays out one screen for choosing a practice plan: tabs with plan rows and comments on the right,
 * the chosen plan's description on the left. Data enters through load(), which stores the plans,
 * builds the right side through initListUi() and addPlanRows(), then schedules initDesUi() for the
 * left side. initDesUi() and a tap on a row both end in itemClicked_slots(), which fetches a
 * missing exam key and hands the plan to showPlan(). There the Go button becomes either a start or
 * a buy button, and btnClicked_slots() acts on it. Blocking requests can outlive the list, so the
 * methods that make them test a QPointer to it before touching members again.
 */
#include "practicelistcommon.h"

#include "loadingwid.h"
#include "mappcommentitem.h"
#include "mcbutton.h"
#include "mcontentactions.h"
#include "mfoldlabel.h"
#include "mlistitem.h"
#include "mlog.h"
#include "mqslistwid.h"
#include "mslidepage.h"
#include "mylistview_ver.h"
#include "practicedatamag.h"
#include "themepicture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>

namespace {
const char *const kDesLine = "DesLineLabel";

// Changes size and weight only, so the family the widget already has stays. QFont refuses a pixel
// size of zero or less, hence the lower bound of 1 for very small scales.
void setPixelFont(QWidget *widget, int pixels, int weight)
{
    QFont f = widget->font();
    f.setPixelSize(qMax(1, pixels));
    f.setWeight(weight);
    widget->setFont(f);
}

// Measures the font the widget has now, so set the font before using this to size anything.
int fontHeight(const QWidget *widget)
{
    return QFontMetrics(widget->font()).height();
}

// The first free pixel row below the widget, in its parent's coordinates. With y 10 and height 20
// this gives 30, while QRect::bottom() would give 29.
int bottom(const QWidget *w)
{
    return w->y() + w->height();
}

// Plain text keeps markup characters in service strings visible as characters instead of letting
// QLabel detect and render them.
QLabel *plainLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A browser for one service text: no scroll bars, no interaction, no links.
QTextBrowser *textBrowser(QWidget *parent, const QString &style)
{
    auto *browser = new QTextBrowser(parent);
    browser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    browser->setTextInteractionFlags(Qt::NoTextInteraction);
    browser->setOpenLinks(false);
    browser->setOpenExternalLinks(false);
    browser->setStyleSheet(style);
    return browser;
}
} // namespace

PracticeListCommon::PracticeListCommon(QWidget *parent)
    : PracticeListAbs(parent)
{
    // The plan title moves onto the description page when that is built.
    m_titleBrowser = textBrowser(this, QString());
    m_titleBrowser->resize(width(), 2 * fontHeight(m_titleBrowser));
    m_titleBrowser->hide();
}

PracticeListCommon::~PracticeListCommon() = default;

// QFont::pixelSize() is -1 for a font set in points; QFontInfo then gives the pixel size the font
// really resolves to.
int PracticeListCommon::basePixelSize() const
{
    return font().pixelSize() > 0 ? font().pixelSize() : QFontInfo(font()).pixelSize();
}

void PracticeListCommon::setRowPictures(MListItem *row, const QString &normal, const QString &pressed)
{
    row->setBackgroundPixmap(image(normal), image(pressed));
}

// Works before and after the description page exists. Widgets already built change at once;
// otherwise initDesUi() fills them later from m_title and m_picturePath.
void PracticeListCommon::setAppDescription(const QString &title, const QString &picturePath)
{
    PracticeListAbs::setAppDescription(title, picturePath);
    if (m_pictureLabel)
        m_pictureLabel->setStyleSheet(QStringLiteral("QLabel{border-image:url(") + picturePath
                                      + QStringLiteral(");border:0px;}"));
    if (m_nameBrowser)
        m_nameBrowser->setPlainText(title);
}

void PracticeListCommon::load(const QString &packageUrl)
{
    if (!m_dataService)
        return;
    // The list may be deleted while the request runs. The pointer then reads null and nothing
    // below touches a member.
    QPointer<PracticeListCommon> self(this);
    QList<PlanObj> plans;
    const bool ok = m_dataService->getPlanList(packageUrl, plans);
    if (!self)
        return;
    if (!ok) {
        emit downDataFail_signals();
        return;
    }
    // A repeated load (the container's retry) starts from the fetched plans alone.
    for (MListItem *row : qAsConst(m_planRows))
        row->deleteLater();
    // The row widgets die later, from the event loop, but the list forgets them now, so that
    // addPlanRows() can restart at index 0 and no code reaches a dying row.
    m_planRows.clear();
    m_plans = plans;
    // The selection survives a reload where it can: index 4 stays with six plans but falls back to
    // 0 with three.
    if (m_currentIndex >= m_plans.size())
        m_currentIndex = 0;
    // The order matters: addPlanRows() puts its rows into the view made here, and initDesUi()
    // needs m_desPage from here and the rows from addPlanRows().
    initListUi();
    addPlanRows();
    QTimer::singleShot(0, this, &PracticeListCommon::initDesUi);
}

// Builds the fixed widgets once, with the header strip as the mark that this has happened. A
// repeated load() therefore keeps the views and the open tab and only changes the rows.
void PracticeListCommon::initListUi()
{
    if (m_headerStrip)
        return;
    const int W = width();
    const int H = height();
    const int px = basePixelSize();

    m_headerStrip = new QLabel(this);
    // The right side takes seven tenths of the width. A list 1000 wide gets a strip of 700 at x
    // 300, which leaves 300 for the description area.
    m_headerStrip->resize(int(W / 10.0 * 7), int(100 * m_scaleY));
    m_headerStrip->move(W - m_headerStrip->width(), 0);
    QPalette strip = m_headerStrip->palette();
    strip.setBrush(QPalette::Window, QBrush(QPixmap(image(QStringLiteral("edu_bg_block.png")))));
    m_headerStrip->setPalette(strip);
    m_headerStrip->setAutoFillBackground(true);
    m_headerStrip->show();
    const int stripBottom = bottom(m_headerStrip);

    auto *shadow = new QLabel(this);
    const QPixmap line = QPixmap(image(QStringLiteral("shadow_line_hor.png")));
    // A missing picture gives a null pixmap, which must not be scaled; the shadow then becomes a
    // label of height 0.
    const QPixmap lineScaled = line.isNull() ? QPixmap() : line.scaledToWidth(m_headerStrip->width(), Qt::SmoothTransformation);
    shadow->setPixmap(lineScaled);
    shadow->resize(lineScaled.isNull() ? QSize(m_headerStrip->width(), 0) : lineScaled.size());
    shadow->move(m_headerStrip->x(), stripBottom);
    shadow->show();

    m_tabs = new MSlidePage(true, this);
    setPixelFont(m_tabs, px + 6, QFont::Bold);
    if (colouredTabs())
        m_tabs->setTextColors(Qt::black, Qt::white);
    // The height comes from the tab font, so the font is set first. The width is three fifths of
    // the strip: 700 gives 420.
    m_tabs->resize(m_headerStrip->width() / 5 * 3, 3 * fontHeight(m_tabs));
    const QPixmap arrow(image(QStringLiteral("moveDownArrow_exm.png")));
    if (!arrow.isNull())
        m_tabs->setLabelPixmap(arrow.scaledToHeight(qMax(1, int(arrow.height() * m_scaleY)), Qt::SmoothTransformation));
    m_tabs->setItems({tr("List"), tr("Comment")}, 1);
    // Centred over the strip: with the strip at x 300 and 700 wide, tabs of 420 start at 440.
    // Subtracting labelY() puts that inner line of the tab widget exactly on the strip's lower
    // edge.
    m_tabs->move(m_headerStrip->x() + (m_headerStrip->width() - m_tabs->width()) / 2, stripBottom - m_tabs->labelY());
    connect(m_tabs, &MSlidePage::changedPage_signals, this, &PracticeListCommon::changedPage_slots);
    m_tabs->show();

    const QSize listSize(m_headerStrip->width(), H - m_headerStrip->height() - m_headerStrip->y());
    m_planView = new MyListView_ver(this);
    m_planView->resize(listSize);
    m_planView->move(m_headerStrip->x(), stripBottom);
    m_planView->show();

    // Shares one rectangle with the plan view; changedPage_slots() shows one of the two and hides
    // the other. The plan view is the one visible at the start.
    m_commentView = new MyListView_ver(this);
    m_commentView->resize(listSize);
    m_commentView->move(m_headerStrip->x(), stripBottom);
    m_commentView->setLoadMoreEnabled(true);
    m_commentView->setRefreshEnabled(true);
    m_commentView->setLoadingTextStyle(px, QColor());
    connect(m_commentView, &MyListView_ver::startLoading_signals, this, &PracticeListCommon::commentLoad_slots);
    m_commentView->hide();

    // Qt stacks a new child above its older siblings, so the two views made after the shadow and
    // the tabs would cover them without these calls.
    shadow->raise();
    m_tabs->raise();

    m_commentButton = new MCButton(m_headerStrip);
    m_commentButton->setObjectName(QStringLiteral("CommentButton"));
    const QPixmap pen(image(QStringLiteral("newComment.png")));
    if (!pen.isNull())
        m_commentButton->resize(pen.scaledToHeight(qMax(1, int(pen.height() * m_scaleY)), Qt::FastTransformation).size());
    m_commentButton->setImage(image(QStringLiteral("newComment.png")));
    // Leaves two thirds of the button's width free at the right edge. A 60 wide button in a 700
    // wide strip starts at 600 and ends at 660.
    m_commentButton->move(m_headerStrip->width() - (m_commentButton->width() / 3) * 5, 0);
    connect(m_commentButton, &MCButton::clicked, this, &PracticeListCommon::btnClicked_slots);
    m_commentButton->hide();

    m_leftArea = new MyListView_ver(this);
    m_leftArea->resize(W - m_headerStrip->width(), H);
    m_leftArea->move(0, 0);
    m_leftArea->show();

    m_desPage = new QLabel(m_leftArea);
    m_desPage->setObjectName(QStringLiteral("DesaresLabel"));
    m_desPage->setStyleSheet(QStringLiteral("QLabel#DesaresLabel{border-image:url(") + image(QStringLiteral("left_info_bg.jpg"))
                             + QStringLiteral(");}"));
    m_desPage->resize(m_leftArea->size());
    m_desPage->move(0, 0);
    QPalette page = m_desPage->palette();
    page.setBrush(QPalette::Window, QColor(196, 196, 196, 255));
    m_desPage->setPalette(page);
    m_desPage->show();
    m_desPage->setAutoFillBackground(true);

    auto *side = new QLabel(this);
    const QPixmap ver(image(QStringLiteral("shadow_ver.png")));
    const QPixmap verScaled = ver.isNull() ? QPixmap() : ver.scaledToHeight(qMax(1, H), Qt::SmoothTransformation);
    side->setPixmap(verScaled);
    side->resize(verScaled.isNull() ? QSize(0, H) : verScaled.size());
    // m_desPage's x is relative to m_leftArea. It can be used in the list's coordinates because
    // that area sits at (0, 0).
    side->move(m_desPage->x() + m_desPage->width(), 0);
    side->show();
}

// Stacks one row per plan from the top. Row i belongs to plan i, and itemClicked_slots() relies on
// this when it turns a row into an index, so neither list may be reordered or filtered alone.
void PracticeListCommon::addPlanRows()
{
    QFont f = font();
    f.setPixelSize(basePixelSize() + 3);
    const int rowHeight = int(65 * m_scaleY);
    const int margin = int(15 * m_scaleY);
    int y = 0;
    for (int i = 0; i < m_plans.size(); ++i) {
        auto *row = new MListItem(this);
        m_planView->addItem(row);
        row->setItemSize(QSize(m_planView->width(), rowHeight));
        row->move((m_planView->width() - row->width()) / 2, y);
        row->setFont(f);
        row->setMargins(margin);
        stylePlanRow(row, i);
        row->setNumberVisible(true, 10);
        row->setNumber(i + 1);
        row->setText(planRowText(m_plans.at(i).title), false);
        row->show();
        m_planRows.append(row);
        connect(row, &MListItem::clicked_signals, this, &PracticeListCommon::itemClicked_slots);
        y += row->height();
    }
    // Rows that overflow the view get some room after the last one. At scale 1, rows adding up to
    // 650 in a view 600 high give a content height of 670.
    if (y > m_planView->height())
        y = int(20 * m_scaleY + y);
    if (y > m_planView->contentHeight())
        m_planView->setContentSize(QSize(m_planView->width(), y));
}

// Serves a tap on a row as well as the direct call from initDesUi(). It moves the selection,
// empties the description, fetches the exam key if the plan has none yet, and shows the plan only
// if it ends up with a key.
void PracticeListCommon::itemClicked_slots()
{
    // The pending events processed below may delete the list or clear its rows, so both are tested
    // afterwards.
    QPointer<PracticeListCommon> self(this);
    QObject *source = sender();
    QCoreApplication::processEvents();
    // A purchase under way keeps the plan it is for.
    if (!self || m_planRows.isEmpty() || isPurchasing())
        return;
    if (isBusy()) {
        // A tap while a plan's details load only ends that loading.
        if (m_dataService)
            m_dataService->stopRequest();
        return;
    }
    // Without a row as sender, as in the call from initDesUi(), the lookup gives -1. The plan
    // selected before is then used again, or the first one if that index is out of range.
    int index = m_planRows.indexOf(qobject_cast<MListItem *>(source));
    if (index < 0)
        index = (m_currentIndex >= 0 && m_currentIndex < m_plans.size()) ? m_currentIndex : 0;
    if (index >= m_plans.size())
        return;
    if (m_currentIndex >= 0 && m_currentIndex < m_planRows.size())
        m_planRows.at(m_currentIndex)->setSelected(false);
    m_planRows.at(index)->setSelected(true);
    m_currentIndex = index;

    // A copy, because load() may replace m_plans while the key is being fetched and a reference
    // would then dangle.
    PlanObj plan = m_plans.at(index);
    clearDescription();
    if (plan.exam_key.isEmpty() && m_dataService) {
        setBusy();
        // The indicator is a child of the description page and can vanish with it during the
        // request, so it is held by a pointer that notices.
        QPointer<LoadingWid> loading;
        if (m_desPage) {
            loading = new LoadingWid(loadingPicture(), m_desPage);
            loading->move((m_desPage->width() - loading->width()) / 2, (m_desPage->height() - loading->height()) / 2);
            loading->show();
            loading->start(false);
        }
        const bool ok = m_dataService->getPlanKey(plan);
        if (!self)
            return;
        // The result is stored only if the same plan still stands at this index, as a reload may
        // have changed the list meanwhile. A stored key spares the request on the next tap. After
        // a failure the key is emptied, so the plan is not shown and the next tap asks again.
        if (ok && index < m_plans.size() && m_plans.at(index).id == plan.id)
            m_plans[index] = plan;
        else if (!ok)
            plan.exam_key.clear();
        if (loading) {
            loading->stop();
            loading->deleteLater();
        }
        clearBusy();
    }
    clearBusy();
    if (!plan.exam_key.isEmpty())
        showPlan(plan);
}

// Writes the plan into the description and decides what the Go button offers. Before initDesUi()
// has run, only the title can be written, since the labels and the button do not exist yet.
void PracticeListCommon::showPlan(const PlanObj &plan)
{
    if (!m_leftArea || !m_titleBrowser)
        return;
    m_titleBrowser->setPlainText(plan.title);
    m_titleBrowser->show();
    // This label stands for the whole group: initDesUi() creates the figures, the caption, the
    // line and the fold label together.
    if (m_totalLabel) {
        writeFigures(plan);
        m_foldLabel->setText(plan.plan_explain);
        m_desCaption->show();
        if (QWidget *line = m_desPage->findChild<QWidget *>(QLatin1String(kDesLine)))
            line->show();
    }
    // Deferred to the next turn of the event loop, when the title browser's scroll range can
    // reflect the new text that desReLayout() measures.
    QTimer::singleShot(0, this, &PracticeListCommon::desReLayout);
    if (!m_goButton)
        return;

    // Only the exact text "true" marks a test plan. btnClicked_slots() repeats this condition, and
    // the two must stay the same or the button's picture and its action would disagree.
    const bool open = plan.is_test == QLatin1String("true") || !isSubscribeExam(plan.exam_key);
    if (open) {
        setGoImage(QStringLiteral("go"));
        m_goButton->show();
        // The first open plan, normally the one shown when the page is built, only offers the
        // button. From the second one on, choosing a plan starts it at once through click().
        const bool first = m_firstShow;
        m_firstShow = false;
        if (!first)
            m_goButton->click();
        return;
    }
    QPointer<PracticeListCommon> self(this);
    bool ok = false;
    getPriceInfo(ok);
    // Without a price there is nothing to offer, so the button stays hidden as clearDescription()
    // left it.
    if (!self || !ok || !m_goButton)
        return;
    setGoImage(QStringLiteral("buy"));
    m_goButton->show();
    m_goButton->click();
}

// Keeps the plan as well as writing it, so that retranslate() can write the same figures again
// with other captions and without a request.
void PracticeListCommon::writeFigures(const PlanObj &plan)
{
    m_shownPlan = plan;
    // The time in seconds reads as the exam board writes it ("8 min"); other text as it came.
    bool seconds = false;
    // The conversion succeeds only if the whole text is a number: "480" goes through
    // formatDuration(), while an empty text or one with a unit is shown unchanged.
    const int time = plan.sumtime.toInt(&seconds);
    const QString separator = QStringLiteral(": ");
    m_totalLabel->setText(m_totalCaption + separator + plan.count);
    m_timeLabel->setText(m_timeCaption + separator + (seconds ? MQsListWid::formatDuration(time) : plan.sumtime));
    m_scoreLabel->setText(m_scoreCaption + separator + plan.sumscore);
}

// Has three outcomes: purchased in red, a known price, or the bare caption when the price is not
// known.
void PracticeListCommon::writePriceLine(bool subscribed, bool known, const QString &price)
{
    if (subscribed) {
        // Our own caption in rich text; nothing of the service's goes into it.
        m_priceLabel->setTextFormat(Qt::RichText);
        // The caption is escaped before the tags are inserted; escaping the finished string would
        // show the tags as text. The %1 mark passes through escaping unchanged.
        m_priceLabel->setText(tr("Package price: %1").toHtmlEscaped().arg(
            QStringLiteral("<font color=red><b>") + tr("Have purchased").toHtmlEscaped() + QStringLiteral("</b></font>")));
        return;
    }
    // The same label may have been switched to rich text for a purchased package. Switching back
    // keeps the service's price text from being read as markup.
    m_priceLabel->setTextFormat(Qt::PlainText);
    m_priceLabel->setText(tr("Package price: %1").arg(known ? price : QString()));
}

void PracticeListCommon::retranslate()
{
    if (m_tabs) {
        const QStringList texts = {tr("List"), tr("Comment")};
        const QList<QPushButton *> buttons = m_tabs->buttons();
        for (int i = 0; i < texts.size() && i < buttons.size(); ++i)
            buttons.at(i)->setText(texts.at(i));
    }
    if (m_desCaption)
        m_desCaption->setText(tr("Description"));
    // The part before the first underscore is the stem: "go_uk.png" gives "go", from which
    // setGoImage() picks the picture for the new language.
    if (m_goButton && !m_goImage.isEmpty())
        setGoImage(m_goImage.section(QLatin1Char('_'), 0, 0));
    // An empty label means that clearDescription() ran and no plan has been shown since; writing
    // would bring back the figures of the previous plan.
    if (m_totalLabel && !m_totalLabel->text().isEmpty())
        writeFigures(m_shownPlan);
    // The price known so far; a language change asks the service nothing.
    if (m_priceLabel)
        writePriceLine(m_dataService && m_dataService->isSubscribed(), !m_price.id.isEmpty(), m_price.subscribe_price);
    retranslateNoDataHint();
}

// Starts from the "_zh" file of the stem, lets languagePicture() choose the variant and keeps only
// the bare file name, to which image() adds the folder again.
void PracticeListCommon::setGoImage(const QString &stem)
{
    // The button's picture carries its caption: it follows the language the screen shows, not
    // the language of the service's content.
    m_goImage = QFileInfo(languagePicture(image(stem + QStringLiteral("_zh.png")))).fileName();
    m_goButton->setImage(image(m_goImage));
}

// Leaves the description empty while the next plan's key is fetched, with the button hidden so
// that it cannot be pressed for a plan that is not shown.
void PracticeListCommon::clearDescription()
{
    if (m_titleBrowser) {
        m_titleBrowser->clear();
        // desReLayout() only ever enlarges the title, so it goes back to two lines here; otherwise
        // a short title would keep the height of a long one.
        m_titleBrowser->resize(m_titleBrowser->width(), 2 * fontHeight(m_titleBrowser));
    }
    if (m_totalLabel) {
        m_totalLabel->clear();
        m_timeLabel->clear();
        m_scoreLabel->clear();
        m_foldLabel->setText(QString());
    }
    if (m_goButton)
        m_goButton->hide();
    if (m_desCaption)
        m_desCaption->hide();
}

// Fits the title to its text, then moves everything below it. Each widget is placed from the one
// above, so the order of the moves must stay from top to bottom.
void PracticeListCommon::desReLayout()
{
    if (!m_titleBrowser || !m_totalLabel)
        return;
    const int d = int(10 * m_scaleX);
    // The scroll bar is never drawn, but its maximum still tells how many pixels of text do not
    // fit. A title 40 high with a maximum of 15 becomes 55 high.
    const int grow = m_titleBrowser->verticalScrollBar()->maximum();
    if (grow > 0)
        m_titleBrowser->resize(m_titleBrowser->width(), m_titleBrowser->height() + grow);
    m_totalLabel->move(d, bottom(m_titleBrowser) + d);
    m_timeLabel->move(d, bottom(m_totalLabel) + d);
    m_scoreLabel->move(d, bottom(m_timeLabel) + d);
    m_desCaption->move(d, bottom(m_scoreLabel) + 3 * d);
    m_foldLabel->move(d, bottom(m_desCaption) + d);
    placeGoButton();
}

// Needs the button's size and the fold label's final place. With a page of 600, a button of 72 and
// the fold label ending at 450, the free 150 leave 39 above the button, so it sits at 489.
void PracticeListCommon::placeGoButton()
{
    // Centred below the explanation; a title long enough to push it down keeps it on the page.
    const int centred = (height() - m_goButton->height() - m_foldLabel->height() - m_foldLabel->y()) / 2 + bottom(m_foldLabel);
    // With the fold label ending at 560 the centred place would be 544 and the button would run
    // off a page of 600. At scale 1 this limit holds it at 518.
    const int lowest = height() - m_goButton->height() - int(10 * m_scaleY);
    m_goButton->move((m_desPage->width() - m_goButton->width()) / 2, qMin(centred, lowest));
}

// Builds the description page once, from top to bottom because each widget takes its place from
// the one above, and on every call refreshes the price line and shows the current plan. The
// picture label marks that the page has been built.
void PracticeListCommon::initDesUi()
{
    if (!m_desPage)
        return;
    QPointer<PracticeListCommon> self(this);
    if (!m_pictureLabel) {
        const int hm = int(10 * m_scaleX);
        const int vm = verticalMargin();
        const int pw = m_desPage->width();
        const int H = height();
        const int px = basePixelSize();
        const QString labelStyle = descriptionLabelStyle();

        m_pictureLabel = new QLabel(m_desPage);
        m_pictureLabel->resize(pw / 3, pw / 3);
        m_pictureLabel->move(hm, vm);
        m_pictureLabel->show();

        m_nameBrowser = textBrowser(m_desPage, packageNameStyle());
        setPixelFont(m_nameBrowser, packageNamePixelSize(), QFont::Bold);
        // Fills the space to the right of the picture. With a page 300 wide and a margin of 10,
        // the picture covers 10 to 110 and the name gets 170 from x 120, which leaves 10 at the
        // right.
        m_nameBrowser->resize(pw - m_pictureLabel->width() - 2 * hm - m_pictureLabel->x(), m_pictureLabel->height() - vm);
        m_nameBrowser->move(m_pictureLabel->x() + m_pictureLabel->width() + hm, m_pictureLabel->y() + vm);
        m_nameBrowser->setPlainText(m_title);
        m_nameBrowser->show();

        m_priceLabel = plainLabel(m_desPage);
        setPixelFont(m_priceLabel, px + 1, QFont::Normal);
        m_priceLabel->resize(pw - 2 * hm, fontHeight(m_priceLabel) / 2 * 3);
        m_priceLabel->move(hm, bottom(m_pictureLabel) + vm);
        m_priceLabel->setText(tr("Package price: %1").arg(QString()));
        m_priceLabel->setStyleSheet(labelStyle);
        m_priceLabel->show();

        // A two pixel separator, black above white. QRect's corner points are inclusive, so the
        // fill ends at row 0 and row 1 stays white.
        QPixmap linePicture(qMax(1, pw - 2 * hm), 2);
        linePicture.fill(Qt::white);
        {
            // The painter has its own scope because it must finish before the pixmap is handed to
            // the label.
            QPainter painter(&linePicture);
            painter.fillRect(QRect(QPoint(0, 0), QPoint(linePicture.width() - 1, linePicture.height() / 2 - 1)), Qt::black);
        }
        auto *line = new QLabel(m_desPage);
        // No member holds the line; showPlan() finds it by this name.
        line->setObjectName(QLatin1String(kDesLine));
        line->setPixmap(linePicture);
        line->resize(linePicture.size());
        line->move(hm, bottom(m_priceLabel) + (vm / 2) * 3);
        line->show();

        // setParent() hides a widget, which makes the show() below necessary even if the title was
        // visible before.
        m_titleBrowser->setParent(m_desPage);
        setPixelFont(m_titleBrowser, px + 2, QFont::Bold);
        m_titleBrowser->resize(pw - 2 * hm, 2 * fontHeight(m_titleBrowser));
        m_titleBrowser->move(hm, bottom(line) + vm);
        m_titleBrowser->show();

        QLabel *above = nullptr;
        for (QLabel **figure : {&m_totalLabel, &m_timeLabel, &m_scoreLabel}) {
            *figure = plainLabel(m_desPage);
            setPixelFont(*figure, px + 1, QFont::Normal);
            (*figure)->resize(pw - 2 * hm, fontHeight(*figure));
            (*figure)->move(hm, above ? bottom(above) + vm / 2 : bottom(m_titleBrowser) + vm);
            (*figure)->setStyleSheet(labelStyle);
            (*figure)->show();
            above = *figure;
        }

        // A child of the list, not of the page like its neighbours. Its coordinates still match
        // theirs because the left area and the page both start at (0, 0).
        m_desCaption = plainLabel(this);
        setPixelFont(m_desCaption, px + 2, QFont::Bold);
        m_desCaption->resize(pw - 2 * hm, fontHeight(m_desCaption) / 2 * 3);
        m_desCaption->move(hm, bottom(m_scoreLabel) + vm);
        m_desCaption->setText(tr("Description"));
        m_desCaption->setStyleSheet(labelStyle);
        m_desCaption->show();

        // The explanation leaves room below it for the Go button, which would otherwise sit
        // half below the page.
        const QPixmap go(image(QStringLiteral("go_uk.png")));
        // The button's size is needed before the button exists, to reserve its room. Without the
        // picture a scaled 200 by 72 stands in.
        const QSize goSize = go.isNull() ? QSize(int(200 * m_scaleY), int(72 * m_scaleY))
                                         : go.scaledToHeight(qMax(1, int(go.height() * m_scaleY)), Qt::SmoothTransformation).size();
        m_foldLabel = new MFoldLabel(m_desPage);
        m_foldLabel->setFontPixelSize(px);
        // With a page of 600, the caption at 300 and 30 high, a margin of 10, a button of 72 and
        // scale 1 this gives 163. The label then ends at 503 and leaves 97 for the button and its
        // margins. On a tight page at least one line of text remains.
        const int foldHeight = int(H - m_desCaption->height() - vm - m_desCaption->y() - 5 * m_scaleY) - goSize.height() - 2 * vm;
        m_foldLabel->resize(pw - 2 * hm, qMax(fontHeight(m_foldLabel), foldHeight));
        m_foldLabel->move(hm, bottom(m_desCaption) + vm);
        connect(m_foldLabel, &MFoldLabel::changedFold_signals, this, &PracticeListCommon::foldChanged_slots);
        m_foldLabel->show();

        m_goButton = new MCButton(m_desPage);
        m_goButton->setObjectName(QStringLiteral("GoButton"));
        m_goButton->resize(goSize);
        // Comes after the button has its size and the fold label its place, as both enter the
        // calculation.
        placeGoButton();
        m_goImage = QStringLiteral("go_uk.png");
        m_goButton->setImage(image(m_goImage));
        m_goButton->hide();
        connect(m_goButton, &MCButton::clicked, this, &PracticeListCommon::btnClicked_slots);

        if (!m_picturePath.isEmpty())
            m_pictureLabel->setStyleSheet(QStringLiteral("QLabel{border-image:url(") + m_picturePath
                                          + QStringLiteral(");border:0px;}"));
    }

    // A purchased package needs no price request. If the request fails, the line shows the caption
    // without a price.
    if (m_dataService && m_dataService->isSubscribed()) {
        writePriceLine(true, true, QString());
    } else {
        bool ok = false;
        const PriceObj price = getPriceInfo(ok);
        if (!self)
            return;
        writePriceLine(false, ok, price.subscribe_price);
    }
    // No row is the sender here, so this shows the current plan again, which is the first one on a
    // fresh list.
    itemClicked_slots();
    if (!self)
        return;
    descriptionBuilt();
}

void PracticeListCommon::foldChanged_slots(bool folded)
{
    Q_UNUSED(folded)
}

// One slot for both buttons, told apart by object name, so the names set where they are created
// must match those compared here.
void PracticeListCommon::btnClicked_slots()
{
    QPointer<PracticeListCommon> self(this);
    // Read first, because the login check comes before the choice of action and the list may be
    // gone after it.
    const QString name = sender() ? sender()->objectName() : QString();
    if (MContentActions *facade = MContentActions::shared(this)) {
        if (!facade->checkLogin())
            return;
    }
    if (!self)
        return;
    if (name == QLatin1String("GoButton")) {
        const PlanObj plan = currentPlan();
        if (plan.is_test == QLatin1String("true") || !isSubscribeExam(plan.exam_key))
            emit startPractice_signals();
        else
            buyHere();
    } else if (name == QLatin1String("CommentButton")) {
        openCommentEditor();
    }
}

// Page 0 is the plan list and page 1 the comments. The comment button is visible only with the
// comments.
void PracticeListCommon::changedPage_slots(int page)
{
    if (!m_planView)
        return;
    if (page == 0) {
        m_commentView->hide();
        m_commentButton->hide();
        m_planView->show();
    } else if (page == 1) {
        m_planView->hide();
        m_commentView->show();
        m_commentButton->show();
        // Runs on the next turn, so this slot returns before the comment request blocks.
        QTimer::singleShot(0, this, &PracticeListCommon::checkCommentUpdate_slots);
    }
}
