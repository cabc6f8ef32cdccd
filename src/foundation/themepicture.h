#pragma once
// Files of the current theme (pictures, the theme description): an installed theme that does
// not bring a screen's file gives the built-in theme's one, so no screen is left without its art.

#include <QString>

// The theme root followed by relative ("image/gift_background.jpg"), or the built-in theme's
// file when the current theme is an installed one without it.
QString themePicture(const QString &relative);

// The same under a given theme root (":/" or an installed theme's folder). A relative path
// ending in "/" names a folder, which falls back whole when the installed theme lacks it. The
// built-in theme keeps an installed theme's "other/public/" pictures under "public/".
QString themePictureIn(const QString &root, const QString &relative);
