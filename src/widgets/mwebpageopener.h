#pragma once
// Opens web pages outside the client, in the system's web browser, for every screen that has
// a link to show: course and series links, navigation sites, the parents' saved websites, the
// reader's look-ups and the sign-in window's pages. When a link may not be opened (not an
// http(s) address with a host) or the machine has no web browser to take it, the pupil is told
// with a notice over the screen instead of nothing happening.

#include <QCoreApplication>
#include <QString>

#include <functional>

class QWidget;

class MWebPageOpener
{
    Q_DECLARE_TR_FUNCTIONS(MWebPageOpener)

public:
    // Hands the link to the system browser ("http://" is put before a link without a scheme).
    // When the link is refused or no browser takes it, beforeNotice runs (a caller closes its
    // busy sign there) and the notice shows over parent (a top-level notice without one); the
    // call returns once the notice has gone, so a caller checks afterwards that its widgets
    // still exist. True when the page opened.
    static bool open(const QString &link, QWidget *parent,
                     const std::function<void()> &beforeNotice = std::function<void()>());

    // For a caller whose own rule refused the link: the same log line and notice as open().
    static void refuse(const QString &link, QWidget *parent,
                       const std::function<void()> &beforeNotice = std::function<void()>());

    // The notice's text, in the current language.
    static QString noticeText();

private:
    static void tell(QWidget *parent, const std::function<void()> &beforeNotice);
};
